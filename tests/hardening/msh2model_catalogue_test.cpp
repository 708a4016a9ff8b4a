// Bad case files and bad command lines given to msh2model. Each must end the
// run with one line on standard error and the documented exit status (1 for
// a fault of the input or the case, 2 for a command line not understood),
// within a time limit and without a signal or a sanitizer report, and must
// leave the model file that an earlier run wrote as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "scratch_directory.h"

namespace {

// Bounds each msh2model run; past it runBounded kills the child, and expectRefused then fails on
// timedOut.
constexpr std::chrono::seconds kTimeLimit{60};
// Written to square.inp before every run and compared with it afterwards, which shows that a
// refused run left the earlier model untouched.
const std::string kEarlier = "a model from an earlier run\n";
// The second line msh2model prints after a usage error. Only the status-2 cases expect it; a
// case-file or input fault (status 1) ends with its one line.
const std::string kTry = "Try 'msh2model --help' for more information.\n";

// A small geometry: a unit square with named sides.
const std::string kGeometry = "Point(1) = {0,0,0,0.5}; Point(2) = {1,0,0,0.5}; Point(3) = {1,1,0,0.5};\n"
                              "Point(4) = {0,1,0,0.5}; Line(1) = {1,2}; Line(2) = {2,3}; Line(3) = {3,4};\n"
                              "Line(4) = {4,1}; Curve Loop(1) = {1,2,3,4}; Plane Surface(1) = {1};\n"
                              "Physical Surface(\"square\") = {1}; Physical Curve(\"left\") = {4};\n"
                              "Physical Curve(\"right\") = {2}; Physical Point(\"corner\") = {3};\n";
const std::string kGood = "material square:2.1e5,0.3\ndisplacement left:UX=0,UY=0\npressure right:-1\n";

// A file that cannot be opened reads as "", so a removed square.inp would not equal kEarlier.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Msh2ModelBadInput : public hardening::ScratchDirectoryTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, before anything is written into dir_.
        ScratchDirectoryTest::SetUp();
        std::ofstream(dir_ / "square.geo", std::ios::binary) << kGeometry;
    }

    // Runs msh2model with the arguments on square.geo into square.inp, which
    // holds an earlier model; the case file text, when given, is case.txt.
    hardening::BoundedRun runWith(std::vector<std::string> arguments)
    {
        // Rewritten before every run, so a case that changed or removed it cannot affect the next
        // case.
        std::ofstream(dir_ / "square.inp", std::ios::binary) << kEarlier;
        // No console input; the run directory is dir_, so relative operands such as square.geo and
        // case.txt are found there.
        return hardening::runBounded(MSH2MODEL_PATH, arguments, "", dir_, kTimeLimit);
    }

    // One check for every refusal: no time-out and no signal, the expected status, nothing on
    // standard output, the exact standard error, and square.inp still holding its earlier text.
    void expectRefused(const hardening::BoundedRun& run, int status, const std::string& errors,
                       const std::string& what)
    {
        EXPECT_FALSE(run.timedOut) << what;
        EXPECT_EQ(run.signal, 0) << what;
        EXPECT_EQ(run.status, status) << what;
        EXPECT_EQ(run.console, "") << what;
        EXPECT_EQ(run.errors, errors) << what;
        EXPECT_EQ(readAll(dir_ / "square.inp"), kEarlier) << what;
        // No temporary file is left beside the model.
        std::size_t files = 0;
        // rfind(prefix, 0) is a starts-with test, so any name beginning with ".square.inp" counts;
        // each match adds 1.
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            files += entry.path().filename().string().rfind(".square.inp", 0) == 0;
        EXPECT_EQ(files, 0u) << what;
    }
};

TEST_F(Msh2ModelBadInput, BadCaseFilesEndWithTheFileAndLine)
{
    // The length is given so that the embedded NUL bytes stay in the string; the expected message
    // shows that the NUL is what makes msh2model refuse the file.
    const std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0 \xff\xfe\n", 15);
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty case file", "", "No material given: name each physical surface with --material GROUP:E,NU."},
        {"binary bytes", binary, "case.txt: not a text file (it holds a NUL byte)"},
        {"unknown option", kGood + "colour 2\n", "case.txt:4: unknown option 'colour'"},
        {"option without value", "material\n", "case.txt:1: option 'material' without a value"},
        {"the case option inside a case file", "case case.txt\n", "case.txt:1: unknown option 'case'"},
        {"unknown group", "material squre:1,0\n",
         "No physical group 'squre' in the mesh; it holds 'corner' (point), 'left' (curve), 'right' (curve), "
         "'square' (surface)."},
        {"pressure on a point", kGood + "pressure corner:1\n",
         "The physical group 'corner' is a point; pressures go on physical curves."},
        {"no restraint", "material square:2.1e5,0.3\npressure right:1\n",
         "The model has no prescribed displacement: it would not be restrained at all (name a curve or point "
         "with --displacement GROUP:UX=0,UY=0)."},
        {"two values for one corner", kGood + "displacement corner:UY=1\ndisplacement right:UY=2\n",
         "The node at (1, 1) has two different prescribed UY, from 'corner' and 'right'."},
        {"number beyond the largest double", "material square:1e999,0.3\n",
         "case.txt:1: expected two numbers E,NU after 'square', not '1e999,0.3'"},
        {"Poisson's ratio of one half and more", "material square:1,0.5e1\n",
         "case.txt:1: Poisson's ratio of 'square' must lie between -1 and 1"},
        {"line of a megabyte", "material square:" + std::string(1 << 20, '9') + ",0.3\n",
         "case.txt:1: expected two numbers E,NU after 'square', not '" + std::string(60, '9') + "...'"},
        {"refinement level out of range", kGood + "refine 99\n",
         "case.txt:4: the refinement level must be a whole number from 0 to 6, not '99'"},
        {"one pressure twice", kGood + "pressure right:-1\n", "case.txt:4: the pressure on 'right' is given twice"},
        {"the confinement lifted by a case file", kGood + "trust-script\n",
         "case.txt:4: option 'trust-script' without a value"},
        {"a limit in a case file", kGood + "memory-limit 100000\n", "case.txt:4: unknown option 'memory-limit'"},
        {"thickness in an axisymmetric analysis", kGood + "analysis axisymmetric\nthickness square:2\n",
         "case.txt:5: an axisymmetric analysis takes no thickness"},
        {"Poisson's ratio one half in plane strain", "analysis plane-strain\nmaterial square:1,0.5\n",
         "case.txt:2: Poisson's ratio of 'square' must be below 0.5 in a plane-strain analysis"},
        {"traction off the boundary", kGood + "traction corner:TX=1\n",
         "The physical group 'corner' is a point; tractions go on physical curves."},
        {"traction of a quadratic form", kGood + "traction right:TN=x*x\n",
         "case.txt:4: invalid value 'x*x' for 'TN' (a number, or a linear function of x and y such as "
         "98100-9810*y)"},
        {"negative density", kGood + "density square:-7850\n",
         "case.txt:4: the density of 'square' must not be negative"},
        {"one temperature twice", kGood + "temperature 10\ntemperature 10\n",
         "case.txt:5: the temperature change is given twice"},
    };
    // case.txt is overwritten for each case. Every expected message is "msh2model: ", the case's
    // text and a newline, with status 1; for the megabyte line the quoted value stops after 60
    // nines and "...".
    for (const auto& c : cases) {
        std::ofstream(dir_ / "case.txt", std::ios::binary) << c.text;
        // Only the case file supplies options, so the empty case file is refused for having no
        // material.
        const auto run = runWith({"--case", "case.txt", "square.geo", "square.inp"});
        expectRefused(run, 1, "msh2model: " + c.message + "\n", c.what);
    }
}

TEST_F(Msh2ModelBadInput, BadCommandLinesAreUsageErrors)
{
    // Each case is a command line alone, with no case file; the expected standard error is the
    // error line followed by kTry, with status 2.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"no operands", {}, "missing INPUT and MODEL"},
        {"a third operand", {"square.geo", "square.inp", "x"}, "unexpected argument 'x'"},
        {"unknown option", {"--force", "square.geo", "square.inp"}, "unknown option '--force'"},
        {"option without its value", {"square.geo", "square.inp", "--material"},
         "option '--material' needs a value (GROUP:E,NU)"},
        {"material without group", {"-m", "2.1e5,0.3", "square.geo", "square.inp"},
         "--material 2.1e5,0.3: expected GROUP:E,NU, not '2.1e5,0.3'"},
        {"negative modulus", {"-m", "square:-1,0.3", "square.geo", "square.inp"},
         "--material square:-1,0.3: Young's modulus of 'square' must be positive"},
        {"displacement in z", {"-d", "left:UZ=0", "square.geo", "square.inp"},
         "--displacement left:UZ=0: unknown direction 'UZ' (UX or UY)"},
        {"load given as displacement", {"-f", "corner:UX=1", "square.geo", "square.inp"},
         "--load corner:UX=1: unknown direction 'UX' (FX or FY)"},
        {"size of nothing", {"-s", "0", "square.geo", "square.inp"},
         "--size 0: the element size must be a positive number, not '0'"},
        {"size not a number", {"--size=fine", "square.geo", "square.inp"},
         "--size fine: the element size must be a positive number, not 'fine'"},
        {"flag with a value", {"--help=yes"}, "option '--help' takes no value"},
        {"one load twice", {"-f", "corner:FX=1", "-f", "corner:FY=1", "square.geo", "square.inp"},
         "--load corner:FY=1: the load on 'corner' is given twice"},
        {"memory limit not a number", {"--memory-limit", "4G", "square.geo", "square.inp"},
         "--memory-limit 4G: the limit must be a whole number from 1 to 1048576 (MiB)"},
        {"confinement lifted with a value", {"--trust-script=yes", "square.geo", "square.inp"},
         "option '--trust-script' takes no value"},
        {"unknown analysis kind", {"-a", "plane", "square.geo", "square.inp"},
         "--analysis plane: unknown analysis kind 'plane' (plane-stress, plane-strain or axisymmetric)"},
        {"thickness of nothing", {"-t", "square:0", "square.geo", "square.inp"},
         "--thickness square:0: the thickness of 'square' must be positive"},
        {"rotation about a point of an axisymmetric model",
         {"--rotation", "10,1,0", "-a", "axisymmetric", "square.geo", "square.inp"},
         "--analysis axisymmetric: an axisymmetric analysis rotates about its axis: the rotation takes no point"},
        {"one traction twice", {"--traction", "right:TX=1", "--traction", "right:TN=1", "square.geo", "square.inp"},
         "--traction right:TN=1: the traction on 'right' is given twice"},
        {"acceleration of one component", {"--acceleration", "9.81", "square.geo", "square.inp"},
         "--acceleration 9.81: expected AX,AY, two numbers, not '9.81'"},
        {"accuracy of a negative percentage", {"--accuracy", "-1%", "square.geo", "square.inp"},
         "--accuracy -1%: the target must be a percentage above 0 and below 100, such as 1%"},
        {"accuracy in words", {"--accuracy", "fine", "square.geo", "square.inp"},
         "--accuracy fine: the target must be a percentage above 0 and below 100, such as 1%"},
        {"no steps", {"--accuracy", "1%", "--max-steps", "0", "square.geo", "square.inp"},
         "--max-steps 0: the limit must be a whole number from 1 to 100"},
        {"equations limit in thousands", {"--accuracy", "1%", "--max-equations", "10k", "square.geo", "square.inp"},
         "--max-equations 10k: the limit must be a whole number from 1 to 100000000"},
        {"an adaptive limit without a target", {"--max-equations", "1000", "square.geo", "square.inp"},
         "--max-equations is an option of --accuracy"},
    };
    // "no operands" runs with only the program name as argv[0].
    for (const auto& c : cases) {
        const auto run = runWith(c.arguments);
        expectRefused(run, 2, "msh2model: " + c.error + "\n" + kTry, c.what);
    }
}

TEST_F(Msh2ModelBadInput, InputsThatAreNoMeshOrGeometryAreRefused)
{
    // Inputs that are no mesh or geometry: a folder, control bytes ahead of a $Nodes marker, an
    // empty geometry file, a named pipe and /dev/zero.
    std::filesystem::create_directory(dir_ / "folder");
    std::ofstream(dir_ / "noise.msh", std::ios::binary) << std::string("\x01\x02\x03 $Nodes\n-1\n", 13);
    std::ofstream(dir_ / "empty.geo", std::ios::binary) << "";
    // A named pipe that nothing writes: the expected message shows msh2model refuses it as not a
    // regular file, and the time limit bounds the run if reading it waited. ASSERT stops the test
    // if the pipe cannot be made.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string input;
        // Only the start of the message is fixed; for noise.msh it is fixed only up to "Reading
        // noise.msh: ".
        std::string start; // of the one-line message
    } cases[] = {
        {"a missing file", "missing.msh", "msh2model: Cannot read missing.msh."},
        {"a folder", "folder", "msh2model: Cannot read folder: it is a folder."},
        {"noise named .msh", "noise.msh", "msh2model: Reading noise.msh: "},
        {"an empty geometry", "empty.geo", "msh2model: empty.geo holds neither a surface mesh nor a surface to mesh."},
        {"a named pipe, which nothing writes", "pipe", "msh2model: Cannot read pipe: it is not a regular file."},
        {"a device", "/dev/zero", "msh2model: Cannot read /dev/zero: it is not a regular file."},
    };
    for (const auto& c : cases) {
        // A valid material and restraint are given on the command line, so the only fault is the
        // input file.
        const auto run = runWith({"-m", "square:1,0", "-d", "left:UX=0", c.input, "square.inp"});
        // rfind(start, 0) == 0 holds only when standard error begins with the expected start.
        EXPECT_EQ(run.errors.rfind(c.start, 0), 0u) << c.what << ": " << run.errors;
        // Passing run.errors as the expected text leaves the message to the prefix check before
        // this call and the line count after it, while every other part of the refusal is still
        // checked.
        expectRefused(run, 1, run.errors, c.what);
        // Exactly one newline in standard error means a one-line message.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.what << ": " << run.errors;
    }
}

// Meshes that crash Gmsh 4.8 or that it would misread, made from the
// converter's stored quarter ring (tests/msh2model/data) by one change each,
// and a geometry of a very large mesh: each ends with one line, status 1,
// within the time limit and without a signal.
TEST_F(Msh2ModelBadInput, DamagedMeshesAndRunawayGeometriesEndWithOneLine)
{
    // The .msh files and popup.geo are fixtures copied into dir_ below; forever.geo is written
    // there.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"an element's node tag of -99999999999", {"-m", "inner ring:1,0.3", "crash_element_node_tag.msh", "square.inp"},
         "Gmsh failed reading crash_element_node_tag.msh (it crashed); the file may be damaged"},
        {"a physical group of dimension 7", {"-m", "inner ring:1,0.3", "crash_physical_dimension.msh", "square.inp"},
         "Gmsh failed reading crash_physical_dimension.msh (it crashed); the file may be damaged"},
        {"a block of 999999999 elements", {"-m", "inner ring:1,0.3", "element_count.msh", "square.inp"},
         "Reading element_count.msh: the $Elements section's blocks hold more than the 53 elements it declares."},
        {"an element line printed twice", {"-m", "inner ring:1,0.3", "duplicated_element.msh", "square.inp"},
         "Reading duplicated_element.msh: the $Elements section holds more than the 53 elements it declares."},
        {"node data of -9 components", {"-m", "inner ring:1,0.3", "node_data_components.msh", "square.inp"},
         "Reading node_data_components.msh: the $NodeData section declares -9 components (1 to 9 are possible)."},
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's builds run Gmsh without a memory limit.
        {"elements of 1e-6 on a unit square", {"-m", "square:1,0", "--memory-limit", "1024", "popup.geo", "square.inp"},
         "Gmsh reached the memory limit of 1024 MiB on popup.geo (--memory-limit raises it)"},
        {"--size 1e-9", {"-m", "square:1,0", "--size", "1e-9", "square.geo", "square.inp"},
         "Gmsh reached the memory limit of 4096 MiB on square.geo (--memory-limit raises it)"},
#endif
        {"a script that runs for ever",
         {"-m", "square:1,0", "--time-limit", "1", "forever.geo", "square.inp"},
         "Gmsh reached the limit of 1 s of processor time on forever.geo (--time-limit raises it)"},
    };
    // Copies every fixture file into dir_ so that the operands of these cases are found in the run
    // directory.
    for (const auto& name : std::filesystem::directory_iterator(MSH2MODEL_FIXTURES))
        std::filesystem::copy_file(name.path(), dir_ / name.path().filename());
    // A loop of 1e15 iterations. With --time-limit 1 the expected message reports the limit of 1 s
    // of processor time, well within the 60 s wall-clock bound.
    std::ofstream(dir_ / "forever.geo", std::ios::binary) << "For i In {1:1e15}\nx = i;\nEndFor\n";
    for (const auto& c : cases) {
        // runWith restores square.inp to kEarlier before each case.
        const auto run = runWith(c.arguments);
        // The question Gmsh would ask goes nowhere; nothing waits on input.
        expectRefused(run, 1, "msh2model: " + c.message + "\n", c.what);
    }
}

} // namespace
