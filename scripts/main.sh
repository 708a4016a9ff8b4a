#!/usr/bin/env bash
# The main job: installs what is missing, builds the programs (only those:
# the tests and benchmarks are built by scripts/test.sh), solves the shipped
# cantilever example with varnoki and draws its contour plot as a PNG (no
# display needed); with a display, opens the result in Vistram.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target varnoki talmerion msh2model Vistram

mkdir -p run
cd run
echo "== varnoki on examples/cantilever.inp (output in run/)"
"$root/build/solver/varnoki" "$root/examples/cantilever.inp" > /dev/null
grep -E "Equations|End of results" finite.out
echo "finite.out: $(wc -l < finite.out) lines, finite.con: $(wc -l < finite.con) lines"

echo "== Vistram --export: contour plot of finite.con"
vistram="$root/build/viewer/Vistram"
"$vistram" --export cantilever.png finite.con
echo "contour plot: run/cantilever.png"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$vistram" finite.con &
fi
