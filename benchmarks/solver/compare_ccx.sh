#!/usr/bin/env bash
# Runs varnoki and CalculiX (ccx) side by side on the same generated
# cantilever strip of eight-node elements, and prints the wall time and peak
# memory of each whole run (read, solve, results files).
#
#   benchmarks/solver/compare_ccx.sh BUILD_DIR [NX NY]
#
# NX x NY elements, by default 364 x 91 (200,200 equations for varnoki; ccx
# expands the plane CPS8 elements to 3-D and solves about twice as many).
# varnoki runs as it comes (one BLAS thread) and with two BLAS threads. Needs /usr/bin/time; ccx comes
# from Debian's calculix-ccx, and without it only varnoki runs.
set -euo pipefail

build=${1:?usage: compare_ccx.sh BUILD_DIR [NX NY]}
nx=${2:-364}
ny=${3:-91}
build=$(cd "$build" && pwd)
[ -x /usr/bin/time ] || { echo "compare_ccx: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/varnoki" "$work/ccx"
"$build/examples/modelgen" strip "$work/strip.txt" "$nx" "$ny"
"$build/benchmarks/solver/ccx_deck" "$work/strip.txt" "$work/ccx/strip.inp"

# Runs a command in a folder; prints "<seconds> s, <peak MB> MB peak".
measure() {
    local dir=$1
    shift
    (cd "$dir" && /usr/bin/time -f '%e %M' -o "$work/time" "$@" > "$work/log" 2>&1) ||
        { echo "failed:"; tail -5 "$work/log"; return 0; }
    read -r seconds kilobytes < "$work/time"
    echo "$seconds s, $((kilobytes / 1024)) MB peak"
}

echo "Cantilever strip of $nx x $ny eight-node elements"
echo "varnoki:                 $(measure "$work/varnoki" "$build/solver/varnoki" "$work/strip.txt")"
grep -o 'Equations = [0-9]*' "$work/varnoki/finite.out" || true
echo "varnoki, 2 BLAS threads: $(OPENBLAS_NUM_THREADS=2 measure "$work/varnoki" "$build/solver/varnoki" "$work/strip.txt")"
if command -v ccx > /dev/null; then
    echo "ccx:                     $(measure "$work/ccx" ccx -i strip)"
    grep -A1 'number of equations' "$work/log" | tail -1 | sed 's/^ */ccx equations: /' || true
else
    echo "ccx: not installed (Debian package calculix-ccx); skipped"
fi
