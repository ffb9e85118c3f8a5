#!/usr/bin/env bash
# Installs the Debian packages Torvek needs to build, test, package and benchmark, if any is missing.
# With arguments, installs those packages instead (the asset generator passes its own; fuzzing needs
# "clang libclang-rt-14-dev libpng-dev" on Debian 12, libpng being what the image target compares with).
# "--web" installs the web build's tools (emscripten, Ninja, Chromium for its test, dpkg-dev for
# `apt-get source`) and adds a source entry (deb-src) for the machine's own archive and suites, so the
# libraries can be built from Debian's source packages.
# Other sessions may be installing at the same time: apt-get waits up to ten minutes for the dpkg lock.
set -euo pipefail

web=0
if [ "${1:-}" = --web ]; then
    web=1
    shift
    set -- emscripten ninja-build chromium dpkg-dev xz-utils "$@"
fi

packages=(
    cmake make g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libdeflate-dev zlib1g-dev libjpeg-dev
    libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev
    libcpp-httplib-dev libsqlite3-dev libpq-dev libicu-dev libssl-dev postgresql
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 clang-format gettext
    dpkg-dev binutils desktop-file-utils appstream lintian man-db
    xvfb xdotool x11-apps x11-utils libx11-6
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The machine's archive and suites as a source entry, unless it already has one.
sources_dir=/etc/apt/sources.list.d
src_entry="$sources_dir/torvek-deb-src.sources"
need_src=0
if [ $web -eq 1 ] && ! grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list "$sources_dir"/*.list \
        "$sources_dir"/*.sources; then
    need_src=1
fi
[ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && exit 0

note=""
[ $need_src -eq 1 ] && note=" (and a deb-src entry for apt-get source)"
echo "setup: installing ${missing[*]:-}$note"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    run=(sudo)  # sudo asks for the password
else
    echo "setup: these packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root; run as root, or with sudo rights:" >&2
    echo "    sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
if [ $need_src -eq 1 ]; then
    entry=$(mktemp)
    if compgen -G "$sources_dir/*.sources" >/dev/null; then
        # deb822 files: the same stanzas with "Types: deb-src".
        for f in "$sources_dir"/*.sources; do
            sed '/^Types:/s/\<deb\>/deb-src/' "$f"
            echo
        done >"$entry"
        dest="$src_entry"
    else
        grep -hE '^deb ' /etc/apt/sources.list "$sources_dir"/*.list 2>/dev/null | sed 's/^deb /deb-src /' >"$entry"
        dest="$sources_dir/torvek-deb-src.list"
    fi
    "${run[@]}" install -m 644 "$entry" "$dest"
    rm -f "$entry"
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may be running (several builds share a machine): wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${run[@]}" apt-get "${lock[@]}" update
[ ${#missing[@]} -eq 0 ] || "${run[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
