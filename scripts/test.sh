#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# sanitizer build runs every test again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== sanitizer build: every test with AddressSanitizer and UndefinedBehaviorSanitizer"
# Only the programs and their tests: no benchmarks. A sanitizer report ends
# the process with status 23, which no test expects; fontconfig's allocations
# kept until exit and the few objects Gmsh loses are not the toolset's leaks
# (and the list of suppressions used is not printed, so that a program's
# standard error stays what the tests expect).
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DTOOLSET_SANITIZE=ON -DTOOLSET_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$(nproc)"
export ASAN_OPTIONS="exitcode=23:detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=23"
export LSAN_OPTIONS="suppressions=$PWD/tests/hardening/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
