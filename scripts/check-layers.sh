#!/usr/bin/env bash
# Fails on an #include "folder/..." that runs up the layers: every folder may include only itself and the
# folders its row of the table names. Tests, fuzz targets and benchmarks may include everything.
#   scripts/check-layers.sh [root]     (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# folder        may include, besides itself
table="
common_base     -
system          common_base
platform        common_base system platform
common          common_base system platform
mail            common_base system platform common
order           common_base system platform common mail
orderdb         common_base system platform common mail order
sources         common_base system platform common mail order orderdb
receive         common_base system platform common mail order orderdb sources
app             common_base system platform common mail order orderdb sources receive
fileverb        common_base system platform common
"

# the layer of a file: its top folder, every platform layer counting as "platform", and the two files of
# the target common_base (the error family and UTF-8) standing below everything
layer_of() {
    case "$1" in
        common/Exception.* | common/Utf.*) echo common_base ;;
        *) echo "${1%%/*}" ;;
    esac
}

allowed() {
    local from=$1 to=$2 row
    [ "$from" = "$to" ] && return 0
    row=$(awk -v f="$from" '$1 == f { $1 = ""; print }' <<<"$table")
    [[ " $row " == *" $to "* ]]
}

failures=0
while IFS= read -r -d '' file; do
    from=$(layer_of "$file")
    grep -q "^$from " <<<"$table" || continue
    while IFS=: read -r line include; do
        include=${include#*\"}
        include=${include%%\"*}
        [[ "$include" == */* ]] || continue
        to=$(layer_of "$include")
        grep -q "^$to " <<<"$table" || continue
        if ! allowed "$from" "$to"; then
            echo "$file:$line: $from may not include $include ($to is not below it)"
            failures=$((failures + 1))
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -path ./tests -prune -o -path ./bench -prune -o -path './build*' -prune -o -path ./.git -prune \
    -o \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 | sed -z 's#^\./##')

if [ "$failures" -gt 0 ]; then
    echo "layers: $failures include(s) run up the layers"
    exit 1
fi
echo "layers: every include runs down"
