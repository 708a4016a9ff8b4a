// A gravity dam of plane strain, 40 high and 32 wide at its base: the
// upstream face vertical at x = 0, the crest at (0, 40) (the case in
// dam.case: its own weight and water up to the crest). Away from the base,
// Levy's stresses of a wedge: SIGXX = -9810 d at depth d = 40 - y, SIGYY and
// SIGXY linear in x and d.
H = 40;
B = 32;
h = 2;
Point(1) = {0, 0, 0, h};
Point(2) = {B, 0, 0, h};
Point(3) = {0, H, 0, h};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 1};
Curve Loop(1) = {1, 2, 3};
Plane Surface(1) = {1};
Physical Surface("dam") = {1};
Physical Curve("base") = {1};
Physical Curve("downstream face") = {2};
Physical Curve("upstream face") = {3};
