#!/usr/bin/env bash
# Checks a built Debian package: its contents, that its dependencies are run-time libraries only, that
# lintian finds no error, and that the game unpacked into a fresh root runs from / with an empty home and
# draws the same menu, exit question and pause menu as the build.
# Usage: check_package.sh PACKAGE.deb BUILD_DIR
set -euo pipefail
deb=$1 build=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/torvek-package-check.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for path in ./usr/games/torvek ./usr/share/games/torvek/MainGame.plist ./usr/share/games/torvek/GameLevel/GameLevel100.plist \
    ./usr/share/applications/torvek.desktop ./usr/share/metainfo/torvek.metainfo.xml \
    ./usr/share/icons/hicolor/512x512/apps/torvek.png ./usr/share/icons/hicolor/scalable/apps/torvek.svg \
    ./usr/share/man/man6/torvek.6.gz ./usr/share/doc/torvek/copyright ./usr/share/doc/torvek/changelog.gz \
    ./usr/lib/torvek/libtorvek-sound.so ./usr/lib/torvek/libtorvek-network.so; do
    grep -qxF "$path" "$tmp/contents" || fail "the package lacks $path"
done
if grep -qE '^\./usr/(bin|share/torvek)/' "$tmp/contents"; then fail "the package holds usr/bin or usr/share/torvek"; fi

depends=$(dpkg-deb -f "$deb" Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/([^)]*)//; s/ //g')
# The program's libraries and those of its sound and network modules.
for lib in libc6 libstdc++6 libsdl2-2.0-0 libdeflate0 zlib1g libjpeg62-turbo libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4; do
    echo "$names" | grep -qx "$lib" || fail "Depends lacks $lib: $depends"
done
if echo "$names" | grep -vE '^(lib|zlib1g$)' | grep -q . || echo "$names" | grep -q -- '-dev$'; then
    fail "Depends names more than run-time libraries: $depends"
fi

lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian found errors"; }

# A fresh root holding only the package; the libraries come from the system as Depends asks.
dpkg-deb -x "$deb" "$tmp/root"
game="$tmp/root/usr/games/torvek"
for binary in "$game" "$tmp"/root/usr/lib/torvek/*.so; do
    if ldd "$binary" | grep -q "not found"; then fail "unresolved libraries: $(ldd "$binary" | grep 'not found')"; fi
done
[ "$("$game" --version)" = "torvek $(dpkg-deb -f "$deb" Version)" ] || fail "--version and the package disagree"
mkdir "$tmp/home"
(cd / && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy \
    "$game" --headless --seed 1 --frames 30 --screenshot "$tmp/packaged.png") || fail "the packaged game does not run"
"$build/torvek" --headless --seed 1 --frames 30 --data-dir "$tmp/data" --screenshot "$tmp/built.png"
cmp -s "$tmp/packaged.png" "$tmp/built.png" || fail "the packaged game draws another menu than the built one"
(cd / && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" --frames 10 --data-dir "$tmp/windowed" 2>"$tmp/windowed.err") || fail "the packaged game with a window does not run"
if grep "no sound" "$tmp/windowed.err"; then fail "the packaged game finds no sound module"; fi
colours=$(python3 "$here/png_colours.py" "$tmp/packaged.png")
[ "$colours" -gt 1000 ] || fail "the screenshot is blank ($colours colours)"
. "$here/text_screens.sh"
check_text_screens "$game" "$build/torvek" "$tmp" packaged
echo "package check passed: $(basename "$deb"), Depends: $depends; lintian: no errors"
grep -E '^[WI]:' "$tmp/lintian.log" || true
