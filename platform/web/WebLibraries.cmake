# The libraries of the web build, as built by platform/web/libraries into TORVEK_WEB_LIBRARIES. They are
# linked by the archives' paths: emscripten reads "-lSDL2_mixer" and the like as a request for its own
# downloaded ports, which this build never uses.
set(TORVEK_WEB_LIBRARIES "" CACHE PATH "Folder holding the web build's libraries (lib/ and include/)")
if(NOT EXISTS "${TORVEK_WEB_LIBRARIES}/lib/libSDL2.a")
    message(FATAL_ERROR "TORVEK_WEB_LIBRARIES must name the libraries built by scripts/web.sh")
endif()

function(torvek_web_library target archive)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION "${TORVEK_WEB_LIBRARIES}/lib/${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${TORVEK_WEB_LIBRARIES}/include/SDL2;${TORVEK_WEB_LIBRARIES}/include")
    if(ARGN)
        set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
    endif()
endfunction()

torvek_web_library(SDL2::SDL2 libSDL2.a)
torvek_web_library(freetype_web libfreetype.a)
torvek_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
torvek_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
torvek_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 freetype_web)
torvek_web_library(pugixml::pugixml libpugixml.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TORVEK_WEB_LIBRARIES}/include")
