# Writes a C++ source holding the bytes of a file as an array, so that the program carries the file
# itself. Run with cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=IDENTIFIER -P EmbedFile.cmake; the source
# defines `const unsigned char NAME[]` and `const size_t NAME_SIZE`.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
     "// Made by the build; do not edit.\n#include <cstddef>\n"
     "extern const unsigned char ${NAME}[] = {${bytes}};\n"
     "extern const size_t ${NAME}_SIZE = sizeof ${NAME};\n")
