#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each one.
#
#   scripts/fuzz.sh smoke [TARGET...]     a few seconds per target over the committed seed corpus
#   scripts/fuzz.sh SECONDS [TARGET...]   SECONDS per target; inputs that add coverage are kept in the build
#                                         directory, never in the committed corpus
#
# TORVEK_FUZZ_BUILD sets the build directory (default build-fuzz/), TORVEK_FUZZ_PARALLEL how many targets
# run at once (default 1). A crash, a leak, a timeout or running out of memory is saved under
# <build>/findings/ and makes the script fail.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/jobs.sh"
"$root/scripts/setup.sh" clang libclang-rt-14-dev libpng-dev || exit 1

mode="${1:-smoke}"
shift || true
if [ "$mode" = smoke ]; then
    seconds=5
elif [[ "$mode" =~ ^[0-9]+$ ]] && [ "$mode" -gt 0 ]; then
    seconds=$mode
else
    echo "usage: $0 smoke|SECONDS [TARGET...]" >&2
    exit 2
fi

# Every target; a new one is added here and in fuzz/CMakeLists.txt, with its seeds in fuzz/corpus/<target>/.
all_targets=(fuzz_plist fuzz_bitmap_font fuzz_sprite_sheet fuzz_level_file fuzz_settings_file fuzz_saved_game
             fuzz_bridge_message fuzz_image_decode fuzz_update_check fuzz_leaderboard
             fuzz_replay_file)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

build="${TORVEK_FUZZ_BUILD:-$root/build-fuzz}"
parallel="${TORVEK_FUZZ_PARALLEL:-1}"
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DTORVEK_SANITIZE=ON -DTORVEK_BUILD_FUZZ=ON -DTORVEK_BUILD_TESTS=OFF -DTORVEK_BUILD_BENCH=OFF \
        >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "=== fuzz: configure FAILED ===" >&2
    exit 1
fi
if ! cmake --build "$build" -j"$TORVEK_JOBS" --target "${targets[@]}"; then
    echo "=== fuzz: build FAILED ===" >&2
    exit 1
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

dict_for() {
    case "$1" in
        fuzz_bitmap_font) echo "-dict=$root/fuzz/font.dict" ;;
        fuzz_bridge_message | fuzz_leaderboard) echo "-dict=$root/fuzz/json.dict" ;;
        fuzz_image_decode | fuzz_update_check) ;;
        fuzz_replay_file) echo "-dict=$root/fuzz/replay.dict" ;;
        *) echo "-dict=$root/fuzz/plist.dict" ;;
    esac
}

# The targets that keep a game world between inputs hold caches and pools, so libFuzzer would run a full
# leak scan after nearly every input (most of their time); their leaks are found by the check at exit.
leak_flag_for() {
    case "$1" in
        fuzz_level_file | fuzz_saved_game | fuzz_bridge_message | fuzz_update_check) echo "-detect_leaks=0" ;;
        *) echo "-detect_leaks=1" ;;
    esac
}

run_target() {
    local target=$1 log="$build/logs/$1.log"
    local seeds="$root/fuzz/corpus/$target" work="$build/corpus/$target"
    mkdir -p "$work" "$build/findings" "$build/logs"
    local flags=("$(leak_flag_for "$target")")
    local dict
    dict=$(dict_for "$target")
    [ -n "$dict" ] && flags+=("$dict")
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 "${flags[@]}" \
        -artifact_prefix="$build/findings/$target-" "$work" "$seeds" >"$log" 2>&1
    local rc=$?
    # libFuzzer's own count and the time it fuzzed ("Done N runs in S second(s)").
    local runs took rate="?"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' | tail -1)
    [ -n "$runs" ] && [ -n "$took" ] && [ "$took" -gt 0 ] && rate=$((runs / took))
    if [ $rc -eq 0 ]; then
        echo "fuzz: $target ok, ${runs:-?} runs in ${took:-$seconds}s, ${rate} runs/s"
    else
        echo "fuzz: $target FAILED (exit $rc), ${runs:-?} runs; log: $log"
        grep -E 'ERROR|SUMMARY|broken promise|Test unit written' "$log" | head -20
    fi
    return $rc
}

status=0
mkdir -p "$build/logs"
pids=()
for target in "${targets[@]}"; do
    run_target "$target" >"$build/logs/$target.result" 2>&1 &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do cat "$build/logs/$target.result"; done

if [ $status -eq 0 ]; then echo "=== fuzz: all targets clean ==="; else echo "=== fuzz: FAILED ==="; fi
exit $status
