#!/usr/bin/env bash
# Installs what the toolset needs to build and test on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  libsuitesparse-dev
  # The BLAS and LAPACK interfaces the solver calls itself besides CHOLMOD.
  liblapack-dev
  # METIS nested dissection, the sparse solve's ordering of large models.
  libmetis-dev
  # An optimised BLAS for the dense kernels of the sparse factorization
  # (CHOLMOD); Debian then takes it for libblas.so.3 instead of the reference one.
  libopenblas0-pthread
  # VTK's own reader for the tests that read the VTU files back (run by the
  # system's python3).
  python3 python3-vtk9
  # Installing and packaging: manual pages from --help, icons from the SVG,
  # the .deb with its computed dependencies, and the desktop tools the
  # install tests check the installed tree with.
  help2man man-db librsvg2-bin dpkg-dev
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  # Gmsh's C++ API for msh2model; the gmsh program only regenerates the
  # converter's test meshes (tests/msh2model/data/regenerate.sh).
  libgmsh-dev gmsh
  # The system-call filter that confines Gmsh in msh2model.
  libseccomp-dev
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
