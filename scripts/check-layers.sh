#!/usr/bin/env bash
# Fails on an #include "folder/..." that runs up the layers. The layers are the CMake targets and what they
# link: a file belongs to the target that builds it (a header to the target of its .cpp, a header without
# one to the library of its folder), and may include only the files of its own target and of the targets
# that one links, directly or through others. Tests, fuzz targets and benchmarks may include everything.
#   scripts/check-layers.sh [root [layers]]
# root: the tree to check (default: this repository). layers: the targets as CMake writes them into the
# build folder (tovren-layers.txt); by default this repository is configured afresh to write them.
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"
root=${1:-$repository}
layers=${2:-}
if [ -z "$layers" ]; then
    configured=$(mktemp -d)
    trap 'rm -rf "$configured"' EXIT
    cmake -S "$repository" -B "$configured" -DTOVREN_BUILD_BENCH=OFF >"$configured/configure.log" 2>&1 || {
        cat "$configured/configure.log"
        exit 1
    }
    layers=$configured/tovren-layers.txt
fi
layers=$(realpath "$layers")
cd "$root"

declare -A reaches=() target_of_source=() library_of_folder=()
while read -r kind name first rest; do
    case "$kind" in
        target) reaches[$name]=" $name $rest " ;;
        source) target_of_source[$name]+=" $first" ;;
        folder) library_of_folder[$name]=$first ;;
    esac
done <"$layers"

# owners FILE: the targets the file belongs to, into $owned; none for a file outside the targets' folders
owners() {
    local built=${1%.in} folder=$1
    [[ "$built" == *.h ]] && built=${built%.h}.cpp
    owned=${target_of_source[$built]:-}
    [ -n "$owned" ] && return
    while [[ "$folder" == */* ]] && [ -z "$owned" ]; do
        folder=${folder%/*}
        owned=${library_of_folder[$folder]:-}
    done
}

allowed() {
    local from to
    for from in $1; do
        for to in $2; do
            [[ "${reaches[$from]}" == *" $to "* ]] && return 0
        done
    done
    return 1
}

failures=0
while IFS=: read -r file line include; do
    owners "$file"
    from=$owned
    [ -n "$from" ] || continue
    include=${include#*\"}
    include=${include%%\"*}
    [[ "$include" == */* ]] || continue
    owners "$include"
    to=$owned
    [ -n "$to" ] || continue
    if ! allowed "$from" "$to"; then
        echo "$file:$line: ${from# } may not include $include (of ${to# }, which it does not link)"
        failures=$((failures + 1))
    fi
done < <(find . -path ./tests -prune -o -path ./bench -prune -o -path './build*' -prune -o -path ./.git -prune \
    -o \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 | sed -z 's#^\./##' \
    | xargs -0 -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

if [ "$failures" -gt 0 ]; then
    echo "layers: $failures include(s) run up the layers"
    exit 1
fi
echo "layers: every include runs down"
