#!/bin/sh
# Rebuilds tests/data/conv_precision.tsv, the oracle data of kestrin-conv's
# --pas, with GeographicLib's GeoConvert (apt-get install
# geographiclib-tools): for positions over the UTM domain and the polar
# caps, and for each GeoConvert precision from -3 (1 km) to 6 (1 um),
# GeoConvert's UTM/UPS (-u), MGRS (-m: 2 to 11 digits), decimal degrees
# (-g) and DMS (-d) at that precision. Deterministic: the positions come
# from a fixed seed, with 9 decimals.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../tests/data/conv_precision.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
    srand(20261220)
    for (i = 0; i < 60; i++) printf "%.9f %.9f\n", -80 + 164 * rand(), -180 + 360 * rand()
    for (i = 0; i < 12; i++) printf "%.9f %.9f\n", (rand() < 0.5 ? 84 + 6 * rand() : -80 - 10 * rand()), -180 + 360 * rand()
    print "45.832600000 6.865200000"
    print "-33.924900000 18.424100000"
    print "60.500000000 5.500000000"
    print "78.500000000 15.250000000"
}' >"$work/positions"

{
    printf '# made by tools/make_precision_fixture.sh with GeoConvert (GeographicLib)\n'
    printf '# position\tprecision\tUTM/UPS\tMGRS\tdegrees\tDMS\n'
    for p in -3 -2 -1 0 1 2 3 4 5 6; do
        GeoConvert -u -p "$p" <"$work/positions" >"$work/u"
        GeoConvert -m -p "$p" <"$work/positions" >"$work/m"
        GeoConvert -g -p "$p" <"$work/positions" >"$work/g"
        GeoConvert -d -p "$p" <"$work/positions" >"$work/d"
        paste -d'\t' "$work/positions" "$work/u" "$work/m" "$work/g" "$work/d" |
            awk -F'\t' -v p="$p" '{ printf "%s\t%s\t%s\t%s\t%s\t%s\n", $1, p, $2, $3, $4, $5 }'
    done
} >"$out"
echo "wrote $(grep -vc '^#' "$out") lines to $out"
