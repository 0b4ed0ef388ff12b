#!/usr/bin/env bash
# kestrin-conv beside its peers, whole processes on the same positions, in
# one run: forward, 1,000,000 positions to UTM and MGRS against PROJ's cs2cs
# (to UTM) and GeographicLib's GeoConvert -u and -m; reverse, 1,000,000
# MGRS references back to positions against GeoConvert -g. Standard input
# from a regular file, standard output to a regular file. The programs run
# in turn, round after round, and the medians are printed with the peak
# resident memory, and kestrin-conv's time over each peer's: its default
# output (UTM and MGRS on one line) and the like-for-like one (UTM only
# against cs2cs and GeoConvert -u, MGRS only against GeoConvert -m).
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
    "kestrin-conv -u|positions|$conv -u"
    "kestrin-conv -m|positions|$conv -m"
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
declare -A medians
for entry in "${commands[@]}"; do
    IFS='|' read -r name _ _ <<<"$entry"
    medians[$name]=$(median <<<"${times[$name]}")
done
ratio() { bc -l <<<"${medians[$1]} / ${medians[$2]}"; }
printf '%-22s %10s %10s %14s %14s\n' "command" "median s" "peak KiB" "default / it" "like / it"
for entry in "${commands[@]}"; do
    IFS='|' read -r name _ _ <<<"$entry"
    default=kestrin-conv
    like=
    case $name in
    "cs2cs to UTM" | "GeoConvert -u") like="kestrin-conv -u" ;;
    "GeoConvert -m") like="kestrin-conv -m" ;;
    "GeoConvert -g") default="kestrin-conv reverse" ;;
    esac
    shown_default=-
    shown_like=-
    [[ $name != kestrin-conv* ]] && shown_default=$(printf '%.3f' "$(ratio "$default" "$name")")
    [[ -n $like ]] && shown_like=$(printf '%.3f' "$(ratio "$like" "$name")")
    printf '%-22s %10.3f %10s %14s %14s\n' "$name" "$(bc -l <<<"${medians[$name]} / 1000000000")" "${memory[$name]}" \
        "$shown_default" "$shown_like"
done
printf '(%d positions, %d rounds; the targets: at most 0.1 of cs2cs and of GeoConvert -g, 0.05 of GeoConvert -u and -m)\n' \
    "$positions" "$rounds"
