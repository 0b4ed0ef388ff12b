#!/bin/sh
# Redraws the two pictures of the README from the program's own conversion:
#   docs/distortion.svg  the distortion kestrin prints, across one zone
#   docs/accuracy.png    our easting and northing minus the exact projection
#                        of tests/data/accuracy.tsv, across a zone
# Needs cmake, g++ and gnuplot (apt-get install gnuplot-nox). Run from
# anywhere; the pictures depend only on the sources.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TOOLS=ON >/dev/null
cmake --build "$build" -j4 --target kestrin accuracy_errors >/dev/null

# --- The distortion ---------------------------------------------------------
# Positions every 0.05 degree across zone 31 (central meridian 3 E) at a few
# latitudes, typed into the program itself, which prints the distortion in
# mm per km. The easternmost point, 6 E, falls in zone 32, on its western
# edge: as far from a central meridian as 0 E, and the distortion depends on
# nothing else.
latitudes="0 30 45 60 80"
colours="#0072b2 #009e73 #d55e00 #cc79a7 #e69f00"
for latitude in $latitudes; do
    awk -v lat="$latitude" 'BEGIN { for (i = -60; i <= 60; i++) printf "%s\t%.2f\n", lat, i * 0.05 }'
done > "$work/positions.tsv"
awk -F '\t' '{ printf "%s\n%.2f\n", $1, 3 + $2 }' "$work/positions.tsv" |
    "$build/kestrin" 2>/dev/null | tr -d '\r' |
    awk '/distorsion lineaire/ { print $NF }' > "$work/printed.txt"
if [ "$(wc -l < "$work/printed.txt")" -ne "$(wc -l < "$work/positions.tsv")" ]; then
    echo "make_pictures: kestrin printed $(wc -l < "$work/printed.txt") distortions for" \
        "$(wc -l < "$work/positions.tsv") positions" >&2
    exit 1
fi
# latitude, offset, distortion
paste "$work/positions.tsv" "$work/printed.txt" > "$work/distortion.tsv"

# Where a curve crosses zero: between two printed values of opposite sign,
# by linear interpolation (the values are whole mm per km).
zeros_of() {
    awk -F '\t' -v lat="$1" '$1 != lat { next }
        seen && ($3 > 0) != (d > 0) && $3 != d { printf "%.2f\n", x + (0 - d) * ($2 - x) / ($3 - d) }
        { seen = 1; x = $2; d = $3 }' "$work/distortion.tsv"
}

{
    echo "set encoding utf8"
    echo "set terminal svg size 800,500 font 'sans-serif,13' background '#ffffff'"
    echo "set output '$root/docs/distortion.svg'"
    echo "set title 'Linear distortion printed by kestrin across one UTM zone'"
    echo "set xlabel 'longitude offset from the central meridian (degrees)'"
    echo "set ylabel 'distortion (mm per km)'"
    echo "set xrange [-3:3]; set xtics 1; set mxtics 2"
    echo "set yrange [-450:1050]; set ytics 200; set grid xtics ytics lc '#dddddd'"
    echo "set key top center box opaque width 1 spacing 1.1"
    echo "set datafile separator tab"
    plot="plot 0 with lines lc '#000000' lw 1.5 title 'no distortion (scale 1)'"
    i=1
    for latitude in $latitudes; do
        colour=$(echo "$colours" | cut -d ' ' -f "$i")
        zeros=$(zeros_of "$latitude")
        if [ -n "$zeros" ]; then
            east=$(echo "$zeros" | tail -n 1)
            label="latitude $latitude°, zero at ±$east°"
            for x in $zeros; do
                echo "set arrow from $x, graph 0 to $x, graph 1 nohead dt 2 lc '$colour'"
            done
        else
            label="latitude $latitude°, below zero across the zone"
        fi
        plot="$plot, '$work/distortion.tsv' using (\$1 == $latitude ? \$2 : NaN):3 with lines lw 2 lc '$colour' title '$label'"
        i=$((i + 1))
    done
    echo "$plot"
} > "$work/distortion.gp"
gnuplot "$work/distortion.gp"

# --- The accuracy -----------------------------------------------------------
# Our conversion of every committed exact position, through the program's
# core library.
"$build/tools/accuracy_errors" < "$root/tests/data/accuracy.tsv" > "$work/accuracy.tsv"

gnuplot <<EOF
set encoding utf8
set terminal pngcairo size 900,700 font 'sans,11' background '#ffffff'
set output '$root/docs/accuracy.png'
set datafile separator tab
set multiplot layout 2,1 title "kestrin minus the exact transverse Mercator (GeographicLib), $(wc -l < "$work/accuracy.tsv") positions"
set xrange [-3:3]; set xtics 1; set mxtics 2
set grid xtics ytics lc '#dddddd'
set palette defined (-80 '#0072b2', 0 '#009e73', 84 '#d55e00')
set cbrange [-80:84]; set cbtics 20
set cblabel 'latitude (degrees)'
unset key
set ylabel 'easting error (micrometres)'
plot '$work/accuracy.tsv' using 1:3:2 with points pt 7 ps 0.35 lc palette
set xlabel 'longitude offset from the central meridian (degrees)'
set ylabel 'northing error (micrometres)'
plot '$work/accuracy.tsv' using 1:4:2 with points pt 7 ps 0.35 lc palette
unset multiplot
EOF
echo "made docs/distortion.svg and docs/accuracy.png"
