# Writes the header that holds the fast loader's machine code and its
# bootstrap's, assembled by 64tass for their places: the loader in the stack
# page, the bootstrap in the RAM below the monitor's own cells at $17E7.
# Run by hand after a change to either source:
#   cmake -DASSEMBLER=64tass -DSOURCE_DIR=. -DOUTPUT=fastloadercode.h -P loaderheader.cmake
# With -DCHECK=ON it writes nothing and fails when OUTPUT is not what the
# sources assemble to: the test that the committed bytes are the sources'.
set(loader_address 0100)
set(bootstrap_address 17C0)

# Assembles source at address with the definitions; sets <prefix>_bytes (C
# initializers), <prefix>_size and <prefix>_<label> for each label wanted.
function(assemble prefix source address definitions labels)
    # In the working folder: a check leaves the source tree alone.
    set(prg "${CMAKE_CURRENT_BINARY_DIR}/${prefix}.prg")
    set(list "${CMAKE_CURRENT_BINARY_DIR}/${prefix}.labels")
    set(defines -D "ORG=$${address}")
    foreach(definition IN LISTS definitions)
        list(APPEND defines -D "${definition}")
    endforeach()
    execute_process(COMMAND ${ASSEMBLER} --quiet ${defines} -o ${prg} -l ${list} ${source}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "64tass failed on ${source}")
    endif()
    file(READ "${prg}" content HEX)
    file(STRINGS "${list}" lines)
    file(REMOVE "${prg}" "${list}")
    string(SUBSTRING "${content}" 4 -1 body)
    string(LENGTH "${body}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${body}")
    set(${prefix}_bytes "${bytes}" PARENT_SCOPE)
    set(${prefix}_size "${size}" PARENT_SCOPE)
    foreach(label IN LISTS labels)
        set(found "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^${label}[ \t]+= \\$([0-9a-f]+)$")
                set(found "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        if(found STREQUAL "")
            message(FATAL_ERROR "no label ${label} in ${source}")
        endif()
        set(${prefix}_${label} "${found}" PARENT_SCOPE)
    endforeach()
endfunction()

assemble(loader "${SOURCE_DIR}/fastloader.asm" ${loader_address} "" "leave;bitcount")
assemble(bootstrap "${SOURCE_DIR}/bootstrap.asm" ${bootstrap_address}
         "LOADER=$${loader_address};SIZE=${loader_size}" "fetch;away")
# The wait ends where the bootstrap's fetch begins: its size first, then
# its place.
assemble(wait "${SOURCE_DIR}/leavewait.asm" 0000 "" "")
math(EXPR wait_address "0x${bootstrap_fetch} - ${wait_size}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${wait_address}" 2 -1 wait_address)
string(TOLOWER "${wait_address}" wait_address)
assemble(wait "${SOURCE_DIR}/leavewait.asm" ${wait_address} "" "")

string(CONCAT text
    "// Written by link/loader/loaderheader.cmake from fastloader.asm, bootstrap.asm and leavewait.asm: do not edit.\n"
    "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace zelto::link::loadercode {\n\n"
    "inline constexpr std::uint16_t LoaderAddress = 0x${loader_address};\n"
    "inline constexpr std::array<std::uint8_t, ${loader_size}> Loader{${loader_bytes}};\n"
    "// The loader's jump out at the end: to the monitor's prompt.\n"
    "inline constexpr std::uint16_t LoaderLeave = 0x${loader_leave};\n"
    "// The cell that holds the count of the loader's bit time, for the host to set.\n"
    "inline constexpr std::uint16_t LoaderBitCount = 0x${loader_bitcount};\n\n"
    "inline constexpr std::uint16_t BootstrapAddress = 0x${bootstrap_address};\n"
    "inline constexpr std::array<std::uint8_t, ${bootstrap_size}> Bootstrap{${bootstrap_bytes}};\n"
    "// Where the bootstrap takes the loader's cells back, and its jump at the end.\n"
    "inline constexpr std::uint16_t BootstrapFetch = 0x${bootstrap_fetch};\n"
    "inline constexpr std::uint16_t BootstrapAway = 0x${bootstrap_away};\n\n"
    "// Put over the end of the bootstrap's passes for the way out: the line high again before fetch.\n"
    "inline constexpr std::uint16_t LeaveWaitAddress = 0x${wait_address};\n"
    "inline constexpr std::array<std::uint8_t, ${wait_size}> LeaveWait{${wait_bytes}};\n"
    "\n}  // namespace zelto::link::loadercode\n")
if(CHECK)
    file(READ "${OUTPUT}" committed)
    if(NOT committed STREQUAL text)
        message(FATAL_ERROR "${OUTPUT} is not what the sources assemble to: run loaderheader.cmake")
    endif()
else()
    file(WRITE "${OUTPUT}" "${text}")
endif()
