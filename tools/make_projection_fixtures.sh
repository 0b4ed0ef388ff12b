#!/bin/sh
# Rebuilds tests/data/tm_exact.tsv and tests/data/ups.tsv from GeographicLib
# (apt-get install libgeographiclib-dev). Run from anywhere; the output is
# deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/tools"
cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TOOLS=ON >/dev/null
cmake --build "$build" -j4 --target make_projection_fixtures >/dev/null
"$build/tools/make_projection_fixtures" tm > "$here/../tests/data/tm_exact.tsv"
"$build/tools/make_projection_fixtures" ups > "$here/../tests/data/ups.tsv"
