#!/usr/bin/env bash
# Every benchmark of kestrin, in one run, from a build of the bench preset:
#
#   cmake --preset bench && cmake --build --preset bench && bench/run.sh
#
#   bench/run.sh [BUILD_DIR [ROUNDS [POSITIONS]]]
#
# 1. the micro-benchmarks (medians of five repetitions), GeographicLib's
#    UTMUPS::Forward + MGRS::Forward beside them when it is installed;
# 2. the time from start to the first prompt on a pseudo-terminal;
# 3. the whole process against its write floor (floor.sh), which also
#    reports the peak resident memory.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-build/bench}
rounds=${2:-5}
positions=${3:-1000000}

echo "== micro-benchmarks (median of 5 repetitions)"
"$build/bench/kestrin_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true 2>&1 | grep -E '_median|^Run on|^CPU' || true
echo
echo "== start to the first prompt"
"$build/bench/kestrin_startup" "$build/kestrin"
echo
echo "== the whole process against its write floor"
"$here/floor.sh" "$build" "$rounds" "$positions"
