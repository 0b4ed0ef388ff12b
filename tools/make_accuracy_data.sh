#!/bin/sh
# Rebuilds tests/data/accuracy.tsv from GeographicLib (apt-get install
# libgeographiclib-dev). Run from anywhere; the output is deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/tools"
cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TOOLS=ON >/dev/null
cmake --build "$build" -j4 --target make_accuracy_data >/dev/null
"$build/tools/make_accuracy_data" > "$here/../tests/data/accuracy.tsv"
