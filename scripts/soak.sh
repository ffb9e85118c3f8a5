#!/usr/bin/env bash
# The long soak: a seeded random player plays level after level under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the game's invariants checked after every frame, a flat heap and no leak
# at the end.
#
#   scripts/soak.sh [SECONDS]    game time to play (default 1800, that is 30 minutes)
#
# TORVEK_SOAK_BUILD sets the build directory (default build-asan/, the sanitizer build of scripts/test.sh).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
. "$root/scripts/jobs.sh"

seconds="${1:-1800}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -le 0 ]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi
build="${TORVEK_SOAK_BUILD:-$root/build-asan}"
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_SANITIZE=ON -DTORVEK_BUILD_BENCH=OFF \
        >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "=== soak: configure FAILED ===" >&2
    exit 1
fi
cmake --build "$build" -j"$TORVEK_JOBS" --target game_tests || { echo "=== soak: build FAILED ===" >&2; exit 1; }

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export TORVEK_SOAK_SECONDS="$seconds"
start=$(date +%s)
"$build/tests/game_tests" --gtest_filter='SoakTest.*'
status=$?
echo "soak: ${seconds} s of game time took $(($(date +%s) - start)) s of real time"
if [ $status -eq 0 ]; then echo "=== soak: passed ==="; else echo "=== soak: FAILED ==="; fi
exit $status
