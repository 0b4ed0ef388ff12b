#!/bin/sh
# Rebuilds the grid tests' oracle data (tests/data/utm_zones.tsv,
# mgrs_forward.tsv, mgrs_reverse.tsv, mgrs_squares.tsv) from GeographicLib
# (apt-get install libgeographiclib-dev). Run from anywhere; the output is
# deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off \
    -o "$work/make_grid_fixtures" "$here/make_grid_fixtures.cpp" -lGeographicLib
"$work/make_grid_fixtures" "$here/../tests/data"
