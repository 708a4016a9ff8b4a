// An L-shaped bracket of unit thickness with a fillet in its inner corner:
// the upright 2 wide and 10 high is clamped along its top, the arm 2 deep
// reaches to x = 10 and carries a pressure on its upper face from x = 6 to
// x = 10 (the case in bracket.case). The line y = 6 across the upright is a
// section through which the whole load must pass.
t = 2;     // width of the upright and depth of the arm
L = 10;
r = 1;     // fillet radius
h = 0.4;
hFillet = 0.15;
Point(1) = {0, 0, 0, h};
Point(2) = {L, 0, 0, h};
Point(3) = {L, t, 0, h};
Point(4) = {6, t, 0, h};
Point(5) = {t + r, t, 0, hFillet};
Point(6) = {t + r, t + r, 0, h};      // centre of the fillet
Point(7) = {t, t + r, 0, hFillet};
Point(8) = {t, 6, 0, h};
Point(9) = {t, L, 0, h};
Point(10) = {0, L, 0, h};
Point(11) = {0, 6, 0, h};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 5};
Circle(5) = {5, 6, 7};
Line(6) = {7, 8};
Line(7) = {8, 9};
Line(8) = {9, 10};
Line(9) = {10, 11};
Line(10) = {11, 1};
Line(11) = {11, 8};
Curve Loop(1) = {1, 2, 3, 4, 5, 6, -11, 10};
Plane Surface(1) = {1};
Curve Loop(2) = {11, 7, 8, 9};
Plane Surface(2) = {2};
Physical Surface("bracket") = {1, 2};
Physical Curve("clamped top") = {8};
Physical Curve("loaded face") = {3};
Physical Curve("fillet") = {5};
Physical Curve("section") = {11};
Physical Point("arm tip") = {2};
