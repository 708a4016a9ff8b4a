#!/usr/bin/env bash
# Fuzzes one file reader and folds what it found into the stored corpus.
#
#   bash fuzz/run.sh model_file|analysis_data|contour_file|vtu_file|case_file|mesh_file|mesh_records [seconds]
#                                                           (default 600)
#
# Builds the targets in build-fuzz with clang, seeds the run with the stored
# corpus, the hand-written seeds, the examples and the tests' fixtures, runs
# the fuzzer at the lowest priority, then merges its findings into a
# minimised fuzz/corpus/<target>. Crashing inputs are left in
# build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: fuzz/run.sh model_file|analysis_data|contour_file|vtu_file|case_file|mesh_file|mesh_records [seconds]}"
seconds="${2:-600}"
case "$target" in
  model_file) seeds=(examples/*.inp tests/solver/data/*.txt tests/solver_early/data/*.txt) ;;
  analysis_data) seeds=() ;;
  contour_file) seeds=(tests/solver/data/*.con tests/solver_early/data/*.con tests/viewer/data/*.con) ;;
  vtu_file) seeds=(fuzz/seeds/vtu_file/*) ;;
  case_file) seeds=(examples/*.case) ;;
  mesh_file) seeds=(tests/msh2model/data/*.msh tests/hardening/msh2model/*.msh) ;;
  mesh_records) seeds=() ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOOLSET_FUZZ=ON -DTOOLSET_BUILD_TESTS=OFF -DTOOLSET_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target "fuzz_$target" -j "$(nproc)"

corpus="fuzz/corpus/$target"
work="$build/runs/$target"
seeddir="$build/seeds/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$work" "$artifacts"
rm -rf "$seeddir" && mkdir -p "$seeddir"
for f in "${seeds[@]}" fuzz/seeds/"$target"/*; do
  cp "$f" "$seeddir/${f//\//_}"
done

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# Fontconfig keeps a few allocations until the process ends.
export LSAN_OPTIONS="suppressions=$PWD/tests/hardening/lsan.supp"
fuzzer="$build/fuzz/fuzz_$target"
limits=(-rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 -max_len=8192)
nice -n 19 "$fuzzer" "${limits[@]}" -dict="fuzz/$target.dict" -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$corpus" "$seeddir"

# The stored corpus becomes the smallest set with the same coverage.
merged="$build/merged/$target"
rm -rf "$merged" && mkdir -p "$merged"
nice -n 19 "$fuzzer" "${limits[@]}" -merge=1 "$merged" "$corpus" "$work" "$seeddir"
rm -rf "$corpus" && mv "$merged" "$corpus"
echo "corpus $corpus: $(ls "$corpus" | wc -l) files"
