#!/usr/bin/env python3
"""Reads VTU files of the toolset back with VTK's own XML reader and checks
them against the contour data file written from the same results.

  check_vtu.py varnoki VARNOKI MODEL    runs VARNOKI --vtu on MODEL (and again
                                        with VARNOKI_VTU=1 at the prompt)
  check_vtu.py mixed MIXED_MESH_FILES   runs the writer of the mixed mesh
  check_vtu.py vistram VISTRAM FILE.con runs VISTRAM --export on FILE.con
  check_vtu.py vistram-mixed VISTRAM MIXED_MESH_FILES
                                        the same on the mixed mesh's contour file
  check_vtu.py vistram-varnoki VISTRAM VARNOKI MODEL
                                        the same on VARNOKI's finite.con of MODEL
  check_vtu.py vistram-talmerion VISTRAM TALMERION INPUT
                                        the same on TALMERION's MeshData.con

Checked: cell types and counts, connectivity, coordinates, the displacement
vector and every component of the contour file, each value as the contour
file prints it; the von Mises stress against the nodal stresses; the cell
data (varnoki: against the report's element results); varnoki's support
reactions (zero where the model prescribes nothing, their sums those of
the console's closing line); and the area of each
cell as VTK's own interpolation of the cell gives it, against the area of
the element bounded by its straight and parabolic edges, so that a node
order VTK reads differently shows as a wrong or negative area.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader

CELL_TYPE = {3: 5, 4: 9, 6: 22, 8: 23}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def printed(value):
    """The contour file's form of a real: 4 digits after the point, at least 3 exponent digits."""
    mantissa, exponent = ("%.4e" % value).split("e")
    return mantissa + "e" + exponent[0] + exponent[1:].rjust(3, "0")


def read_contour(path):
    with open(path) as f:
        lines = f.read().split("\n")
    assert lines[0].startswith("%1%")
    components, nodes, elements = (int(t) for t in lines[1].split())
    names = [lines[2 + c] for c in range(components)]
    at = 2 + components
    node_lines = [lines[at + i].split() for i in range(nodes)]
    at += nodes
    blocks = []
    for _ in range(elements):
        head = lines[at].split()
        n = int(head[0])
        ids = [int(t) for t in head[1:1 + n]]
        values = [lines[at + 1 + k].split() for k in range(n)]
        blocks.append((ids, values))
        at += 1 + n
    return names, node_lines, blocks


def read_grid(path):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    check(reader.GetErrorCode() == 0, "%s: VTK's reader reports error %d" % (path, reader.GetErrorCode()))
    return reader.GetOutput()


def array(data, name):
    a = data.GetArray(name)
    check(a is not None, "no array " + name)
    return a


def check_against_contour(grid, contour, what, first_listing=False):
    """The contour file's numbers as it prints them; a file written in
    another form (by hand) is compared in that form's values. With
    first_listing, a node's values are those of the first element that lists
    it (for files whose elements disagree at a shared node); else every
    element's row must match."""
    names, node_lines, blocks = contour
    node_lines = [[printed(float(t)) for t in line[:4]] for line in node_lines]
    blocks = [(ids, [[printed(float(t)) for t in row[:len(names)]] for row in values]) for ids, values in blocks]
    points = grid.GetPoints()
    check(grid.GetNumberOfPoints() == len(node_lines), "%s: %d points for %d nodes" % (what, grid.GetNumberOfPoints(), len(node_lines)))
    check(grid.GetNumberOfCells() == len(blocks), "%s: %d cells for %d elements" % (what, grid.GetNumberOfCells(), len(blocks)))
    displacement = array(grid.GetPointData(), "Displacement")
    check(displacement.GetNumberOfComponents() == 3, what + ": Displacement is no 3-vector")
    for i, line in enumerate(node_lines):
        x, y, z = points.GetPoint(i)
        ux, uy, uz = displacement.GetTuple3(i)
        got = [printed(x), printed(y), printed(ux), printed(uy)]
        check(got == line, "%s: node %d reads %s, the contour file %s" % (what, i + 1, got, line))
        check(z == 0.0 and uz == 0.0, "%s: node %d has z %r, uz %r" % (what, i + 1, z, uz))
    fields = [array(grid.GetPointData(), name) for name in names]
    seen = set()
    for e, (ids, values) in enumerate(blocks):
        cell = grid.GetCell(e)
        check(grid.GetCellType(e) == CELL_TYPE[len(ids)], "%s: cell %d has type %d for %d nodes" % (what, e + 1, grid.GetCellType(e), len(ids)))
        got = [cell.GetPointId(k) + 1 for k in range(cell.GetNumberOfPoints())]
        check(got == ids, "%s: cell %d has the nodes %s, the contour file %s" % (what, e + 1, got, ids))
        for k, node in enumerate(ids):
            if first_listing:
                if node in seen:
                    continue
                seen.add(node)
            got = [printed(f.GetValue(node - 1)) for f in fields]
            check(got == values[k], "%s: node %d of cell %d reads %s, the contour file %s" % (what, node, e + 1, got, values[k]))


def gauss_points(cell_type):
    """Points and weights over the cell's parametric domain."""
    if cell_type in (5, 22):  # exact for polynomials of degree 2 over the triangle
        return [((1 / 6, 1 / 6), 1 / 6), ((2 / 3, 1 / 6), 1 / 6), ((1 / 6, 2 / 3), 1 / 6)]
    g = [(0.5 - 0.5 * math.sqrt(0.6), 5 / 18), (0.5, 8 / 18), (0.5 + 0.5 * math.sqrt(0.6), 5 / 18)]
    return [((r, s), wr * ws) for r, wr in g for s, ws in g]


def vtk_area(grid, e):
    """Signed area of cell e through VTK's own shape functions of the cell."""
    cell = grid.GetCell(e)
    n = cell.GetNumberOfPoints()
    xy = [cell.GetPoints().GetPoint(k)[:2] for k in range(n)]
    area = 0.0
    for (r, s), w in gauss_points(grid.GetCellType(e)):
        derivs = [0.0] * (cell.GetCellDimension() * n)
        cell.InterpolateDerivs([r, s, 0.0], derivs)
        xr = sum(derivs[k] * xy[k][0] for k in range(n))
        yr = sum(derivs[k] * xy[k][1] for k in range(n))
        xs = sum(derivs[n + k] * xy[k][0] for k in range(n))
        ys = sum(derivs[n + k] * xy[k][1] for k in range(n))
        area += (xr * ys - xs * yr) * w
    return area


def element_area(corners_first):
    """Area inside straight edges (linear elements) or parabolic ones whose
    mid-side node lies at the middle of the edge's parameter (quadratic)."""
    n = len(corners_first)
    c = n // 2 if n in (6, 8) else n
    corner = corners_first[:c]
    middle = corners_first[c:]

    def cross(a, b):
        return a[0] * b[1] - a[1] * b[0]

    if not middle:
        return sum(cross(corner[i], corner[(i + 1) % c]) for i in range(c)) / 2
    walk = [p for i in range(c) for p in (corner[i], middle[i])]
    polygon = sum(cross(walk[i], walk[(i + 1) % len(walk)]) for i in range(len(walk))) / 2
    bulge = 0.0
    for i in range(c):
        a, m, b = corner[i], middle[i], corner[(i + 1) % c]
        bulge += (cross(a, m) + cross(m, b) + cross(b, a)) / 2
    # A parabolic segment is 4/3 of its triangle; the polygon holds 3/3 of it.
    return polygon + bulge / 3


def check_areas(grid, contour, what):
    _, node_lines, blocks = contour
    for e, (ids, _) in enumerate(blocks):
        expected = element_area([(float(node_lines[i - 1][0]), float(node_lines[i - 1][1])) for i in ids])
        got = vtk_area(grid, e)
        check(got > 0, "%s: cell %d has the area %r in VTK's node order" % (what, e + 1, got))
        check(abs(got - expected) <= 1e-3 * abs(expected),
              "%s: cell %d has the area %r in VTK, the element %r" % (what, e + 1, got, expected))


def element_results(report):
    """(material, [SigXX, SigYY, SigZZ, SigXY] as printed) per element of the report."""
    lines = report.split("\n")
    at = lines.index("                  (Stresses at element center)") + 2
    rows = []
    while lines[at].strip():
        t = lines[at].split()
        rows.append((int(t[1]), t[2:6]))
        at += 1
    return rows


def von_mises(xx, yy, zz, xy):
    return math.sqrt(((xx - yy) ** 2 + (yy - zz) ** 2 + (zz - xx) ** 2) / 2 + 3 * xy * xy)


def run(command, folder, stdin="", env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    done = subprocess.run(command, cwd=folder, input=stdin, capture_output=True, text=True, env=environment)
    check(done.returncode == 0, "%s ended with %d: %s%s" % (command, done.returncode, done.stdout, done.stderr))
    return done.stdout


def prescribed_nodes(model):
    """The ids of the nodes with a prescribed displacement in a model file
    whose boundary-condition records each stand on a line of their own."""
    lines = model.split("\n")
    counts = lines[1].split()
    nodes, elements, materials = int(counts[0]), int(counts[1]), int(counts[2])
    at = 2 + materials + elements + nodes
    essentials = int(lines[at].split()[0])
    return {int(lines[at + 1 + k].split()[1]) for k in range(essentials)}


def check_reactions(grid, console, model):
    reaction = array(grid.GetPointData(), "Reaction")
    check(reaction.GetNumberOfComponents() == 3, "Reaction is no 3-vector")
    held = prescribed_nodes(model)
    sums = [0.0, 0.0]
    for i in range(grid.GetNumberOfPoints()):
        r = reaction.GetTuple3(i)
        check(r[2] == 0.0, "Reaction at node %d has z = %r" % (i + 1, r[2]))
        if i + 1 not in held:
            check(r[0] == 0.0 and r[1] == 0.0, "Reaction at the free node %d: %r" % (i + 1, r))
        sums[0] += r[0]
        sums[1] += r[1]
    check(any(reaction.GetTuple3(i) != (0.0, 0.0, 0.0) for i in range(grid.GetNumberOfPoints())),
          "every Reaction is zero")
    words = console.split()
    check(words[:3] == ["Reactions:", "FX", "="], "closing line: " + console)
    printed_x = float(words[3].rstrip(","))
    printed_y = float(words[6].rstrip(";"))
    for got, wanted in zip(sums, (printed_x, printed_y)):
        check(abs(got - wanted) <= 1e-5 * max(1.0, abs(wanted)), "Reaction sums %r, the console %s" % (sums, console))


def check_varnoki(varnoki, model):
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        shutil.copy(model, os.path.join(folder, "model.txt"))
        console = run([varnoki, "--vtu", "model.txt"], folder)
        vtu = os.path.join(folder, "finite.vtu")
        with open(vtu, "rb") as f:
            first = f.read()
        check(b"\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\"" in first[:80], "finite.vtu: no VTKFile header")
        os.remove(vtu)
        run([varnoki], folder, stdin="model.txt\n", env={"VARNOKI_VTU": "1"})
        with open(vtu, "rb") as f:
            check(f.read() == first, "finite.vtu differs between --vtu and VARNOKI_VTU=1 at the prompt")

        grid = read_grid(vtu)
        with open(model) as f:
            check_reactions(grid, console, f.read())
        contour = read_contour(os.path.join(folder, "finite.con"))
        check(contour[0] == ["SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"], "finite.con components " + str(contour[0]))
        check_against_contour(grid, contour, "finite.vtu")
        check_areas(grid, contour, "finite.vtu")

        point = grid.GetPointData()
        stresses = [array(point, name) for name in ("SIGXX", "SIGYY", "SIGZZ", "SIGXY")]
        vm = array(point, "SIGVM")
        for i in range(grid.GetNumberOfPoints()):
            expected = von_mises(*(s.GetValue(i) for s in stresses))
            check(abs(vm.GetValue(i) - expected) <= 1e-12 * abs(expected) + 1e-300, "SIGVM at node %d: %r for %r" % (i + 1, vm.GetValue(i), expected))

        with open(os.path.join(folder, "finite.out")) as f:
            rows = element_results(f.read())
        cell = grid.GetCellData()
        centre = [array(cell, name) for name in ("SIGXX", "SIGYY", "SIGZZ", "SIGXY")]
        material = array(cell, "Material")
        check(len(rows) == grid.GetNumberOfCells(), "finite.out lists %d elements" % len(rows))
        for e, (mat, values) in enumerate(rows):
            got = [printed(a.GetValue(e)) for a in centre]
            check(got == values, "cell %d: centre stresses %s, the report %s" % (e + 1, got, values))
            check(material.GetValue(e) == mat, "cell %d: material %d, the report %d" % (e + 1, material.GetValue(e), mat))

        # Each element's estimated error, and the run's figure on the console.
        error = array(cell, "ErrorEstimate")
        check(error.GetNumberOfTuples() == grid.GetNumberOfCells(), "ErrorEstimate has no value per cell")
        check(all(math.isfinite(error.GetValue(e)) and error.GetValue(e) >= 0.0 for e in range(grid.GetNumberOfCells())),
              "ErrorEstimate holds a negative or non-finite value")
        check("\nEstimated error: " in console and console.endswith(" % (energy norm)\n"),
              "no estimated error on the console: " + console)
    finally:
        shutil.rmtree(folder)


def check_mixed(writer):
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        run([writer, folder], folder)
        grid = read_grid(os.path.join(folder, "mixed.vtu"))
        contour = read_contour(os.path.join(folder, "mixed.con"))
        types = [grid.GetCellType(e) for e in range(grid.GetNumberOfCells())]
        check(types == [9, 5, 23, 22], "mixed.vtu: cell types %s" % types)
        check_against_contour(grid, contour, "mixed.vtu")
        check_areas(grid, contour, "mixed.vtu")
        cell = grid.GetCellData()
        with open(os.path.join(folder, "mixed.cells")) as f:
            for line in f:
                name, number, value = line.split()
                got = array(cell, name).GetValue(int(number) - 1)
                wanted = int(value) if name == "Group" else float(value)
                check(got == wanted, "mixed.vtu: %s of cell %s is %r, written %r" % (name, number, got, wanted))
    finally:
        shutil.rmtree(folder)


def check_vistram(vistram, contour_file, what, cell_types=None, names=None, first_listing=False):
    """Exports contour_file through VISTRAM --export to a .vtu and checks it
    against the contour file."""
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        vtu = os.path.join(folder, "out.vtu")
        run([vistram, "--export", vtu, contour_file], folder, env={"QT_QPA_PLATFORM": "offscreen"})
        grid = read_grid(vtu)
        contour = read_contour(contour_file)
        if names is not None:
            check(contour[0] == names, "%s: components %s" % (what, contour[0]))
        types = [grid.GetCellType(e) for e in range(grid.GetNumberOfCells())]
        if cell_types is not None:
            check(types == cell_types, "%s: cell types %s" % (what, types))
        check_against_contour(grid, contour, what, first_listing)
        check_areas(grid, contour, what)
        point = grid.GetPointData()
        arrays = [point.GetArrayName(i) for i in range(point.GetNumberOfArrays())]
        check(arrays == ["Displacement"] + contour[0], "%s: point arrays %s" % (what, arrays))
    finally:
        shutil.rmtree(folder)


def check_vistram_mixed(vistram, writer):
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        run([writer, folder], folder)
        check_vistram(vistram, os.path.join(folder, "mixed.con"), "Vistram's mixed.vtu", cell_types=[9, 5, 23, 22])
    finally:
        shutil.rmtree(folder)


def check_vistram_varnoki(vistram, varnoki, model):
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        shutil.copy(model, os.path.join(folder, "model.txt"))
        run([varnoki, "model.txt"], folder)
        check_vistram(vistram, os.path.join(folder, "finite.con"), "Vistram's finite.vtu",
                      names=["SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"])
    finally:
        shutil.rmtree(folder)


def check_vistram_talmerion(vistram, talmerion, model):
    folder = tempfile.mkdtemp(prefix="check_vtu_")
    try:
        run([talmerion, "-o", folder, model], folder)
        check_vistram(vistram, os.path.join(folder, "MeshData.con"), "Vistram's MeshData.vtu", names=["DUM"])
    finally:
        shutil.rmtree(folder)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "varnoki":
        check_varnoki(os.path.abspath(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "mixed":
        check_mixed(os.path.abspath(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "vistram":
        check_vistram(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), "Vistram's .vtu", first_listing=True)
    elif len(sys.argv) == 4 and sys.argv[1] == "vistram-mixed":
        check_vistram_mixed(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    elif len(sys.argv) == 5 and sys.argv[1] == "vistram-varnoki":
        check_vistram_varnoki(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "vistram-talmerion":
        check_vistram_talmerion(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]),
                                os.path.abspath(sys.argv[4]))
    else:
        print(__doc__)
        return 2
    for failure in failures[:50]:
        print("FAILED:", failure)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
