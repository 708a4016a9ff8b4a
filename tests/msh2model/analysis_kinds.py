#!/usr/bin/env python3
"""Every analysis kind from a geometry to a picture: msh2model converts a
small .geo file with the kind's options, varnoki solves the model into
finite.vtu (read back by VTK's own XML reader) and finite.con, and
Vistram --export draws the out-of-plane stress of finite.con.

  analysis_kinds.py MSH2MODEL VARNOKI VISTRAM

The stresses are checked against closed forms:
  plane stress  a column of thickness 0.5 under its own weight, heated by
                dT = 5 + 2 x, a linear field that strains it without
                stress: SIGYY = -rho g (H - y), SIGXX = 0, and the top moves
                by -rho g H^2 / (2 E) + alpha dT H (the column is free to
                expand sideways and held at its base in y only; Poisson's
                ratio 0, or its lateral strain, varying with y, would bend
                the base that is held flat);
  plane strain  a thick cylinder (radii 1 and 2) under an internal traction
                of 1 normal to the bore (Lame): sigma_r = A - B / r^2,
                sigma_theta = A + B / r^2 with A = 1/3, B = 4/3, and
                SIGZZ = nu (SIGXX + SIGYY) at every node;
  axisymmetric  a thin solid disc (radius 1) spinning at omega: radial
                stress (3 + nu) / 8 rho omega^2 (1 - r^2) and hoop stress
                SIGZZ = (3 + nu) / 8 rho omega^2 - (1 + 3 nu) / 8 rho omega^2 r^2.

Exits with 77 (skipped) when varnoki does not read the model's analysis
data, which a model of version 2 of it shows: a varnoki that reads the
section refuses that version, one that does not solves the model.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(arguments, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(arguments, cwd=cwd, capture_output=True, text=True, env=env, timeout=300)


# One eight-node element, held and pulled, with analysis data of a version
# no varnoki reads.
PROBE = """probe
 8 1 1 1
1 1000 0.3 1 0 0 0 0 0 0 0 0 0
1 1 1 2 3 4 5 6 7 8
1 0 0
2 0.5 0
3 1 0
4 1 0.5
5 1 1
6 0.5 1
7 0 1
8 0 0.5
 3 1 0
1 1 UX 0
2 1 UY 0
3 7 UX 0
1 3 FX 1
*ANALYSIS-DATA 2
*END
"""

COLUMN = """// A column 1 wide and 4 high.
h = 0.5;
Point(1) = {0, 0, 0, h}; Point(2) = {1, 0, 0, h}; Point(3) = {1, 4, 0, h}; Point(4) = {0, 4, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
// Square elements, on which the linear stress and quadratic displacement
// fields of the column are exact.
Transfinite Curve{1, 3} = 3; Transfinite Curve{2, 4} = 9; Transfinite Surface{1}; Recombine Surface{1};
Physical Surface("column") = {1};
Physical Curve("base") = {1};
Physical Point("foot") = {1};
"""

RING = """// A quarter of a ring, radii 1 and 2.
h = 0.125;
Point(1) = {0, 0, 0, h}; Point(2) = {1, 0, 0, h}; Point(3) = {2, 0, 0, h};
Point(4) = {0, 2, 0, h}; Point(5) = {0, 1, 0, h};
Line(1) = {2, 3}; Circle(2) = {3, 1, 4}; Line(3) = {4, 5}; Circle(4) = {5, 1, 2};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Physical Surface("ring") = {1};
Physical Curve("x axis") = {1};
Physical Curve("y axis") = {3};
Physical Curve("bore") = {4};
"""

DISC = """// A disc of radius 1, 0.1 thick: half of its thickness, above its mid-plane.
h = 0.05;
Point(1) = {0, 0, 0, h}; Point(2) = {1, 0, 0, h}; Point(3) = {1, 0.05, 0, h}; Point(4) = {0, 0.05, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Physical Surface("disc") = {1};
Physical Curve("mid-plane") = {1};
Physical Curve("axis") = {4};
"""

E = 1000.0
NU = 0.3


def column_expected(x, y, nu):
    rho_g, height = 2.0 * 10.0, 4.0
    return {"SIGXX": 0.0, "SIGYY": -rho_g * (height - y), "SIGZZ": 0.0}


def ring_expected(x, y, nu):
    r2 = x * x + y * y
    a, b = 1.0 / 3.0, 4.0 / 3.0
    radial, hoop = a - b / r2, a + b / r2
    # On the x axis the radial direction is x.
    return {"SIGXX": radial, "SIGYY": hoop, "SIGZZ": nu * (radial + hoop)}


def disc_expected(x, y, nu):
    rho_omega2 = 1.0 * 10.0 ** 2
    return {"SIGXX": (3 + nu) / 8 * rho_omega2 * (1 - x * x),
            "SIGZZ": (3 + nu) / 8 * rho_omega2 - (1 + 3 * nu) / 8 * rho_omega2 * x * x}


KINDS = [
    # name, geometry, options, expected stresses at nodes on y = 0, tolerance
    # (of the largest expected value), component drawn
    ("plane-stress", COLUMN,
     ["-m", "column:%g,0" % E, "-t", "column:0.5", "--density", "column:2", "--acceleration", "0,-10",
      "--expansion", "column:1e-3", "--temperature", "5+2*x", "-d", "base:UY=0", "-d", "foot:UX=0"],
     column_expected, 1e-8, "SIGYY"),
    ("plane-strain", RING,
     ["-a", "plane-strain", "-m", "ring:%g,%g" % (E, NU), "-d", "x axis:UY=0", "-d", "y axis:UX=0",
      "--traction", "bore:TN=1"],
     ring_expected, 0.02, "SIGZZ"),
    ("axisymmetric", DISC,
     ["-a", "axisymmetric", "-m", "disc:%g,%g" % (E, NU), "--density", "disc:1", "--rotation", "10",
      "-d", "mid-plane:UY=0", "-d", "axis:UX=0"],
     disc_expected, 0.02, "SIGZZ"),
]


def read_vtu(path):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    grid = reader.GetOutput()
    points = grid.GetPoints()
    data = grid.GetPointData()
    arrays = {data.GetArrayName(i): data.GetArray(i) for i in range(data.GetNumberOfArrays())}
    coordinates = [points.GetPoint(i)[:2] for i in range(grid.GetNumberOfPoints())]
    return coordinates, arrays


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    msh2model, varnoki, vistram = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "probe.inp"), "w") as f:
            f.write(PROBE)
        probe = run([varnoki, "-q", "probe.inp"], work)
        if probe.returncode == 0:
            print("SKIPPED: varnoki does not read the analysis data yet (it solved a model whose analysis "
                  "data has version 2 instead of refusing it)")
            return SKIP
        if not check(probe.returncode == 1 and "version 2" in probe.stdout + probe.stderr,
                     "varnoki on version 2 of the analysis data: status %d, %s%s"
                     % (probe.returncode, probe.stdout, probe.stderr)):
            return 1

        for kind, geometry, options, expected, tolerance, drawn in KINDS:
            folder = os.path.join(work, kind)
            os.mkdir(folder)
            with open(os.path.join(folder, "model.geo"), "w") as f:
                f.write(geometry)
            converted = run([msh2model] + options + ["model.geo", "model.inp"], folder)
            if not check(converted.returncode == 0, "%s: msh2model: %s" % (kind, converted.stderr)):
                continue
            with open(os.path.join(folder, "model.inp")) as f:
                model = f.read()
            check("*ANALYSIS-DATA 1\n" in model, "%s: the model has no analysis data" % kind)
            solved = run([varnoki, "-q", "--vtu", "model.inp"], folder)
            if not check(solved.returncode == 0, "%s: varnoki: %s%s" % (kind, solved.stdout, solved.stderr)):
                continue

            coordinates, arrays = read_vtu(os.path.join(folder, "finite.vtu"))
            nu = 0.0 if kind == "plane-stress" else NU
            on_axis = [i for i, (x, y) in enumerate(coordinates) if abs(y) < 1e-12]
            check(len(on_axis) > 4, "%s: %d nodes on y = 0" % (kind, len(on_axis)))
            scale = max(abs(v) for i in on_axis for v in expected(*coordinates[i], nu).values())
            for name in ("SIGXX", "SIGYY", "SIGZZ"):
                rows = [(i, expected(*coordinates[i], nu).get(name)) for i in on_axis]
                rows = [(i, value) for i, value in rows if value is not None]
                if not rows or not check(name in arrays, "%s: finite.vtu has no %s" % (kind, name)):
                    continue
                worst, at = max((abs(arrays[name].GetValue(i) - value), i) for i, value in rows)
                check(worst <= tolerance * scale,
                      "%s: %s off by %g at (%g, %g)" % (kind, name, worst, *coordinates[at]))
            if kind == "plane-strain":
                # The out-of-plane stress that keeps the strain at 0, everywhere.
                worst = max(abs(arrays["SIGZZ"].GetValue(i) -
                                nu * (arrays["SIGXX"].GetValue(i) + arrays["SIGYY"].GetValue(i)))
                            for i in range(len(coordinates)))
                check(worst <= 1e-9 * scale, "plane-strain: SIGZZ differs from nu (SIGXX + SIGYY) by %g" % worst)
            if kind == "plane-stress":
                displacement = arrays["Displacement"]
                top = [i for i, (x, y) in enumerate(coordinates) if abs(y - 4.0) < 1e-12]
                uy = [-20.0 * 16.0 / (2 * E) + 1e-3 * (5 + 2 * coordinates[i][0]) * 4.0 for i in top]
                worst = max((abs(displacement.GetTuple3(i)[1] - u), i, u) for i, u in zip(top, uy))
                check(worst[0] <= 1e-8, "plane-stress: the top at x = %g moves by %g, not %g" % (
                    coordinates[worst[1]][0], displacement.GetTuple3(worst[1])[1], worst[2]))

            for component in (drawn, "SIG3"):
                picture = "%s-%s.png" % (kind, component)
                drawing = run([vistram, "--export", picture, "finite.con", "--component", component,
                               "--size", "480x320"], folder)
                check(drawing.returncode == 0 and png_size(os.path.join(folder, picture)) == (480, 320),
                      "%s: Vistram --export %s: %d %s" % (kind, component, drawing.returncode, drawing.stderr))

    for failure in failures:
        print("FAILED: " + failure)
    print("%d kinds: %s" % (len(KINDS), "failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
