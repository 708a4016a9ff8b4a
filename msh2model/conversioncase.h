#pragma once
// What a conversion is asked to do: the meaning given to the physical groups
// of a mesh (materials, prescribed displacements, pressures, tractions,
// point loads), the analysis (its kind, thickness, body and thermal loads)
// and how finely a geometry is meshed.
//
// The same options come from the command line and from a case file, which
// holds one option a line:
//
//   # the plate with a hole
//   material plate:2.1e5,0.3
//   --displacement left:UX=0
//   pressure right:-1
//
// A line is an option's long name (with or without its two dashes), white
// space, then its value up to the end of the line; blank lines and lines
// starting with '#' are skipped. A value names its group before the last
// colon, so a group name may hold blanks and colons of its own.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "modelfile.h"

namespace msh2model {

struct MaterialOption {
    std::string group; // a physical surface
    double E = 0.0;
    double nu = 0.0;
};

// A prescribed displacement (UX, UY) of a physical curve or point, or a
// point load (FX, FY) on a physical point: either component or both.
struct DirectionalOption {
    std::string group;
    bool hasX = false, hasY = false;
    double x = 0.0, y = 0.0;
};

struct PressureOption {
    std::string group; // a physical curve
    double pressure = 0.0; // positive pushes into the material
};

// A value of a physical surface: its thickness, density or expansion.
struct SurfaceValueOption {
    std::string group;
    double value = 0.0;
};

// A value that varies linearly over the plane: a + b x + c y.
struct LinearValue {
    double a = 0.0, b = 0.0, c = 0.0;
    double at(double x, double y) const { return a + b * x + c * y; }
};

// A traction on a physical curve: x and y components (TX, TY) or normal and
// tangential ones (TN, TT), each a linear function of the position, taken
// at each node of the curve's edges.
struct TractionOption {
    std::string group;
    bool normalTangential = false;
    std::array<LinearValue, 2> components; // TX, TY or TN, TT; a missing one is 0
};

struct RotationOption {
    double omega = 0.0;
    double x0 = 0.0, y0 = 0.0; // the point the axis goes through (plane kinds)
};

struct Case {
    std::vector<MaterialOption> materials;
    std::vector<DirectionalOption> displacements;
    std::vector<PressureOption> pressures;
    std::vector<TractionOption> tractions;
    std::vector<DirectionalOption> loads;
    std::optional<modelfile::AnalysisKind> kind; // unset: plane stress
    std::vector<SurfaceValueOption> thicknesses, densities, expansions;
    std::optional<std::array<double, 2>> acceleration;
    std::optional<RotationOption> rotation;
    std::optional<LinearValue> temperature; // change at each node; uniform without B and C
    double meshSize = 0.0; // largest element size for a geometry; 0: the geometry's own sizes
    int refineLevel = 0;   // times every element is split in four after meshing
};

// The largest refinement level: each level multiplies the element count by four.
constexpr int kMaxRefineLevel = 6;

// The options a case file may hold (long names), in the order of the help text.
const std::vector<std::string>& caseOptionNames();

// Adds one option and its value to the case. Returns what is wrong with it,
// one line, or an empty text when the option is understood.
std::string addOption(Case& target, const std::string& name, const std::string& value);

// A case file that cannot be understood: "FILE:LINE: what is wrong".
struct CaseFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds the options of a case file's text, read from the file `fileName`
// (for the messages); throws CaseFileError on the first line it cannot use.
void readCaseText(Case& target, const std::string& text, const std::string& fileName);

} // namespace msh2model
