# Writes ModuleInterface.h: the name of the interface between the program and its modules, made from the
# version and a digest of the engine's headers (the types that cross between them). A module built from
# other headers carries another name and is refused before anything in it is called.
#   cmake -DOUTPUT=FILE -DVERSION=X.Y.Z -DSOURCE_DIR=DIR -DHEADERS="a.h;b.h" -P ModuleInterface.cmake
list(SORT HEADERS)
set(digest_input "${VERSION}\n")
foreach(header IN LISTS HEADERS)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${header}")
    file(SHA256 "${header}" header_digest)
    string(APPEND digest_input "${name} ${header_digest}\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 24 digest)
set(text "// Made by engine/resources/module/ModuleInterface.cmake.\n#pragma once\n#define TORVEK_MODULE_INTERFACE \"torvek ${VERSION} ${digest}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
else()
    set(old "")
endif()
# Written only when it changes, so that what includes it is not built again for nothing.
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
