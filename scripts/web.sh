#!/usr/bin/env bash
# Builds the web version of Torvek, offline, into build-web/site/: the page, its service worker, manifest and
# icons, the script, the WebAssembly and the packed resources (named by their contents), each with its brotli
# and gzip copy beside it, which any static web server can serve (platform/web/serve.py sends the copies).
#
#   scripts/web.sh               build the site
#   scripts/web.sh serve [PORT]  build it, then serve it on 127.0.0.1 (a free port unless PORT is given)
#   scripts/web.sh test [GAME]   build it, then play it in headless Chromium by touch (tests/web); GAME is
#                                the desktop build's program, whose headless menu is the reference picture
#                                (default build/torvek)
#
# Everything comes from Debian: emscripten, and the libraries built for the browser from Debian's source
# packages (apt-get source, through the source entry scripts/setup.sh --web adds). The built libraries are
# kept in build-web/libraries/ and rebuilt only when their sources or build files change.
# TORVEK_WEB_BUILD sets the output folder (default build-web/), TORVEK_JOBS the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-build}"
case "$mode" in
    build | serve | test) ;;
    *)
        echo "usage: $0 [build | serve [PORT] | test [GAME]]" >&2
        exit 2
        ;;
esac
"$root/scripts/setup.sh" --web cmake python3 python3-pil python3-numpy lame brotli
. "$root/scripts/jobs.sh"
out="${TORVEK_WEB_BUILD:-$root/build-web}"
mkdir -p "$out"
start=$(date +%s)

# A private emscripten configuration: Debian's compiler and prebuilt system libraries (its frozen cache,
# linked, never written), with our own lock and nothing downloaded.
em="$out/emscripten"
mkdir -p "$em/cache"
ln -sfn /usr/share/emscripten/cache/sysroot "$em/cache/sysroot"
cp /usr/share/emscripten/cache/sysroot_install.stamp "$em/cache/" 2>/dev/null || true
{
    grep -v '^FROZEN_CACHE\|^CACHE\|^PORTS' /usr/share/emscripten/.emscripten
    printf '\nFROZEN_CACHE = True\nCACHE = %s\nPORTS = %s\n' "'$em/cache'" "'$em/ports'"
} >"$em/config"
export EM_CONFIG="$em/config"
# emcc's own tools load Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- the libraries' sources: Debian's source packages ---
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype pugixml nlohmann-json3)
src="$out/sources"
mkdir -p "$src"
source_dir() {
    local found
    found=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1)
    echo "$found"
}
fetch=()
for s in "${sources[@]}"; do [ -n "$(source_dir "$s")" ] || fetch+=("$s"); done
if [ ${#fetch[@]} -gt 0 ]; then
    echo "=== web: fetching the source packages ${fetch[*]} ==="
    if ! (cd "$src" && apt-get source -q "${fetch[@]}") >"$src/fetch.log" 2>&1; then
        cat "$src/fetch.log" >&2
        echo "web: apt-get source failed (scripts/setup.sh --web adds the deb-src entry it needs)" >&2
        exit 1
    fi
fi
declare -A dir
for s in "${sources[@]}"; do dir[$s]=$(source_dir "$s"); done

# --- the libraries, built once per version of their sources and build files ---
libs="$out/libraries"
key=$( (
    for s in "${sources[@]}"; do basename "${dir[$s]}"; done
    emcc --version | head -1
    cat "$root"/platform/web/libraries/CMakeLists.txt "$root"/platform/web/libraries/freetype/*
) | sha256sum | cut -d' ' -f1)
if [ "$(cat "$libs/stamp" 2>/dev/null)" != "$key" ]; then
    echo "=== web: building the libraries ==="
    rm -rf "$libs" "$out/libraries-build"
    emcmake cmake -S "$root/platform/web/libraries" -B "$out/libraries-build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$libs" \
        -DSDL2_SOURCE="${dir[libsdl2]}" -DSDL2_IMAGE_SOURCE="${dir[libsdl2-image]}" \
        -DSDL2_MIXER_SOURCE="${dir[libsdl2-mixer]}" -DSDL2_TTF_SOURCE="${dir[libsdl2-ttf]}" \
        -DFREETYPE_SOURCE="${dir[freetype]}" -DPUGIXML_SOURCE="${dir[pugixml]}" \
        -DJSON_SOURCE="${dir[nlohmann-json3]}" >"$out/libraries-configure.log" 2>&1 ||
        { cat "$out/libraries-configure.log" >&2; exit 1; }
    cmake --build "$out/libraries-build" -j"$TORVEK_JOBS"
    cmake --install "$out/libraries-build" >/dev/null
    echo "$key" >"$libs/stamp"
fi

# --- the resources to pack: Resources/ with the heavy pictures and the music encoded for the web
# (platform/web/pack_resources.py says how; same names) ---
res="$out/resources"
res_key=$( (cd "$root/Resources" && find . -type f -print0 | sort -z | xargs -0 sha1sum; lame --version | head -1
    cat "$root/platform/web/pack_resources.py") | sha256sum | cut -d' ' -f1)
if [ "$(cat "$out/resources.stamp" 2>/dev/null)" != "$res_key" ]; then
    echo "=== web: packing the resources ==="
    /usr/bin/python3 "$root/platform/web/pack_resources.py" "$root/Resources" "$res" "$out/resources-later" |
        tee "$out/resources.log"
    echo "$res_key" >"$out/resources.stamp"
fi

# --- the game ---
echo "=== web: building the game ==="
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEK_WEB_LIBRARIES="$libs" \
    -DTORVEK_WEB_RESOURCES="$res" >"$out/game-configure.log" 2>&1 ||
    { cat "$out/game-configure.log" >&2; exit 1; }
cmake --build "$out/game" -j"$TORVEK_JOBS" --target torvek_web

# The yardstick of the load figures: an empty SDL page built with the same compiler and SDL.
empty="$out/empty"
mkdir -p "$empty"
emcc -O2 "$root/bench/web/empty_sdl.c" -I"$libs/include/SDL2" "$libs/lib/libSDL2.a" -sENVIRONMENT=web \
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -o "$empty/empty.js"
cp "$root/bench/web/empty.html" "$empty/index.html"

site="$out/site"
/usr/bin/python3 "$root/platform/web/make_site.py" "$out/game/platform/web" "$root/platform/web/page" \
    "$out/resources-later" "$site"
printf 'web: site %s built in %d s\n' "$site" $(($(date +%s) - start))

case "$mode" in
    serve)
        exec /usr/bin/python3 "$root/platform/web/serve.py" "$site" "${2:-0}"
        ;;
    test)
        game="${2:-$root/build/torvek}"
        if [ ! -x "$game" ]; then
            echo "web: the desktop game $game is needed as the reference (cmake --build build)" >&2
            exit 1
        fi
        exec /usr/bin/python3 "$root/tests/web/browser_test.py" "$site" "$game"
        ;;
esac
