#!/bin/sh
# Rebuilds tests/data/tm_exact.tsv and tests/data/ups.tsv from GeographicLib
# (apt-get install libgeographiclib-dev). Run from anywhere; the output is
# deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off \
    -o "$work/make_projection_fixtures" "$here/make_projection_fixtures.cpp" -lGeographicLib
"$work/make_projection_fixtures" tm > "$here/../tests/data/tm_exact.tsv"
"$work/make_projection_fixtures" ups > "$here/../tests/data/ups.tsv"
