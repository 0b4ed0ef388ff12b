#!/usr/bin/env bash
# kestrin-conv beside its peers, whole processes on the same positions, in
# one run: forward, 1,000,000 positions to UTM and MGRS against PROJ's cs2cs
# (to UTM) and GeographicLib's GeoConvert -u and -m; reverse, 1,000,000
# MGRS references back to positions against GeoConvert -g. Standard input
# from a regular file, standard output to a regular file. The programs run
# in turn, round after round, and the medians and their ratios are printed
# with kestrin-conv's peak resident memory.
#
#   cmake --preset bench && cmake --build --preset bench && bench/conv_peers.sh
#   bench/conv_peers.sh [BUILD_DIR [ROUNDS [POSITIONS]]]
#
# Needs cs2cs (apt-get install proj-bin) and GeoConvert (geographiclib-tools).
set -euo pipefail

build=${1:-build/bench}
rounds=${2:-5}
positions=${3:-1000000}
conv=$(realpath "$build/kestrin-conv")
measure=$build/bench/kestrin_measure
cs2cs=$(command -v cs2cs) || { echo "conv_peers.sh: cs2cs is missing (proj-bin)" >&2; exit 2; }
geoconvert=$(command -v GeoConvert) || { echo "conv_peers.sh: GeoConvert is missing (geographiclib-tools)" >&2; exit 2; }
for program in "$conv" "$measure"; do
    [[ -x $program ]] || { echo "conv_peers.sh: $program is missing; build the bench preset first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-conv-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Positions over the whole UTM domain, six decimals, from a fixed seed; the
# MGRS references are kestrin-conv's own of them (1 m).
awk -v n="$positions" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "%.6f %.6f\n", -80 + 164 * rand(), -180 + 360 * rand() }' \
    >"$work/positions"
"$conv" -m "$work/positions" >"$work/mgrs"

# name | input | program and arguments
commands=(
    "kestrin-conv|positions|$conv"
    "cs2cs to UTM|positions|$cs2cs -r +proj=longlat +datum=WGS84 +to +proj=utm +zone=32 +datum=WGS84"
    "GeoConvert -u|positions|$geoconvert -u"
    "GeoConvert -m|positions|$geoconvert -m"
    "kestrin-conv reverse|mgrs|$conv"
    "GeoConvert -g|mgrs|$geoconvert -g"
)
declare -A times memory
for ((round = 0; round < rounds; round++)); do
    for entry in "${commands[@]}"; do
        IFS='|' read -r name input command <<<"$entry"
        # shellcheck disable=SC2086 # the command's words
        read -r ns kib < <("$measure" "$work/$input" "$work/out" $command)
        times[$name]+="$ns "
        memory[$name]=$kib
    done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-22s %12s %10s %18s\n' "command" "median s" "peak KiB" "kestrin-conv / it"
for entry in "${commands[@]}"; do
    IFS='|' read -r name _ _ <<<"$entry"
    m=$(median <<<"${times[$name]}")
    reference=${times[kestrin-conv]}
    [[ $name == GeoConvert\ -g || $name == *reverse ]] && reference=${times[kestrin-conv reverse]}
    r=$(median <<<"$reference")
    printf '%-22s %12.3f %10s %18.3f\n' "$name" "$(bc -l <<<"$m / 1000000000")" "${memory[$name]}" "$(bc -l <<<"$r / $m")"
done
printf '(%d positions, %d rounds; the targets: at most 0.1 of cs2cs and of GeoConvert -g, 0.05 of GeoConvert -u and -m)\n' \
    "$positions" "$rounds"
