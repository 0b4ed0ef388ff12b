# shellcheck shell=bash disable=SC2034 # the variables serve the scripts that source this
# Sourced by the CI scripts: the project root, the version the build gives,
# failing and steps, Wine and qemu, and a run of a program on the sample
# session. The cross jobs (.ci/cross-*, .ci/same-*, .ci/windows-zip,
# .ci/arm64-package) work in build/cross and run in the order .ci/run gives
# them: .ci/cross-build first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
data=$root/tests/data
work=$root/build/cross
sample='session-45-7'

fail() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; exit 1; }
step() { printf '\n---- %s\n' "$*"; }

# The version of a configured build tree ($1), as CMake wrote it from
# project().
build_version() {
    [[ -s $1/version ]] || fail "$1 is not a configured build tree (no $1/version)"
    local v
    read -r v <"$1/version"
    echo "$v"
}

# The ABI's number of the build tree $1: the SONAME's and the runtime package's.
build_soversion() {
    [[ -s $1/soversion ]] || fail "$1 is not a configured build tree (no $1/soversion)"
    local v
    read -r v <"$1/soversion"
    echo "$v"
}

export WINEPREFIX=$root/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# The cross libraries before Debian's multiarch arm64 ones (see
# cmake/toolchain-linux-arm64.cmake).
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)

# Runs a program ($3...) on the sample session with standard input a pipe
# or a file ($2) and compares every byte of both streams and the status;
# the banner names the version of build tree $1.
sample_session() {
    local build=$1 how=$2 out=$work/sample session
    shift 2
    # The committed session holds @PROJECT_VERSION@ where the banner names
    # the version; read whole, CR and all.
    IFS= read -r -d '' session <"$data/$sample.out.in" || true
    printf '%s' "${session//@PROJECT_VERSION@/$(build_version "$build")}" >"$out.expected"
    local status=0
    if [[ $how == pipe ]]; then
        # shellcheck disable=SC2002 # standard input a pipe, not the file
        cat "$data/$sample.in" | "$@" >"$out.out" 2>"$out.err" || status=$?
    else
        "$@" <"$data/$sample.in" >"$out.out" 2>"$out.err" || status=$?
    fi
    ((status == 0)) || fail "$* on a $how ended with status $status"
    cmp "$out.out" "$out.expected" || fail "$* on a $how: standard output differs from the session"
    cmp "$out.err" "$data/$sample.err" || fail "$* on a $how: standard error differs from tests/data/$sample.err"
}
