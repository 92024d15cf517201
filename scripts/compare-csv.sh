#!/usr/bin/env bash
# Proves that the working tree writes the three CSV files of a run byte for byte as a reference commit does:
# builds the reference in a git worktree of its own (with this tree's bench/csv_run.cpp copied in, so that
# the same driver runs on both) and this tree, makes the mail sources once (bench/csv_corpus: the fixture
# folders, folders made from the run fixtures with faults, each as EML folder, mbox file, archive and DBX
# file), runs every case with both builds and compares order.csv, item.csv and cancel.csv with cmp. The
# run's log (record counts, the failures of mails and files, the mail files converted) is compared too. One
# line per case (same, DIFF with the CSV files that differ, LOG when only the log does), then a summary;
# exits 1 when a CSV file differs, 3 when only a log does. Takes minutes; run by hand, not by the tests.
#   scripts/compare-csv.sh [-r REF] [-n COUNT] [-N LARGE] [-j JOBS] [-k] [-q] [-m REGEX]
# -r: the reference commit (default 720ed35); -n: mails of each made folder (default 2000); -N: mails of
# the large folders and mbox files, run in a few cases only (default 30000, 0 for none); -j: cases run
# at once (default 4); -k: keep the outputs of every case, not only of those that differ; -q: print only
# the cases that differ; -m: run only the cases whose name matches the regular expression.
# The builds and the mail sources are kept in build-compare/ (ignored by git), so a second run builds and
# makes only what changed; the outputs go to build-compare/out/{reference,working}/ID (out/results.txt
# names each ID).
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"
reference=720ed35
count=2000
large=30000
jobs=4
keep=0
quiet=0
match=
while getopts "r:n:N:j:kqm:" option; do
    case "$option" in
        r) reference=$OPTARG ;;
        n) count=$OPTARG ;;
        N) large=$OPTARG ;;
        j) jobs=$OPTARG ;;
        k) keep=1 ;;
        q) quiet=1 ;;
        m) match=$OPTARG ;;
        *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done

cd "$repository"
bash scripts/setup.sh >/dev/null
work=$repository/build-compare
mkdir -p "$work"
reference_commit=$(git rev-parse --verify "$reference^{commit}")
started=$SECONDS

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# build SOURCE BUILD TARGET...
build() {
    local source=$1 binary=$2
    shift 2
    cmake -S "$source" -B "$binary" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVREN_BUILD_GUI=OFF \
        -DTOVREN_BUILD_BENCH=ON "${launcher[@]}" >"$binary.configure.log" 2>&1 || {
        cat "$binary.configure.log"
        return 1
    }
    cmake --build "$binary" -j 4 --target "$@" >"$binary.build.log" 2>&1 || {
        tail -50 "$binary.build.log"
        return 1
    }
}

# the reference, with this tree's driver
reference_tree=$work/reference-src
if [ ! -e "$reference_tree/.git" ]; then
    rm -rf "$reference_tree"
    git worktree prune
    git worktree add --detach "$reference_tree" "$reference_commit" >/dev/null
fi
git -C "$reference_tree" checkout --detach --force --quiet "$reference_commit"
git -C "$reference_tree" clean -fdq
cp bench/csv_run.cpp "$reference_tree/bench/csv_run.cpp"
if ! grep -q csv_run "$reference_tree/bench/CMakeLists.txt"; then
    echo 'target_link_libraries(csv_run PRIVATE app)' >>"$reference_tree/bench/CMakeLists.txt"
fi
echo "reference $(git log -1 --format='%h %s' "$reference_commit" | cut -c1-100)"
echo "building the reference and the working tree (logs in build-compare/)"
build "$reference_tree" "$work/reference" csv_run
build "$repository" "$work/working" csv_run csv_corpus
reference_run=$work/reference/bench/csv_run
working_run=$work/working/bench/csv_run
echo "built in $((SECONDS - started)) s"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# the runs' ending journals go into a data folder of their own, not the user's
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config
mkdir -p "$HOME"
# the mail sources, made anew when their program or their sizes changed
corpus=$work/corpus
stamp="$count $large $(md5sum <"$work/working/bench/csv_corpus")"
if [ "$(cat "$corpus/stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$corpus"
    "$work/working/bench/csv_corpus" "$corpus" "$count" "$large"
    # the made mbox files in the archives the mbox source opens
    (cd "$corpus/mbox" && gzip -9 -k -c faults.mbox >faults.mbox.gz && zip -q -9 bench.zip bench.mbox run.mbox &&
        tar -czf run.tar.gz run.mbox)
    echo "$stamp" >"$corpus/stamp"
fi

fixtures=$repository/tests/fixtures
sources=()
for folder in "$fixtures/run" "$fixtures/mail" "$fixtures/order" "$fixtures/orderdb/mails" "$corpus"/eml/*/; do
    sources+=("eml ${folder%/}")
done
for file in "$corpus"/mbox/* "$fixtures"/mbox/*.mbox "$fixtures/mbox/tiny.cab" "$fixtures/mbox/tiny.lzh"; do
    sources+=("mbox $file")
done
sources+=("thunderbird $fixtures/thunderbird/abcd.default-release/Mail/Local Folders/Inbox")
sources+=("thunderbird $corpus/thunderbird/faults")
for file in "$corpus"/dbx/*; do
    sources+=("dbx $file")
done
sources+=("text $corpus/text/faults")

# CSV files that already hold rows, for the appending cases: the run fixtures' files from the reference
for page in 0 65001; do
    "$reference_run" eml "$fixtures/run" "$scratch/seed-$page" -c "$page"
done

all=$(($(nproc) - 1))
[ "$all" -ge 1 ] || all=1
# one case a line, separated by tabs: its name, the kind and path of its source, csv_run's options with
# new, append (to the seed's rows) or append-missing (to no file) among them
cases=$scratch/cases
: >"$cases"
for source in "${sources[@]}"; do
    kind=${source%% *}
    path=${source#* }
    label=${path#"$work/"}
    label="$kind:${label#"$repository/"}"
    for date in on off; do
        for page in 0 65001; do
            for mode in new append append-missing; do
                for threads in 0 1 "$all"; do
                    printf '%s\t%s\t%s\t%s\n' "$label date-$date cp$page $mode t$threads" "$kind" "$path" \
                        "-d $date -c $page -t $threads $mode" >>"$cases"
                done
            done
        done
    done
    # the item choices and optional columns, and the order file in ANSI beside the others in UTF-8 (and
    # the other way round), on all threads
    if [ "$kind" = eml ]; then
        printf '%s\t%s\t%s\t%s\n' "$label bare-columns" "$kind" "$path" "-d off -c 0 -t $all new -i - -f - -s -" \
            "$label other-columns" "$kind" "$path" "-d on -c 65001 -t $all new -i 色,素材,サイズ -f 1 -s 1,2" \
            "$label mixed-pages" "$kind" "$path" "-d on -c 0,65001,65001 -t $all new" \
            "$label mixed-pages-append" "$kind" "$path" "-d off -c 65001,0,0 -t $all append-missing" >>"$cases"
    fi
done
# the large sources: a few cases each, new and appended, on one thread and on all
for source in "$corpus"/large/eml/*/ "$corpus"/large/mbox/*; do
    [ -e "$source" ] || continue
    kind=eml
    [ -f "$source" ] && kind=mbox
    path=${source%/}
    label="$kind:large/${path##*/}"
    printf '%s\t%s\t%s\t%s\n' "$label date-on cp0 new t0" "$kind" "$path" "-d on -c 0 -t 0 new" \
        "$label date-on cp0 new t$all" "$kind" "$path" "-d on -c 0 -t $all new" \
        "$label date-off cp65001 append t0" "$kind" "$path" "-d off -c 65001 -t 0 append" \
        "$label date-off cp65001 append t$all" "$kind" "$path" "-d off -c 65001 -t $all append" >>"$cases"
done
if [ -n "$match" ]; then
    awk -F'\t' -v pattern="$match" '$1 ~ pattern' "$cases" >"$cases.matched"
    mv "$cases.matched" "$cases"
fi

# run_case NAME KIND PATH ARGS: both builds, then cmp; prints one line and records it in results/
run_case() {
    local name=$1 kind=$2 path=$3 arguments=$4 id
    id=$(printf '%s' "$name" | md5sum | cut -c1-16)
    local mode=new options=()
    for word in $arguments; do
        case "$word" in
            new) ;;
            append) mode=append ;;
            append-missing) mode=append-missing ;;
            *) options+=("$word") ;;
        esac
    done
    local page=0 i
    for ((i = 0; i < ${#options[@]}; ++i)); do
        [ "${options[i]}" = -c ] && page=${options[i + 1]}
    done
    [ "$mode" = new ] || options+=(-a)
    # a source file of the case's own: a DBX file is opened for one run at a time
    if [ -f "$path" ]; then
        mkdir -p "$OUT/source/$id"
        cp "$path" "$OUT/source/$id/"
        path=$OUT/source/$id/${path##*/}
    fi
    local side verdict=same detail=""
    for side in reference working; do
        local out=$OUT/$side/$id
        rm -rf "$out"
        mkdir -p "$out"
        [ "$mode" = append ] && cp "$SEED-$page"/*.csv "$out/"
        local run=$REFERENCE_RUN
        [ "$side" = working ] && run=$WORKING_RUN
        "$run" "$kind" "$path" "$out" "${options[@]}" >"$out/stdout.txt" 2>&1 || echo "exit: $?" >>"$out/log.txt"
    done
    for file in order.csv item.csv cancel.csv; do
        local a=$OUT/reference/$id/$file b=$OUT/working/$id/$file
        if [ -e "$a" ] || [ -e "$b" ]; then
            if ! cmp -s "$a" "$b"; then
                verdict=DIFF
                detail+=" $file"
            fi
        fi
    done
    if [ "$verdict" = same ] && ! cmp -s "$OUT/reference/$id/log.txt" "$OUT/working/$id/log.txt"; then
        verdict=LOG
        detail=" log.txt"
    fi
    rm -rf "$OUT/source/$id"
    [ "$verdict" != same ] || [ "$KEEP" = 1 ] || rm -rf "$OUT/reference/$id" "$OUT/working/$id"
    printf '%s\t%s\t%s\n' "$verdict" "$name" "$id" >"$RESULTS/$id"
    if [ "$verdict" != same ] || [ "$QUIET" = 0 ]; then
        printf '%-5s %s%s\n' "$verdict" "$name" "$detail"
    fi
}
export -f run_case
export OUT=$work/out SEED=$scratch/seed RESULTS=$scratch/results QUIET=$quiet KEEP=$keep
rm -rf "$OUT"
export REFERENCE_RUN=$reference_run WORKING_RUN=$working_run
mkdir -p "$RESULTS"
[ -s "$cases" ] || {
    echo "no case matches $match"
    exit 2
}
echo "running $(wc -l <"$cases") cases, $jobs at once"
tr '\t\n' '\0\0' <"$cases" | xargs -0 -n 4 -P "$jobs" bash -c 'run_case "$@"' _

same=$(cat "$RESULTS"/* | grep -c '^same' || true)
differ=$(cat "$RESULTS"/* | grep -c '^DIFF' || true)
logs=$(cat "$RESULTS"/* | grep -c '^LOG' || true)
cat "$RESULTS"/* >"$OUT/results.txt"
[ "$differ" = 0 ] && [ "$logs" = 0 ] && [ "$keep" = 0 ] ||
    echo "outputs in build-compare/out/{reference,working}/ID (out/results.txt names each ID)"
echo "summary: $same same, $differ with different CSV files, $logs with only a different log, $((SECONDS - started)) s"
[ "$differ" = 0 ] || exit 1
[ "$logs" = 0 ] || exit 3
