// Fatal stops at each stage of a varnoki run. Whatever the stage, the report
// afterwards is exactly what the run had written up to the stop (the same
// text as an analysis in memory writes before the same fault), ends with a
// complete line, and neither it nor the contour file holds a value that is
// not a finite number. Overflow is told as overflow.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "console_program.h"
#include "fatal.h"
#include "feModel.h"
#include "feResults.h"
#include "feSystem.h"
#include "model_text.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using hardening::ModelSections;
using testsupport::readFile;
const auto changed = &ModelSections::changed;

constexpr std::chrono::seconds kTimeLimit{60};

// Every DOF of the one element prescribed, ux = 1e10 x: no equation is
// left, and with E = 1e300 the strains give stresses beyond the largest double.
std::string everyDofPrescribed()
{
    const double x[8] = {0.0, 0.5, 1.0, 1.0, 1.0, 0.5, 0.0, 0.0};
    std::string records;
    for (int n = 0; n < 8; ++n) {
        records += std::to_string(2 * n + 1) + " " + std::to_string(n + 1) + " UX " + std::to_string(1e10 * x[n]) +
                   "\n" + std::to_string(2 * n + 2) + " " + std::to_string(n + 1) + " UY 0\n";
    }
    records.pop_back();
    return records;
}

// The report an analysis in memory writes for the model, up to its fault or
// to the end; the message of the fault.
struct InMemory {
    std::string report;
    std::string fault;
};

InMemory inMemory(const std::string& text)
{
    fatal::ScopedThrowingHandler throwing;
    InMemory run;
    std::istringstream in(text);
    std::ostringstream report;
    feModel model;
    feSystem system;
    try {
        model.read(in);
        model.printInput(report);
        system.analyze(model, report);
        printResults(report, recoverResults(model));
    } catch (const fatal::Error& e) {
        run.fault = e.message;
    }
    run.report = report.str();
    return run;
}

bool holdsNonFinite(const std::string& text)
{
    static const std::regex word("(^|[^A-Za-z])(inf|nan)([^A-Za-z]|$)", std::regex::icase);
    return std::regex_search(text, word);
}

struct Stop {
    const char* stage;
    std::string model;
    std::string message;
    // Something the run meets on the way out: an output file that cannot take its text.
    const char* fullFile = nullptr;
};

std::vector<Stop> stops()
{
    const std::string overflowLoad =
        "The load vector overflows: the loads, or the prescribed displacements times the stiffness, are too "
        "large to be finite numbers.";
    return {
        {"reader", changed([](auto& s) { s.elements = "1 1  1 2 3 4 5 6 7 9"; }).text(), "Too large a node id."},
        {"element stiffness",
         changed([](auto& s) { s.materials = "1 1.7e308 0.3 0.0  0 0 0 0 0 0 0 0 0"; }).text(),
         "Material 1 is too stiff: the stiffness matrix of element 1 overflows (its entries are too large to be "
         "finite numbers)."},
        {"load vector (E = 1e300, prescribed 1e12)",
         changed([](auto& s) {
             s.materials = "1 1e300 0.3 0.0  0 0 0 0 0 0 0 0 0";
             s.essentials = "1 1 UX 1e12\n2 1 UY 0.0\n3 7 UX 0.0";
         }).text(),
         overflowLoad},
        {"load vector (point loads)", changed([](auto& s) { s.points = "1 3 FX 1e308\n2 3 FX 1e308"; }).text(),
         overflowLoad},
        {"load vector (edge pressure on a long edge)",
         changed([](auto& s) {
             s.nodes = "1 0 0\n2 5e9 0\n3 1e10 0\n4 1e10 5e9\n5 1e10 1e10\n6 5e9 1e10\n7 0 1e10\n8 0 5e9";
             s.naturals = "1 3 4 5 -1e300";
         }).text(),
         overflowLoad},
        {"solve (singular)",
         changed([](auto& s) {
             s.bcCounts = "0 2 1";
             s.essentials = "";
         }).text(),
         "The stiffness matrix is singular or nearly so: the model is not restrained enough (too few prescribed "
         "displacements)."},
        {"solve (overflow)",
         changed([](auto& s) {
             s.materials = "1 1e-300 0.3 0.0  0 0 0 0 0 0 0 0 0";
             s.points = "1 3 FX 1e10\n2 5 FX 1e10";
         }).text(),
         "The solution overflows: the displacements are too large to be finite numbers."},
        {"results",
         changed([](auto& s) {
             s.materials = "1 1e300 0.3 0.0  0 0 0 0 0 0 0 0 0";
             s.bcCounts = "16 0 0";
             s.essentials = everyDofPrescribed();
             s.points = "";
             s.naturals = "";
         }).text(),
         "The results at node 1 are too large to be written: they are not finite numbers."},
        {"contour file", ModelSections().text(), "Cannot write finite.con.", "finite.con"},
    };
}

class FatalStops : public hardening::ScratchDirectoryTest {
protected:
    // Runs varnoki on the model in an emptied directory; `prepare` may put
    // something in the way first.
    hardening::BoundedRun runOn(const std::string& model, const std::vector<std::string>& arguments,
                                const std::function<void()>& prepare = [] {})
    {
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove_all(entry.path());
        std::ofstream(dir_ / "model.txt", std::ios::binary) << model;
        prepare();
        return hardening::runBounded(VARNOKI_PATH, arguments, "", dir_, kTimeLimit);
    }
};

TEST_F(FatalStops, ReportIsWhatWasWrittenUpToTheStopInCompleteLines)
{
    const bool haveFull = fs::exists("/dev/full");
    for (const Stop& stop : stops()) {
        if (stop.fullFile && !haveFull)
            continue;
        const auto run = runOn(stop.model, {"model.txt"}, [&] {
            if (stop.fullFile)
                fs::create_symlink("/dev/full", dir_ / stop.fullFile);
        });
        EXPECT_FALSE(run.timedOut) << stop.stage;
        EXPECT_EQ(run.signal, 0) << stop.stage;
        EXPECT_EQ(run.status, 1) << stop.stage;
        EXPECT_EQ(run.console, stop.message) << stop.stage;

        const InMemory expected = inMemory(stop.model);
        if (!stop.fullFile) {
            EXPECT_EQ(expected.fault, stop.message) << stop.stage;
        }
        const std::string report = readFile(dir_ / "finite.out");
        EXPECT_EQ(report, expected.report) << stop.stage;
        EXPECT_TRUE(report.empty() || report.back() == '\n') << stop.stage;
        EXPECT_FALSE(holdsNonFinite(report)) << stop.stage;
        if (!stop.fullFile) {
            EXPECT_EQ(readFile(dir_ / "finite.con"), "") << stop.stage;
        }
    }
}

// With --vtu the VTU file is written last and whole: a stop before it, or
// while writing it, leaves none, and no temporary file either.
TEST_F(FatalStops, NoVtuFileIsLeftByAStop)
{
    const std::string stale = "left from an earlier run\n";
    for (const Stop& stop : stops()) {
        if (stop.fullFile)
            continue;
        const auto run =
            runOn(stop.model, {"--vtu", "model.txt"}, [&] { std::ofstream(dir_ / "finite.vtu") << stale; });
        EXPECT_EQ(run.status, 1) << stop.stage;
        EXPECT_EQ(run.console, stop.message) << stop.stage;
        EXPECT_FALSE(fs::exists(dir_ / "finite.vtu")) << stop.stage;
        EXPECT_FALSE(fs::exists(dir_ / "finite.vtu.part")) << stop.stage;
    }
    if (!fs::exists("/dev/full"))
        return;
    // The VTU file itself cannot be written: the report and contour file are
    // complete, the VTU file is not there.
    const auto run = runOn(ModelSections().text(), {"--vtu", "model.txt"},
                           [&] { fs::create_symlink("/dev/full", dir_ / "finite.vtu.part"); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "Cannot write finite.vtu.");
    EXPECT_EQ(readFile(dir_ / "finite.out"), inMemory(ModelSections().text()).report);
    EXPECT_FALSE(fs::exists(dir_ / "finite.vtu"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "finite.vtu.part")));
}

} // namespace
