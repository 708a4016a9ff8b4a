// Writes holed_rectangle.step, a CAD file for the tests: a rectangle 2 x 1
// with a hole of radius 0.2 at its centre (run by regenerate.sh).
SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 2, 1};
Disk(2) = {1, 0.5, 0, 0.2};
BooleanDifference(3) = { Surface{1}; Delete; }{ Surface{2}; Delete; };
Save "holed_rectangle.step";
