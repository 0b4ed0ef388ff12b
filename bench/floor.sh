#!/usr/bin/env bash
# Times the whole kestrin process against its write floor on the same
# positions, standard output to /dev/null and to a regular file, and prints
# the medians, their ratio and kestrin's peak resident memory.
#
#   bench/floor.sh [BUILD_DIR [ROUNDS [POSITIONS]]]
#
# BUILD_DIR is a build of the bench preset (default build/bench); ROUNDS
# defaults to 5, POSITIONS to 1000000. The position file comes from a fixed
# seed; the output file lies beside it in ${TMPDIR:-/tmp}. Before timing,
# the write(2) calls of both programs are compared on a short input (when
# strace is installed): same descriptors, same byte counts, same order.
set -euo pipefail

build=${1:-build/bench}
rounds=${2:-5}
positions=${3:-1000000}
kestrin=$build/kestrin
tools=$build/bench
for program in "$kestrin" "$tools/kestrin_positions" "$tools/kestrin_write_floor" "$tools/kestrin_measure"; do
    [[ -x $program ]] || { echo "floor.sh: $program is missing; build the bench preset first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$tools/kestrin_positions" "$positions" > "$work/positions.txt"

# The floor must make kestrin's writes and no others.
writes() {  # trace file -> "descriptor bytes" per write
    sed -nE 's/^write\(([0-9]+), .* = ([0-9]+)$/\1 \2/p' "$1"
}
if command -v strace > /dev/null; then
    traced=1000
    "$tools/kestrin_positions" "$traced" > "$work/traced.txt"
    strace -qq -e trace=write -e signal=none -o "$work/kestrin.trace" "$kestrin" < "$work/traced.txt" > /dev/null 2>&1
    strace -qq -e trace=write -e signal=none -o "$work/floor.trace" "$tools/kestrin_write_floor" "$traced" > /dev/null 2>&1
    if ! cmp -s <(writes "$work/kestrin.trace") <(writes "$work/floor.trace"); then
        echo "floor.sh: the floor's writes differ from kestrin's:" >&2
        diff <(writes "$work/kestrin.trace") <(writes "$work/floor.trace") | head >&2
        exit 1
    fi
    echo "writes: $(writes "$work/kestrin.trace" | wc -l) for $traced positions, the same in both programs"
else
    echo "writes: strace not installed, traces not compared"
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "positions: $positions, rounds: $rounds"
for target in /dev/null "$work/out.txt"; do
    : > "$work/kestrin.times"
    : > "$work/floor.times"
    : > "$work/ratios"
    : > "$work/rss"
    for ((round = 1; round <= rounds; round++)); do
        read -r k rss < <("$tools/kestrin_measure" "$work/positions.txt" "$target" "$kestrin")
        read -r f _ < <("$tools/kestrin_measure" "$work/positions.txt" "$target" "$tools/kestrin_write_floor" "$positions")
        echo "$k" >> "$work/kestrin.times"
        echo "$f" >> "$work/floor.times"
        echo "$rss" >> "$work/rss"
        awk -v k="$k" -v f="$f" 'BEGIN { printf "%.4f\n", k / f }' >> "$work/ratios"
    done
    [[ $target == /dev/null ]] && name=/dev/null || name="a regular file"
    k=$(median < "$work/kestrin.times")
    f=$(median < "$work/floor.times")
    awk -v name="$name" -v k="$k" -v f="$f" -v r="$(median < "$work/ratios")" -v n="$positions" \
        -v rss="$(sort -n "$work/rss" | tail -1)" 'BEGIN {
        printf "to %s: kestrin %.3f s, floor %.3f s, median ratio %.3f (%.0f ns per position above the floor), peak RSS %d KiB\n",
               name, k / 1e9, f / 1e9, r, (k - f) / n, rss }'
done
