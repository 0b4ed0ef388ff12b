#!/bin/sh
# Rebuilds the grid tests' oracle data (tests/data/utm_zones.tsv,
# mgrs_forward.tsv, mgrs_reverse.tsv, mgrs_squares.tsv) from GeographicLib
# (apt-get install libgeographiclib-dev). Run from anywhere; the output is
# deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/tools"
cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TOOLS=ON >/dev/null
cmake --build "$build" -j4 --target make_grid_fixtures >/dev/null
"$build/tools/make_grid_fixtures" "$here/../tests/data"
