// A unit square at an element size of 1e-6: Gmsh would ask whether to go
// on with such a large mesh and wait for the answer on the terminal.
lc = 1e-6;
Point(1) = {0, 0, 0, lc}; Point(2) = {1, 0, 0, lc};
Point(3) = {1, 1, 0, lc}; Point(4) = {0, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Physical Surface("square") = {1}; Physical Curve("left") = {4};
