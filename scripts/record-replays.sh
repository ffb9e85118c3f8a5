#!/usr/bin/env bash
# Records the regression replays in tests/replays/ again, each by its scenario (tests/replays/RecordReplays.cpp):
#
#   scripts/record-replays.sh [SCENARIO...]     all of them, or the ones named
#
# Run it when a change alters play on purpose (the replays then no longer play back), and say in the commit
# why play changed. Builds in build/ (TORVEK_BUILD sets another directory).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
. "$root/scripts/jobs.sh"
build="${TORVEK_BUILD:-$root/build}"
mkdir -p "$build"
cmake -S "$root" -B "$build" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$TORVEK_JOBS" --target record_replays torvek || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$build/tests/record_replays" "$root/tests/replays" "$@" || exit 1
# A replay added or removed changes the list of tests.
cmake -S "$root" -B "$build" >/dev/null
