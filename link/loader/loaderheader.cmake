# Writes the header that holds the fast loader's machine code, assembled by
# 64tass for its place: the stack page below the monitor's own calls.
# Run by hand after a change to fastloader.asm:
#   cmake -DASSEMBLER=64tass -DSOURCE=fastloader.asm -DOUTPUT=fastloadercode.h -P loaderheader.cmake
# With -DCHECK=ON it writes nothing and fails when OUTPUT is not what the
# source assembles to: the test that the committed bytes are the source's.
string(CONCAT text "// Written by link/loader/loaderheader.cmake from fastloader.asm: do not edit.\n"
       "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace zelto::link::loadercode {\n")
set(names StackPage)
set(addresses 0100)
foreach(name address IN ZIP_LISTS names addresses)
    # In the working folder: a check leaves the source tree alone.
    set(prg "${CMAKE_CURRENT_BINARY_DIR}/fastloader.${name}.prg")
    execute_process(COMMAND ${ASSEMBLER} --quiet -D "ORG=$${address}" -o ${prg} ${SOURCE}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "64tass failed on ${SOURCE}")
    endif()
    file(READ "${prg}" content HEX)
    file(REMOVE "${prg}")
    string(SUBSTRING "${content}" 4 -1 body)
    string(LENGTH "${body}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${body}")
    string(APPEND text "\ninline constexpr std::uint16_t ${name}Address = 0x${address};\n"
                       "inline constexpr std::array<std::uint8_t, ${size}> ${name}{${bytes}};\n")
endforeach()
string(APPEND text "\n}  // namespace zelto::link::loadercode\n")
if(CHECK)
    file(READ "${OUTPUT}" committed)
    if(NOT committed STREQUAL text)
        message(FATAL_ERROR "${OUTPUT} is not what ${SOURCE} assembles to: run loaderheader.cmake")
    endif()
else()
    file(WRITE "${OUTPUT}" "${text}")
endif()
