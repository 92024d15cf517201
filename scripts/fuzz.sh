#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, default 60).
# Everything it makes stays in build-fuzz/: the corpus grown so far (corpus/<target>, kept for the next
# run) and the inputs that crashed (crashes/<target>/crash-*, replayed by passing one to the target).
#   scripts/fuzz.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVREN_FUZZ=ON -DTOVREN_BUILD_BENCH=OFF -DTOVREN_BUILD_GUI=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(grep -ho 'tovren_fuzz_target([a-z_0-9]*' tests/fuzz/CMakeLists.txt | sed 's/.*(//' | grep -v '^name$')
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# One target: its log in build-fuzz/<target>.log, its status in build-fuzz/<target>.status.
run_target() {
    local target=$1 corpus="$build/corpus/$1" crashes="$build/crashes/$1"
    mkdir -p "$corpus" "$crashes"
    local seeds=() dict=()
    for folder in tests/fuzz/corpus/"$target" tests/fixtures; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    [ -f "tests/fuzz/${target%_fuzz}.dict" ] && dict=(-dict="tests/fuzz/${target%_fuzz}.dict")
    local status=0
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" "${seeds[@]}" \
        >"$build/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/$target.status"
}

# The targets are single-threaded: run as many at once as there are jobs.
jobs=${JOBS:-$(nproc)}
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    echo "== $target for ${seconds}s"
    run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
    echo "== $target"
    tail -n 40 "$build/$target.log"
    if [ "$(cat "$build/$target.status")" != 0 ]; then
        echo "$target failed; its input is in $build/crashes/$target/"
        failed=1
    fi
done
exit $failed
