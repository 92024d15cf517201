#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS (default 60) over its corpus in the build folder (corpus/<target>,
# kept for the next run), seeded from tests/fuzz/corpus/<target> and tests/fixtures, with its dictionary
# tests/fuzz/<name>.dict if there is one; an input that crashes it goes to crashes/<target>/.
#   run-fuzz-target.sh TARGET_FILE SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
program=$1 source=$2 build=$3
target=$(basename "$program")
corpus="$build/corpus/$target" crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"

seeds=() dict=()
for folder in "$source/tests/fuzz/corpus/$target" "$source/tests/fixtures"; do
    [ -d "$folder" ] && seeds+=("$folder")
done
[ -f "$source/tests/fuzz/${target%_fuzz}.dict" ] && dict=(-dict="$source/tests/fuzz/${target%_fuzz}.dict")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0
"$program" -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" "${seeds[@]}" >"$build/$target.log" 2>&1 || status=$?
tail -n 40 "$build/$target.log"
if [ $status != 0 ]; then
    echo "$target failed; its input is in $crashes/"
fi
exit $status
