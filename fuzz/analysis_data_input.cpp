#include "analysis_data_input.h"

#include <sstream>
#include <string>

#include "fatal.h"
#include "feModel.h"
#include "feSystem.h"

namespace fuzzinput {

namespace {

// Two elements side by side, on the right of the axis (so that an
// axisymmetric kind takes it), held on the left, with a point load and an
// edge pressure. Nodes 10-11-12 form the right edge, 1-8-7 the left one.
const char* const kModel = "Two elements for the analysis data\n"
                           " 13 2 2 1\n"
                           "1 2.1e5 0.3 0.0  0 0 0 0 0 0 0 0 0\n"
                           "2 7.0e4 0.25 0.0  0 0 0 0 0 0 0 0 0\n"
                           "1 1  1 2 3 4 5 6 7 8\n"
                           "2 2  3 9 10 11 12 13 5 4\n"
                           "1 0.0 0.0\n2 0.5 0.0\n3 1.0 0.0\n4 1.0 0.5\n5 1.0 1.0\n6 0.5 1.0\n"
                           "7 0.0 1.0\n8 0.0 0.5\n9 1.5 0.0\n10 2.0 0.0\n11 2.0 0.5\n12 2.0 1.0\n"
                           "13 1.5 1.0\n"
                           "4 1 1\n"
                           "1 1 UX 0.0\n2 1 UY 0.0\n3 7 UX 0.0\n4 8 UX 0.0\n"
                           "1 12 FY -10.0\n"
                           "1 10 11 12 2.5\n"
                           "*ANALYSIS-DATA 1\n";

} // namespace

void runAnalysisData(const std::uint8_t* data, std::size_t size)
{
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(kModel + std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream console;
    std::ostringstream report;
    std::ostringstream contour;
    feModel model;
    try {
        model.read(in, console);
        model.printInput(report);
        feSystem system;
        system.analyze(model, report);
        model.printResults(report);
        model.writeContourFile(contour);
    } catch (const fatal::Error&) {
        // A fatal message is an ordinary outcome of a faulty section.
        return;
    }
    // The results that were written are numbers.
    const std::string text = contour.str();
    for (const char* bad : {"nan", "inf"})
        if (text.find(bad) != std::string::npos)
            __builtin_trap();
}

} // namespace fuzzinput
