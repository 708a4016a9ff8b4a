#!/usr/bin/env bash
# Installs what the toolset needs to build and test on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  libsuitesparse-dev
  # METIS nested dissection, the sparse solve's ordering of large models.
  libmetis-dev
  # An optimised BLAS for the dense kernels of the sparse factorization
  # (CHOLMOD); Debian then takes it for libblas.so.3 instead of the reference one.
  libopenblas0-pthread
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
