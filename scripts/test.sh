#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh             plain build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --thread    ThreadSanitizer build in build-tsan/ of the tests that run threads (those
#                               of the CTest label "threaded", given in tests/ by tovren_test_folder) only
#   JOBS=n limits build and test parallelism (default: all cores)
#   TOVREN_WERROR=ON makes every warning an error (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTOVREN_SANITIZE=ON -DTOVREN_BUILD_BENCH=OFF)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

targets=()
tests=()
if [ "${1:-}" = "--thread" ]; then
    build=build-tsan
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREN_SANITIZE_THREAD=ON -DTOVREN_BUILD_BENCH=OFF)
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$PWD/scripts/tsan-suppressions.txt}
    targets=(--target threaded_tests)
    tests=(-L threaded)
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" -DTOVREN_WERROR="${TOVREN_WERROR:-OFF}"
jobs=${JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" "${targets[@]}"
# no test may hold up the run: one that hangs fails after five minutes
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "${tests[@]}"
