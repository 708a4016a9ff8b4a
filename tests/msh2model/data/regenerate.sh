#!/usr/bin/env bash
# Remakes the converter's test meshes with the gmsh program (Debian's gmsh,
# installed by scripts/install-deps.sh):
#
#   bash tests/msh2model/data/regenerate.sh
#
# quarter_ring.geo is meshed once per mesh-file version and encoding, with
# eight-node quadrilaterals; the tests expect every one of them to convert to
# the same model. quarter_ring_triangles.msh is the same geometry meshed
# without recombination, which the converter must refuse, and
# quarter_ring_linear.msh in four-node quadrilaterals, which it makes
# quadratic (and may refine).
# holed_rectangle.step is a CAD file written by Gmsh's OpenCASCADE kernel.
set -euo pipefail
cd "$(dirname "$0")"
quads=(-2 -order 2 -setnumber Mesh.SecondOrderIncomplete 1 -setnumber Mesh.RecombineAll 1 -v 0)
for version in 22 41; do
  gmsh quarter_ring.geo "${quads[@]}" -format "msh$version" -o "quarter_ring_${version}_ascii.msh"
  gmsh quarter_ring.geo "${quads[@]}" -format "msh$version" -bin -o "quarter_ring_${version}_binary.msh"
done
gmsh quarter_ring.geo -2 -format msh41 -v 0 -o quarter_ring_triangles.msh
gmsh quarter_ring.geo -2 -setnumber Mesh.RecombineAll 1 -format msh41 -v 0 -o quarter_ring_linear.msh
gmsh holed_rectangle_cad.geo -0 -v 0 -o /dev/null > /dev/null
