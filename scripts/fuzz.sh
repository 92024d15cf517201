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
failed=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    seeds=()
    for folder in tests/fuzz/corpus/"$target" tests/fixtures; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    dict=()
    [ -f "tests/fuzz/${target%_fuzz}.dict" ] && dict=(-dict="tests/fuzz/${target%_fuzz}.dict")
    echo "== $target for ${seconds}s"
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" "${seeds[@]}" \
        >"$build/$target.log" 2>&1; then
        echo "$target failed; its input is in $crashes/"
        failed=1
    fi
    tail -n 40 "$build/$target.log"
done
exit $failed
