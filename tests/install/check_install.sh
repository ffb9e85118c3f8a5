#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere and checks that the game runs
# from there, from another folder and with an empty home, draws its menu and its screens of TrueType text as
# the build does, and finds its modules there; that the binary holds
# no path of this machine;
# and that the desktop entry, the metadata, the icons and the manual page are complete and valid.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR BINDIR DATADIR VERSION SANITIZED(0|1)
set -euo pipefail
build=$1 source=$2 bindir=$3 datadir=$4 version=$5 sanitized=$6
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/torvek-install.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
mv "$tmp/first" "$tmp/moved"
prefix="$tmp/moved"
game="$prefix/$bindir/torvek"
share="$prefix/share"

# Runs like a fresh account would: from /, an empty home, no XDG data folder.
mkdir "$tmp/home"
(cd / && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy \
    "$game" --headless --seed 1 --frames 30 --screenshot "$tmp/installed.png") || fail "the moved game does not run"
"$build/torvek" --headless --seed 1 --frames 30 --data-dir "$tmp/data" --screenshot "$tmp/built.png" ||
    fail "the built game does not run"
cmp -s "$tmp/installed.png" "$tmp/built.png" || fail "the moved game draws another menu than the built one"
colours=$(python3 "$here/png_colours.py" "$tmp/installed.png")
[ "$colours" -gt 1000 ] || fail "the screenshot is blank ($colours colours)"
. "$here/text_screens.sh"
check_text_screens "$game" "$build/torvek" "$tmp" moved
[ "$("$game" --version)" = "torvek $version" ] || fail "--version says \"$("$game" --version)\""
"$game" --help | grep "Torvek $version" >/dev/null || fail "--help does not show the version"
# The sound and network modules: their libraries resolve, and a game with a window (SDL's dummy drivers)
# finds the sound module from the moved prefix.
for module in libtorvek-sound.so libtorvek-network.so; do
    [ -f "$prefix/lib/torvek/$module" ] || fail "no module lib/torvek/$module"
    if ldd "$prefix/lib/torvek/$module" | grep -q "not found"; then fail "$module: unresolved libraries"; fi
done
(cd / && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" --frames 10 --data-dir "$tmp/windowed" 2>"$tmp/windowed.err") || fail "the moved game with a window does not run"
if grep "no sound" "$tmp/windowed.err"; then fail "the moved game finds no sound module"; fi
# Without its sound module the game says so and plays on, silent.
mv "$prefix/lib/torvek/libtorvek-sound.so" "$tmp/"
(cd / && env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" --frames 10 --data-dir "$tmp/windowed" 2>"$tmp/silent.err") || fail "the game without its sound module stops"
grep -q "torvek: no sound: " "$tmp/silent.err" || fail "the game without its sound module does not say so"
mv "$tmp/libtorvek-sound.so" "$prefix/lib/torvek/"
if "$game" --resources "$tmp/home" --headless 2>"$tmp/err"; then fail "--resources without assets starts"; fi
grep -q "no game resources in $tmp/home" "$tmp/err" || fail "--resources without assets: $(cat "$tmp/err")"

# (grep reads all of the output: with -q, strings could die of a closed pipe and hide the match.) A
# sanitizer build is exempt: its checks carry the full names of the headers they were compiled from.
if [ "$sanitized" = 0 ]; then
    strings -a "$game" >"$tmp/strings"
    for dir in "$source" "$(cd "$build" && pwd)"; do
        if grep -F "$dir" "$tmp/strings" >/dev/null; then fail "the binary holds the path $dir"; fi
    done
fi

desktop="$share/applications/torvek.desktop"
metainfo="$share/metainfo/torvek.metainfo.xml"
manual="$share/man/man6/torvek.6"
[ -f "$prefix/$datadir/MainGame.plist" ] || fail "no assets in $datadir"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx "Exec=torvek" "$desktop" && grep -qx "Icon=torvek" "$desktop" || fail "desktop entry's program or icon"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" || { cat "$tmp/appstream.log"; fail "metadata"; }
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"

for size in 16 22 24 32 48 64 128 256 512; do
    icon="$share/icons/hicolor/${size}x${size}/apps/torvek.png"
    [ -f "$icon" ] || fail "no icon $icon"
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon $icon is ${w}x${h}"
done
grep -q "<svg" "$share/icons/hicolor/scalable/apps/torvek.svg" || fail "no scalable icon"

# The manual page renders without a warning, shows the version and lists exactly the options of --help.
LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$manual" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man -l"
[ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err"; fail "the manual page has warnings"; }
grep -q "Torvek $version" "$tmp/man.txt" || fail "the manual page does not show the version"
options() { grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort -u; }
"$game" --help | options >"$tmp/help-options"
options <"$tmp/man.txt" >"$tmp/man-options"
diff "$tmp/help-options" "$tmp/man-options" >"$tmp/options.diff" ||
    { cat "$tmp/options.diff"; fail "the manual page's options (>) differ from --help's (<): platform/desktop/install/torvek.6.in"; }
# Every file the game keeps in its data folder is named under FILES.
sed -n '/^FILES/,/^[A-Z]/p' "$tmp/man.txt" >"$tmp/man-files"
for file in settings.plist game_data.plist leaderboard.json last.replay torvek.lock; do
    grep -q "torvek/$file" "$tmp/man-files" || fail "the manual page's FILES does not name $file"
done
echo "install check passed: moved prefix runs, validators clean, $(wc -l <"$tmp/help-options") options documented"
