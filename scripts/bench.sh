#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, like the normal build) and runs them all, printing each figure with
# its budget: the frame's step under the heaviest load and its allocations, whole levels simulated, the path
# search, drawing against plain SDL, every screen's drawn frame, start-up, the memory of a headless level and
# the game's CPU time in a real window (Xvfb) on the screens at rest and in play; the leaderboard service's
# replay verification and its HTTP load (top-ten reads on SQLite and PostgreSQL, submissions per core).
# Ends with a table of the figures against their budgets and exits non-zero when one is missed.
# TORVEK_BENCH_DIR chooses the build directory (default: build/); arguments go to every benchmark program
# (for example --benchmark_filter=Search).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
. "$root/scripts/jobs.sh"
dir="${TORVEK_BENCH_DIR:-$root/build}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

programs=(torvek_bench_frame torvek_bench_search torvek_bench_draw torvek_bench_picture torvek_bench_screens
          torvek_bench_autoplay torvek_bench_startup torvek_bench_verify torvek_bench_scores)
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_BUILD_TESTS=ON -DTORVEK_BUILD_BENCH=ON \
    >"$dir/bench-configure.log"
cmake --build "$dir" -j"$TORVEK_JOBS" --target "${programs[@]}" torvek

out="$dir/bench-results"
mkdir -p "$out"
rm -f "$out"/*.json
echo "=== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) ==="
status=0
for p in "${programs[@]}"; do
    echo "=== $p ==="
    "$dir/bench/$p" --benchmark_counters_tabular=true --benchmark_out="$out/$p.json" \
        --benchmark_out_format=json "$@" || status=1
done
echo "=== real window ==="
# A window needs the X11 video driver, not the dummy one the programs above use.
env -u SDL_VIDEODRIVER python3 "$root/bench/window_cpu.py" "$dir/torvek" --json "$out/window_cpu.json" || status=1
echo "=== figures ==="
python3 "$root/bench/summary.py" "$out"/*.json || status=1
exit $status
