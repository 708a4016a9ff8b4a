#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
mkdir -p run
echo "Built: $(cd build && ls -1 */varnoki */talmerion viewer/Vistram 2>/dev/null | tr '\n' ' ')"
