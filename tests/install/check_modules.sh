#!/usr/bin/env bash
# The program refuses a sound module that is cut short or of another build as it does a missing one (it
# says "no sound: ..." and plays on, silent), and a program in a build tree takes its own tree's modules
# before those of an installed prefix around it.
# Usage: check_modules.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/torvek-modules.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
module=libtorvek-sound.so
good="$build/lib/torvek/$module"

# A prefix laid out as installed (bin/, lib/torvek/) whose program also finds the assets beside it.
mkdir -p "$tmp/prefix/bin" "$tmp/prefix/lib/torvek"
cp "$build/torvek" "$tmp/prefix/bin/torvek"
ln -s "$source/Resources" "$tmp/prefix/bin/Resources"
game="$tmp/prefix/bin/torvek"
installed="$tmp/prefix/lib/torvek/$module"

# Runs ten frames in a window (SDL's dummy drivers); its standard error is left in $tmp/err.
play() {
    rm -rf "$tmp/data"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --frames 10 --data-dir "$tmp/data" 2>"$tmp/err" ||
        fail "$1: the game stops (exit $?): $(cat "$tmp/err")"
}

cp "$good" "$installed"
play "a whole module"
if grep "no sound" "$tmp/err"; then fail "a whole module is refused"; fi

# Cut short to a few kilobytes, as by a broken copy or a full disk.
head -c 8192 "$good" >"$installed"
play "a module cut short"
grep -q "torvek: no sound: .*cut short" "$tmp/err" || fail "a module cut short: $(cat "$tmp/err")"

# Another build: the same module naming another interface.
python3 - "$good" "$installed" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
found = re.search(rb"torvek \d+\.\d+\.\d+ ([0-9a-f]{24})", data)
assert found, "no interface name in the module"
other = bytes(b"0123456789abcdef"[(b"0123456789abcdef".index(c) + 1) % 16] for c in found.group(1))
open(sys.argv[2], "wb").write(data[:found.start(1)] + other + data[found.end(1):])
PY
play "a module of another build"
grep -q "torvek: no sound: .*another build" "$tmp/err" || fail "a module of another build: $(cat "$tmp/err")"

# In a build tree inside that prefix the tree's own module comes first.
mkdir -p "$tmp/prefix/bin/lib/torvek"
cp "$good" "$tmp/prefix/bin/lib/torvek/$module"
play "a build tree's module beside a prefix's bad one"
if grep "no sound" "$tmp/err"; then fail "the program takes the prefix's module before its own tree's"; fi
echo "modules: ok"
