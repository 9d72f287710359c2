# Turns an assembler's output with its load address in front (the CBM
# format, low byte first) into a header that holds it as a ProgramImage.
# Usage: cmake -DINPUT=prog.prg -DOUTPUT=prog.h -DNAME=Prog -P programheader.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" digits)
if(digits LESS 6)
    message(FATAL_ERROR "${INPUT}: no program")
endif()
string(SUBSTRING "${content}" 0 2 low)
string(SUBSTRING "${content}" 2 2 high)
string(SUBSTRING "${content}" 4 -1 body)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${body}")
file(WRITE "${OUTPUT}" "#pragma once\n#include \"programimage.h\"\n"
    "namespace zelto::test {\ninline const ProgramImage ${NAME}{0x${high}${low}, {${bytes}}};\n}\n")
