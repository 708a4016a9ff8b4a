#!/usr/bin/env bash
# Installs what is missing, builds the programs, solves the shipped cantilever
# example with varnoki and renders its contour plot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

mkdir -p run
cd run
echo "== varnoki on examples/cantilever.inp (output in run/)"
echo "$root/examples/cantilever.inp" | "$root/build/solver/varnoki" > /dev/null
grep -E "Equations|End of results" finite.out
echo "finite.out: $(wc -l < finite.out) lines, finite.con: $(wc -l < finite.con) lines"

vistram="$root/build/viewer/Vistram"
if "$vistram" --help 2>/dev/null | grep -q -- "--export"; then
  QT_QPA_PLATFORM=offscreen "$vistram" --export cantilever.png finite.con
  echo "contour plot: run/cantilever.png"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$vistram" finite.con &
  fi
fi
