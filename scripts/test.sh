#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says, builds and runs the whole test suite twice:
# a normal build (build/) and one under AddressSanitizer and UndefinedBehaviorSanitizer with leak checking
# (build-asan/), runs the tests of the threaded parts under ThreadSanitizer (build-tsan/), builds the Debian
# package from the normal build and checks it, builds the web version (build-web/) and plays it by touch in
# headless Chromium, then runs the fuzz targets briefly over their seed corpus. Exits non-zero if anything
# fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
. "$root/scripts/jobs.sh"

# No display and no sound card are needed; SDL gets its dummy drivers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

status=0
step_started=0
# Prints how long the step that just ended took.
step_took() {
    echo "=== $1: took $(($(date +%s) - step_started)) s ==="
}

step_started=$(date +%s)
echo "=== format: clang-format --dry-run -Werror over the tree ==="
"$root/scripts/format.sh" --check || { echo "=== format: FAILED ==="; status=1; }
step_took format

run_suite() {
    local name=$1 dir=$2
    shift 2
    echo "=== $name: configure and build ($dir) ==="
    if ! cmake -S "$root" -B "$dir" "$@" >"$dir/configure.log" 2>&1; then
        cat "$dir/configure.log"
        echo "=== $name: configure FAILED ==="
        status=1
        return
    fi
    if ! cmake --build "$dir" -j"$TORVEK_JOBS"; then
        echo "=== $name: build FAILED ==="
        status=1
        return
    fi
    echo "=== $name: tests ==="
    if ! (cd "$dir" && ctest --output-on-failure -j"$TORVEK_JOBS"); then
        echo "=== $name: tests FAILED ==="
        status=1
    fi
}

mkdir -p "$root/build" "$root/build-asan"
run_suite "normal" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_WERROR=ON

# The package, from the normal build's program (no second build), unpacked and run in a fresh root.
echo "=== package: build and check ==="
if ! deb=$("$root/scripts/package.sh" --build-dir "$root/build" --output "$root/build/package" | tail -n 1) ||
    ! "$root/tests/install/check_package.sh" "$deb" "$root/build"; then
    echo "=== package: FAILED ==="
    status=1
fi

# The web version, built with emscripten and played by touch in headless Chromium; the normal build's
# headless menu is its reference picture.
echo "=== web: build and browser test ==="
"$root/scripts/web.sh" test "$root/build/torvek" || { echo "=== web: FAILED ==="; status=1; }

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
run_suite "sanitizers" "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_WERROR=ON -DTORVEK_SANITIZE=ON \
    -DTORVEK_BUILD_BENCH=OFF

# The threaded parts under ThreadSanitizer: the HTTP worker, the frame cache's picture decoders, the sound
# module's loading thread, the bridge and the data files written from several threads. Only their test
# program is built; the suppressions cover code outside the project (tests/tsan.supp says why for each).
step_started=$(date +%s)
echo "=== threads: ThreadSanitizer build and tests (build-tsan) ==="
mkdir -p "$root/build-tsan"
threaded='HttpClientTest.*:FrameCacheTest.*:ModuleAudioTest.*:BridgeTest.*:DataFileTest.*:EngineTest.*'
if ! cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_WERROR=ON -DTORVEK_TSAN=ON \
    -DTORVEK_BUILD_BENCH=OFF >"$root/build-tsan/configure.log" 2>&1; then
    cat "$root/build-tsan/configure.log"
    echo "=== threads: configure FAILED ==="
    status=1
elif ! cmake --build "$root/build-tsan" -j"$TORVEK_JOBS" --target engine_tests; then
    echo "=== threads: build FAILED ==="
    status=1
elif ! (cd "$root/build-tsan/tests" &&
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
        ./engine_tests --gtest_filter="$threaded"); then
    echo "=== threads: tests FAILED ==="
    status=1
fi
step_took threads

# The fuzz targets, each for a few seconds over its seed corpus (a clang build of its own, in build-fuzz/).
echo "=== fuzz smoke ==="
"$root/scripts/fuzz.sh" smoke || { echo "=== fuzz smoke: FAILED ==="; status=1; }

if [ $status -eq 0 ]; then
    echo "=== all tests passed (format, normal, sanitizer and thread sanitizer builds, package, web in a browser, fuzz smoke) ==="
else
    echo "=== FAILED ==="
fi
exit $status
