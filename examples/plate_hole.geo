// Quarter of a square plate 40 x 40 with a central hole of radius 1,
// pulled in x on its edge x = 20 (the case in plate_hole.case: tension 1).
// Kirsch: SIGXX = 3 at the top of the hole (0, 1), -1 SIGYY at its side.
a = 1;     // hole radius
W = 20;    // half-width of the plate
hHole = 0.3;
hFar = 4;
Point(1) = {0, 0, 0, hHole};
Point(2) = {a, 0, 0, hHole};
Point(3) = {W, 0, 0, hFar};
Point(4) = {W, W, 0, hFar};
Point(5) = {0, W, 0, hFar};
Point(6) = {0, a, 0, hHole};
Line(1) = {2, 3};
Line(2) = {3, 4};
Line(3) = {4, 5};
Line(4) = {5, 6};
Circle(5) = {6, 1, 2};
Curve Loop(1) = {1, 2, 3, 4, 5};
Plane Surface(1) = {1};
Physical Surface("plate") = {1};
Physical Curve("symmetry x") = {1};   // y = 0
Physical Curve("symmetry y") = {4};   // x = 0
Physical Curve("loaded edge") = {2};  // x = W
Physical Curve("hole") = {5};
