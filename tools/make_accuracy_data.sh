#!/bin/sh
# Rebuilds tests/data/accuracy.tsv from GeographicLib (apt-get install
# libgeographiclib-dev). Run from anywhere; the output is deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off \
    -o "$work/make_accuracy_data" "$here/make_accuracy_data.cpp" -lGeographicLib
"$work/make_accuracy_data" > "$here/../tests/data/accuracy.tsv"
