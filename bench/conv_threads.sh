#!/usr/bin/env bash
# kestrin-conv on every core against one, side by side, whole processes from
# a regular file to a regular file: 10,000,000 positions to UTM and MGRS,
# the same positions in a 10-column ';' table, and their MGRS references
# back to positions; each on one thread (-j 1), on every core (the
# default), and on two cores (taskset -c 0,1, -j 1 against -j 2). Beside
# them, PROJ's cs2cs on the same positions (to UTM zone 32: the positions
# lie in that zone, where its projection holds), and the floor: reading the
# input (cat FILE > /dev/null) and writing the output's bytes (cat OUT >
# FILE). The medians of ROUNDS runs are printed, with the machine's load
# (uptime) before and after; each run starts after a sync.
#
#   cmake --preset release && cmake --build --preset release && bench/conv_threads.sh
#   bench/conv_threads.sh [BUILD_DIR [ROUNDS [POSITIONS]]]
#
# Needs cs2cs (apt-get install proj-bin) and taskset (util-linux).
set -euo pipefail

build=${1:-build/release}
rounds=${2:-3}
positions=${3:-10000000}
conv=$(realpath "$build/kestrin-conv")
cs2cs=$(command -v cs2cs) || { echo "conv_threads.sh: cs2cs is missing (proj-bin)" >&2; exit 2; }
[[ -x $conv ]] || { echo "conv_threads.sh: $conv is missing; build the release preset first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-conv-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Positions in UTM zone 32 (6 to 12 degrees east), 80 S to 84 N, six
# decimals, from a fixed seed; the table holds them with decimal commas
# among eight other columns; the MGRS references are kestrin-conv's (1 m).
awk -v n="$positions" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "%.6f %.6f\n", -80 + 164 * rand(), 6 + 6 * rand() }' \
    >"$work/positions"
awk 'BEGIN { print "id;nom;latitude;longitude;altitude;date;source;classe;note;code" }
     { lat = $1; lon = $2; gsub(/\./, ",", lat); gsub(/\./, ",", lon)
       printf "%d;point %d;%s;%s;%d;2026-01-%02d;releve;B;ok;K%06d\n", NR, NR, lat, lon, NR % 4000, NR % 28 + 1, NR % 1000000 }' \
    "$work/positions" >"$work/table"
"$conv" -m "$work/positions" >"$work/mgrs"

cores=$(nproc)
# name | input | command (the output goes to $work/out)
commands=(
    "positions -j 1|positions|$conv -j 1"
    "positions, every core|positions|$conv"
    "positions -j 1, 2 cores|positions|taskset -c 0,1 $conv -j 1"
    "positions -j 2, 2 cores|positions|taskset -c 0,1 $conv -j 2"
    "cs2cs to UTM 32|positions|$cs2cs -r +proj=longlat +datum=WGS84 +to +proj=utm +zone=32 +datum=WGS84"
    "table -j 1|table|$conv -j 1"
    "table, every core|table|$conv"
    "table -j 1, 2 cores|table|taskset -c 0,1 $conv -j 1"
    "table -j 2, 2 cores|table|taskset -c 0,1 $conv -j 2"
    "mgrs -j 1|mgrs|$conv -j 1"
    "mgrs, every core|mgrs|$conv"
    "mgrs -j 1, 2 cores|mgrs|taskset -c 0,1 $conv -j 1"
    "mgrs -j 2, 2 cores|mgrs|taskset -c 0,1 $conv -j 2"
    "read positions|positions|cat"
    "read table|table|cat"
    "read mgrs|mgrs|cat"
)
declare -A times outputs
seconds() { # command words, input file, output file: the run's wall time in seconds
    local input=$1 output=$2
    shift 2
    # The output of the run before is gone and on disk first: no run pays
    # for truncating another's file, nor for its writeback.
    [[ $output == /dev/null ]] || rm -f "$output"
    sync
    local start=$EPOCHREALTIME
    "$@" <"$input" >"$output" 2>/dev/null || true
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}
echo "load before: $(uptime)"
for ((round = 0; round < rounds; round++)); do
    for entry in "${commands[@]}"; do
        IFS='|' read -r name input command <<<"$entry"
        out=$work/out
        [[ $name == read* ]] && out=/dev/null
        # shellcheck disable=SC2086 # the command's words
        times[$name]+="$(seconds "$work/$input" "$out" $command) "
        # The output's bytes written again: the floor of writing them.
        if [[ $name == *", every core" ]]; then
            outputs[${name%%,*}]+="$(seconds "$work/out" "$work/copy" cat) "
        fi
    done
done
echo "load after:  $(uptime)"

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m() { median <<<"${times[$1]}"; }
w() { median <<<"${outputs[$1]}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
printf '\n%d positions, %d rounds, %d cores; medians in seconds\n' "$positions" "$rounds" "$cores"
printf '%-10s %8s %8s %8s %8s %8s %8s %10s %10s\n' input "-j 1" "all" "speedup" "2c -j1" "2c -j2" "2c gain" "read" "write"
for input in positions table mgrs; do
    one=$(m "$input -j 1")
    all=$(m "$input, every core")
    two1=$(m "$input -j 1, 2 cores")
    two2=$(m "$input -j 2, 2 cores")
    printf '%-10s %8.3f %8.3f %7sx %8.3f %8.3f %7sx %10.3f %10.3f\n' "$input" "$one" "$all" "$(ratio "$one" "$all")" \
        "$two1" "$two2" "$(ratio "$two1" "$two2")" "$(m "read $input")" "$(w "$input")"
done
cs=$(m "cs2cs to UTM 32")
printf 'cs2cs on the positions: %.3f s, %s times kestrin-conv on every core\n' "$cs" "$(ratio "$cs" "$(m "positions, every core")")"
printf '(read: cat FILE > /dev/null; write: the output of every core, cat OUT > FILE)\n'
