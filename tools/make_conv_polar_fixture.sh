#!/bin/sh
# Rebuilds tests/data/conv_polar.tsv, the oracle data of kestrin-conv on the
# polar caps, with GeographicLib's GeoConvert (apt-get install
# geographiclib-tools): positions over both caps, the poles at several
# longitudes, the meridians 0, 90 and 180 and their opposites close to the
# poles, and both sides of the seams at 84 degrees north and 80 south; for
# each, GeoConvert's standard UTM or UPS reference (to the nanometre), its
# MGRS reference (1 m) and the 1 km parent, the centres of both cells, the
# meridian convergence and the point scale. Same columns as
# tests/data/conv_points.tsv (made by tools/make_conv_fixture.sh).
# Deterministic: the positions come from a fixed seed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../tests/data/conv_polar.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
    srand(20261231)
    for (i = 0; i < 60; i++) printf "%.9f %.9f\n", 84 + 6 * rand(), -180 + 360 * rand()    # the north cap
    for (i = 0; i < 60; i++) printf "%.9f %.9f\n", -90 + 10 * rand(), -180 + 360 * rand()  # the south cap
    for (i = 0; i < 10; i++) printf "%.9f %.9f\n", 89.9 + 0.1 * rand(), -180 + 360 * rand()
    for (i = 0; i < 10; i++) printf "%.9f %.9f\n", -90 + 0.1 * rand(), -180 + 360 * rand()
    split("-180 -179.999999999 -90 -45 -0.000000001 0 0.000000001 3 15 45 90 135 179.999999999 180", lons, " ")
    for (k = 1; k <= 14; k++) {
        lon = lons[k]
        printf "90.000000000 %s\n-90.000000000 %s\n", lon, lon                     # the poles
        printf "89.999999999 %s\n-89.999999999 %s\n", lon, lon
        printf "87.500000000 %s\n-85.000000000 %s\n", lon, lon                     # the axes
        printf "84.000000000 %s\n83.999999999 %s\n84.000000001 %s\n", lon, lon, lon  # the seams
        printf "-80.000000000 %s\n-80.000000001 %s\n-79.999999999 %s\n", lon, lon, lon
    }
}' >"$work/positions"

GeoConvert -u -p 9 <"$work/positions" >"$work/grid"
GeoConvert -c -p 9 <"$work/positions" >"$work/convergence"
GeoConvert -m <"$work/positions" >"$work/mgrs"
# The 1 km parent: the 1 m reference cut to two digits a coordinate.
awk '{ n = length($1); d = substr($1, n - 9); printf "%s%s%s\n", substr($1, 1, n - 10), substr(d, 1, 2), substr(d, 6, 2) }' \
    "$work/mgrs" >"$work/mgrs_km"
GeoConvert -g -p 9 <"$work/mgrs" >"$work/centre"
GeoConvert -g -p 9 <"$work/mgrs_km" >"$work/centre_km"

{
    printf '# made by tools/make_conv_polar_fixture.sh with GeoConvert (GeographicLib)\n'
    printf '# latitude\tlongitude\tzone+hemisphere (n or s alone: UPS)\teasting\tnorthing\tMGRS 1 m\tMGRS 1 km\tcentre of the 1 m cell (lat lon)\tcentre of the 1 km cell (lat lon)\tconvergence\tscale\n'
    paste "$work/positions" "$work/grid" "$work/mgrs" "$work/mgrs_km" "$work/centre" "$work/centre_km" "$work/convergence" |
        awk -F'\t' '{ split($1, p, " "); split($2, u, " "); split($7, c, " "); printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", p[1], p[2], u[1], u[2], u[3], $3, $4, $5, $6, c[1], c[2] }'
} >"$out"
echo "wrote $(grep -vc '^#' "$out") points to $out"
