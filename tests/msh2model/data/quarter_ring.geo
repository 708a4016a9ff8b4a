// A small test mesh: a quarter ring of two materials (inner and outer
// surface) with named curves and points. regenerate.sh meshes it with the
// gmsh program into each mesh-file version and encoding.
a = 1; m = 1.5; b = 2; lc = 0.4;
Point(1) = {0, 0, 0, lc};
Point(2) = {a, 0, 0, lc};
Point(3) = {m, 0, 0, lc};
Point(4) = {b, 0, 0, lc};
Point(5) = {0, b, 0, lc};
Point(6) = {0, m, 0, lc};
Point(7) = {0, a, 0, lc};
Line(1) = {2, 3};
Line(2) = {3, 4};
Circle(3) = {4, 1, 5};
Line(4) = {5, 6};
Line(5) = {6, 7};
Circle(6) = {7, 1, 2};
Circle(7) = {3, 1, 6};
Curve Loop(1) = {1, 7, 5, 6};
Plane Surface(1) = {1};
Curve Loop(2) = {2, 3, 4, -7};
Plane Surface(2) = {2};
Physical Surface("inner ring") = {1};
Physical Surface("outer ring") = {2};
Physical Curve("x axis") = {1, 2};
Physical Curve("y axis") = {4, 5};
Physical Curve("bore") = {6};
Physical Curve("outside") = {3};
Physical Curve("interface") = {7};
Physical Point("top") = {5};
