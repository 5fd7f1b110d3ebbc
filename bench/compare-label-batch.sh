#!/bin/sh
# Prints the comparison card (bench_print's "copies" card) and the same card as a design of
# the free label program (card-copies.glabels, printed by its glabels-3-batch) alternately,
# ROUNDS times each, and reports the median wall times. Single timings on a shared machine
# are noisy; the alternation exposes both programs to the same load.
#
#   bench/compare-label-batch.sh [ROUNDS] [SHEETS] [BENCH_PRINT]
#       defaults: 5 rounds, 1000 sheets (10,000 cards), build/bench/bench/bench_print
#
# OSTRAVEL_BENCH_EXE is handed on to bench_print (time an earlier build as well).
set -eu
rounds=${1:-5}
sheets=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
bench=${3:-$here/../build/bench/bench/bench_print}
command -v glabels-3-batch >/dev/null || { echo "glabels-3-batch is not installed (apt-get install glabels)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours="$work/ours.txt"; theirs="$work/theirs.txt"; : >"$ours"; : >"$theirs"
now() { date +%s.%N; }
i=0
while [ "$i" -lt "$rounds" ]; do
    i=$((i + 1))
    "$bench" $((sheets * 10)) 600 copies >"$work/out.txt"
    t=$(sed -n 's/^wall time: *\([0-9.]*\) s$/\1/p' "$work/out.txt")
    m=$(sed -n 's/^peak memory: *\([0-9.]*\) MiB.*/\1/p' "$work/out.txt")
    s=$(sed -n 's/^PDF size: *\([0-9.]*\) MiB$/\1/p' "$work/out.txt")
    echo "$t" >>"$ours"
    a=$(now)
    /usr/bin/time -f %M -o "$work/mem.txt" glabels-3-batch -s "$sheets" -o "$work/label.pdf" \
        "$here/card-copies.glabels" >/dev/null 2>&1
    b=$(now)
    lt=$(echo "$b - $a" | bc -l)
    echo "$lt" >>"$theirs"
    printf 'round %d: ostravel %.2f s (%s MiB, PDF %s MiB)   label program %.2f s (%.1f MiB, PDF %.1f MiB)\n' \
        "$i" "$t" "$m" "$s" "$lt" "$(echo "$(cat "$work/mem.txt") / 1024" | bc -l)" \
        "$(echo "$(stat -c %s "$work/label.pdf") / 1048576" | bc -l)"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mo=$(median "$ours"); ml=$(median "$theirs")
printf 'median of %d rounds, %d sheets: ostravel %.2f s, label program %.2f s, ratio %.2f\n' \
    "$rounds" "$sheets" "$mo" "$ml" "$(echo "$ml / $mo" | bc -l)"
