#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, default 60): the
# tests of the CTest label "fuzz", one for each target that tests/fuzz/CMakeLists.txt declares. Everything
# it makes stays in build-fuzz/: the corpus grown so far (corpus/<target>, kept for the next run), each
# target's log (<target>.log) and the inputs that crashed (crashes/<target>/crash-*, replayed by passing one
# to the target).
#   scripts/fuzz.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVREN_FUZZ=ON -DTOVREN_BUILD_BENCH=OFF -DTOVREN_BUILD_GUI=OFF >/dev/null

targets=(fuzz_targets)
tests=()
if [ $# -gt 0 ]; then
    targets=("$@")
    tests=(-R "^Fuzz\.($(IFS='|'; echo "$*"))\$")
fi
jobs=${JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# The targets are single-threaded: as many run at once as there are jobs. A target's test fails on a
# crash, a leak, a timeout or running out of memory, and shows the end of its log.
export FUZZ_SECONDS=${FUZZ_SECONDS:-60}
ctest --test-dir "$build" -L fuzz -j "$jobs" --output-on-failure --timeout $((FUZZ_SECONDS + 300)) "${tests[@]}"
