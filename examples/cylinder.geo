// Quarter of a thick-walled cylinder, radii 1 and 2, under internal
// pressure (the case in cylinder.case: pressure 1 on the bore).
// Lame, plane stress: hoop stress 5/3 at the bore, 2/3 outside.
a = 1;
b = 2;
h = 0.2;
Point(1) = {0, 0, 0, h};
Point(2) = {a, 0, 0, h};
Point(3) = {b, 0, 0, h};
Point(4) = {0, b, 0, h};
Point(5) = {0, a, 0, h};
Line(1) = {2, 3};
Circle(2) = {3, 1, 4};
Line(3) = {4, 5};
// The bore is drawn from the x axis to the y axis, against the way the
// boundary runs around the surface: the pressure's direction does not
// depend on it.
Circle(4) = {2, 1, 5};
Curve Loop(1) = {1, 2, 3, -4};
Plane Surface(1) = {1};
Physical Surface("wall") = {1};
Physical Curve("x axis") = {1};
Physical Curve("y axis") = {3};
Physical Curve("bore") = {4};
Physical Curve("outside") = {2};
