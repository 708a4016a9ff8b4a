#!/usr/bin/env bash
# Installs what the toolset needs to build and test on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  # The viewer's chart of a component along a line; zlib for compressed
  # VTU data blocks.
  qt6-charts-dev zlib1g-dev
  # Qt Charts' CMake package needs that of the OpenGL modules (not a dependency of
  # qt6-charts-dev in Debian 12).
  libqt6opengl6-dev
  libsuitesparse-dev
  # The BLAS and LAPACK interfaces the solver calls itself besides CHOLMOD.
  liblapack-dev
  # METIS nested dissection, the sparse solve's ordering of large models.
  libmetis-dev
  # An optimised BLAS for the dense kernels of the sparse factorization
  # (CHOLMOD); Debian then takes it for libblas.so.3 instead of the reference
  # one. The solver links it by name for its thread-count call.
  libopenblas0-pthread libopenblas-dev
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
[ ${#missing[@]} -gt 0 ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another package installation (unattended upgrades on a desktop, a software
# centre) holds apt's and dpkg's locks for a while: wait for it, up to
# lock_wait seconds, rather than fail at once.
lock_wait=300
apt_waiting() {
  local log waited=0 status
  log=$(mktemp)
  while :; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait "$@" 2>"$log" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q -E "Could not get lock|Unable to acquire|Unable to lock" "$log" ||
      [ "$waited" -ge "$lock_wait" ]; then
      cat "$log" >&2
      rm -f "$log"
      return "$status"
    fi
    [ "$waited" -gt 0 ] ||
      echo "install-deps: another package installation is running; waiting for it to finish (up to $((lock_wait / 60)) minutes)" >&2
    sleep 10
    waited=$((waited + 10))
  done
}
apt_waiting update
apt_waiting install -y --no-install-recommends "${missing[@]}"
