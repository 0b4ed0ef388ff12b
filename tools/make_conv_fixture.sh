#!/bin/sh
# Rebuilds tests/data/conv_points.tsv, the oracle data of kestrin-conv's
# conversion tests, with GeographicLib's GeoConvert (apt-get install
# geographiclib-tools): positions over the whole UTM domain, the Norway and
# Svalbard exceptions, zone edges, the equator and the domain's limits; for
# each, GeoConvert's standard UTM reference (to the millimetre) and MGRS
# reference (1 m), its meridian convergence and point scale, and the
# centres of that MGRS cell and of its 1 km parent. Deterministic: the positions come from a fixed seed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../tests/data/conv_points.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
    srand(20261220)
    for (i = 0; i < 160; i++) printf "%.9f %.9f\n", -80 + 164 * rand(), -180 + 360 * rand()
    for (i = 0; i < 30; i++) printf "%.9f %.9f\n", 56 + 8 * rand(), 0 + 15 * rand()      # Norway
    for (i = 0; i < 40; i++) printf "%.9f %.9f\n", 72 + 12 * rand(), -3 + 48 * rand()    # Svalbard
    for (i = 0; i < 20; i++) printf "%.9f %.9f\n", -10 + 20 * rand(), -180 + 360 * rand()  # the equator
    for (z = -180; z <= 174; z += 18) {                                                  # zone edges
        printf "%.9f %.9f\n", -60 + 140 * rand(), z + 0.000000001
        printf "%.9f %.9f\n", -60 + 140 * rand(), z + 5.999999999
    }
    print "-80.000000000 3.000000000"
    print "83.999999999 17.000000000"
    print "0.000000000 9.000000000"
    print "-0.000000001 9.000000000"
    print "0.000000001 -179.999999999"
    print "-33.924900000 18.424100000"
    print "45.832600000 6.865200000"
    print "60.500000000 5.500000000"
    print "78.000000000 15.000000000"
}' >"$work/positions"

GeoConvert -u -p 3 <"$work/positions" >"$work/utm"
GeoConvert -c -p 6 <"$work/positions" >"$work/convergence"
GeoConvert -m <"$work/positions" >"$work/mgrs"
# The 1 km parent: the 1 m reference cut to two digits a coordinate.
awk '{ n = length($1); d = substr($1, n - 9); printf "%s%s%s\n", substr($1, 1, n - 10), substr(d, 1, 2), substr(d, 6, 2) }' \
    "$work/mgrs" >"$work/mgrs_km"
GeoConvert -g -p 6 <"$work/mgrs" >"$work/centre"
GeoConvert -g -p 6 <"$work/mgrs_km" >"$work/centre_km"

{
    printf '# made by tools/make_conv_fixture.sh with GeoConvert (GeographicLib)\n'
    printf '# latitude\tlongitude\tzone+hemisphere\teasting\tnorthing\tMGRS 1 m\tMGRS 1 km\tcentre of the 1 m cell (lat lon)\tcentre of the 1 km cell (lat lon)\tconvergence\tscale\n'
    paste "$work/positions" "$work/utm" "$work/mgrs" "$work/mgrs_km" "$work/centre" "$work/centre_km" "$work/convergence" |
        awk -F'\t' '{ split($1, p, " "); split($2, u, " "); split($7, c, " "); printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", p[1], p[2], u[1], u[2], u[3], $3, $4, $5, $6, c[1], c[2] }'
} >"$out"
echo "wrote $(grep -vc '^#' "$out") points to $out"
