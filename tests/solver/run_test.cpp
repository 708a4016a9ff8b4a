#include <string>

#include "program_run.h"

namespace {

using solvertest::dataFile;
using solvertest::readFile;

class WholeRun : public solvertest::ProgramTest {};

// A plate of two elements pulled by 3 on its right edge (edge pressure on one
// element, the equivalent point loads on the other), held in x on the left
// edge, with the top-left node given the lateral contraction it would have
// anyway. Exact solution: ux = 3e-3 x, uy = -7.5e-4 y, SigXX = 3, SIG1 = 3,
// all else zero up to rounding; the stiffness block was checked against an
// independent computation of the element matrix.
TEST_F(WholeRun, ReportAndContourFileOfAPlateInTension)
{
    solvertest::writeFile(path("plate.txt"), dataFile("plate_tension.txt"));
    const auto result = run("plate.txt\n");
    EXPECT_EQ(result.status, 0);
    // The plate is pulled by 3 on each of its two elements' right edges and
    // held in x on the left: the supports pull back 6 in all. The elements
    // hold the exact solution, so the estimate is zero up to rounding.
    EXPECT_EQ(result.console,
              "Enter file name (Cntrl Z to end)\n: Reactions: FX = -6, FY = 2.22045E-15; applied: FX = 6, FY = 0\n"
              "Estimated error: below 0.01 % (energy norm)\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(readFile(path("finite.out")), dataFile("plate_tension.out"));
    EXPECT_EQ(readFile(path("finite.con")), dataFile("plate_tension.con"));
}

TEST_F(WholeRun, UnsolvableModelKeepsTheEchoAndWritesNoResults)
{
    std::string model = dataFile("plate_tension.txt");
    // Drop the support in y: the plate is free to slide.
    model.replace(model.find("6 1 UY 0.0"), 10, "6 1 UX 0.0");
    model.replace(model.find("7 12 UY -1.5e-3"), 15, "7 12 UX 0.0");
    solvertest::writeFile(path("plate.txt"), model);
    const auto result = run("plate.txt\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console,
              "Enter file name (Cntrl Z to end)\n: The stiffness matrix is singular or nearly so: the model is "
              "not restrained enough (too few prescribed displacements).");
    const std::string report = readFile(path("finite.out"));
    EXPECT_NE(report.find(" ***** Stiffness Matrix for Element 1\n"), std::string::npos);
    EXPECT_EQ(report.find("Results"), std::string::npos);
    EXPECT_EQ(readFile(path("finite.con")), "");
}

} // namespace
