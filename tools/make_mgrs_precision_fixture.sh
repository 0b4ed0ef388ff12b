#!/bin/sh
# Rebuilds tests/data/mgrs_precisions.tsv, the oracle data of MGRS from the
# grid zone alone down to 1 micrometre, with GeographicLib's GeoConvert
# (apt-get install geographiclib-tools). The positions are those of
# tests/data/mgrs_forward.tsv (band and zone edges, 80S and 84N, the caps,
# the central meridian's cell lines), whose grid positions GeographicLib's
# UTMUPS::Forward gave: GeoConvert reads each grid position and writes its
# MGRS at 1 m (checked against the row, whose latitude decided the band:
# the rows that differ are left out), at the grid zone alone and at 6 to
# 11 digits a coordinate; then reads back the grid zone (its standing
# point) and the 11-digit reference (its centre, to the nanometre).
# Deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
in=$here/../tests/data/mgrs_forward.tsv
out=$here/../tests/data/mgrs_precisions.tsv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows with a reference at 1 m, as grid references (GeoConvert keeps the
# zone and the coordinates it is given); its -p is the precision less 5.
grep -v '^#' "$in" | awk -F'\t' '$12 != "error" && $12 != "INVALID"' >"$work/rows"
awk -F'\t' '{ printf "%s%s %s %s\n", $3 == 0 ? "" : $3, $4 == "N" ? "n" : "s", $5, $6 }' "$work/rows" >"$work/grid"
set --
for p in 0 -6 1 2 3 4 5 6; do
    # An error is a line of its own (and the status 1): left out below.
    GeoConvert -m -p "$p" <"$work/grid" >"$work/m$p" || true
    set -- "$@" "$work/m$p"
done
{ GeoConvert -u -p 0 <"$work/m-6" || true; } | tr ' ' '\t' >"$work/zone_point"
{ GeoConvert -u -p 9 <"$work/m6" || true; } | tr ' ' '\t' >"$work/centre"
# GeoConvert takes the micrometres as floor(x * 10^6) with the product in
# double, which rounds up onto the next micrometre for a coordinate just
# below one (1999999.999999 is 1999999.99999899999...): each row says
# whether that happens to it (Python's exact fractions), and those rows are
# left out; tests/mgrs_test.cpp has such cases of its own.
/usr/bin/python3 -c '
import math, sys
from fractions import Fraction
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    xs = [float(fields[4]), float(fields[5])]
    print(int(any(math.floor(Fraction(x) * 10**6) != math.floor(x * 1e6) for x in xs)))
' <"$work/rows" >"$work/rounds"
paste "$work/rows" "$@" "$work/zone_point" "$work/centre" "$work/rounds" >"$work/all"

{
    printf '# made by tools/make_mgrs_precision_fixture.sh with GeoConvert (GeographicLib)\n'
    printf '# latitude\tlongitude\tzone\themisphere\teasting\tnorthing\tMGRS grid zone\t6\t7\t8\t9\t10\t11'
    printf '\tgrid zone point: zone\teasting\tnorthing\tcentre at 11: zone\teasting\tnorthing\n'
    # Columns: 1-12 the row, 13 GeoConvert at 1 m, 14 grid zone, 15-20 6..11,
    # 21-23 the grid zone's point, 24-26 the centre, 27 whether the product rounds.
    awk -F'\t' '$13 == $12 && $27 == 0 { OFS = "\t"; print $1, $2, $3, $4, $5, $6, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26 }' \
        "$work/all" | sort -g -k1,1 -k2,2 -s
} >"$out"
echo "wrote $(grep -vc '^#' "$out") of $(wc -l <"$work/rows") positions to $out"
