#!/bin/sh
# Rebuilds tests/data/cell_lines.tsv, the oracle data of kestrin-conv's
# MGRS of grid references that lie on cell lines, with GeographicLib's
# GeoConvert (apt-get install geographiclib-tools): UTM and UPS references
# in whole metres on the 1 m to 100 km lines, the README's own, and MGRS
# references of 1 km to 100 km whose centres lie on metre lines; for each,
# GeoConvert's MGRS at 1 m and at 1 km in the reference's own zone. Only
# references whose zone is also the standard zone of their position are
# kept (kestrin-conv writes the standard zone). Deterministic: the
# references come from a fixed seed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../tests/data/cell_lines.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
    srand(20261221)
    split("1 10 100 1000 10000 100000", steps, " ")
    for (i = 0; i < 400; i++) {
        step = steps[1 + int(6 * rand())]
        zone = 1 + int(60 * rand())
        north = rand() < 0.5
        e = 500000 + step * int((-150000 + 300000 * rand()) / step)
        if (north) n = step * int(9300000 * rand() / step)
        else n = 1200000 + step * int(8800000 * rand() / step)
        printf "%d%s %d %d\n", zone, north ? "n" : "s", e, n
    }
    for (i = 0; i < 100; i++) {
        step = steps[1 + int(6 * rand())]
        north = rand() < 0.5
        reach = north ? 400000 : 600000
        e = 2000000 + step * int((-reach + 2 * reach * rand()) / step)
        n = 2000000 + step * int((-reach + 2 * reach * rand()) / step)
        printf "%s %d %d\n", north ? "n" : "s", e, n
    }
    print "32n 400000 5000000"
    print "32n 334200 5077665"
    print "31n 500000 0"
    print "31s 500000 10000000"
    print "n 2100000 1500000"
    print "s 2000000 2000000"
}' >"$work/grid"

# MGRS references of 0 to 4 digits a coordinate: their centres lie on
# metre lines (1 km cells on 500 m, and so on).
awk 'BEGIN {
    srand(20261222)
    for (i = 0; i < 200; i++) printf "%.9f %.9f\n", -80 + 164 * rand(), -180 + 360 * rand()
    for (i = 0; i < 40; i++) printf "%.9f %.9f\n", (rand() < 0.5 ? 84.5 + 5 * rand() : -80.5 - 9 * rand()), -180 + 360 * rand()
}' | GeoConvert -m -p 0 | awk 'BEGIN { srand(20261223) } {
    n = length($1); p = int(5 * rand()); d = substr($1, n - 9)
    printf "%s%s%s\n", substr($1, 1, n - 10), substr(d, 1, p), substr(d, 6, p)
}' >"$work/mgrs"
echo 32TLR3477 >>"$work/mgrs"
cat "$work/grid" "$work/mgrs" >"$work/references"

GeoConvert -m -p 0 <"$work/references" >"$work/m1"
GeoConvert -m -p -3 <"$work/references" >"$work/m1km"
# The standard zone of each reference's position.
GeoConvert -g -p 9 <"$work/references" | GeoConvert -m -p -5 >"$work/standard"

{
    printf '# made by tools/make_cell_line_fixture.sh with GeoConvert (GeographicLib)\n'
    printf '# reference\tMGRS 1 m\tMGRS 1 km\n'
    paste -d'\t' "$work/references" "$work/m1" "$work/m1km" "$work/standard" |
        awk -F'\t' '
        function zone_of(ref) { return match(ref, /^[0-9]+/) ? substr(ref, 1, RLENGTH) + 0 : substr(ref, 1, 1) ~ /[AB]/ ? "s" : "n" }
        $2 !~ /ERROR/ && zone_of($2) == zone_of($4) { printf "%s\t%s\t%s\n", $1, $2, $3 }'
} >"$out"
echo "wrote $(grep -vc '^#' "$out") references to $out"
