#include <gtest/gtest.h>

#include <sstream>

#include "fatal.h"
#include "feEcho.h"
#include "feModel.h"
#include "feSystem.h"
#include "modelgen.h"
#include "program_run.h"

namespace {

TEST(InputEcho, MatchesTheStoredReportOfAModelWithEverySection)
{
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(solvertest::dataFile("two_elements.txt"));
    feModel model;
    model.read(in);
    std::ostringstream report;
    model.printInput(report);
    EXPECT_EQ(report.str(), solvertest::dataFile("two_elements.echo"));
}

// The echo opens the report and the text held meanwhile follows it, whether
// the echo is formatted on a thread of its own or on the caller's, and
// whether the run goes on or a fatal stop ends it.
TEST(InputEcho, OpensTheReportBeforeTheHeldTextWhereverItIsFormatted)
{
    fatal::ScopedThrowingHandler throwing;
    std::istringstream in(solvertest::dataFile("two_elements.txt"));
    feModel model;
    model.read(in);
    std::ostringstream plain;
    model.printInput(plain);
    const std::string held = " ***** Stiffness Matrix for Element 1\n";
    for (const bool started : {false, true}) {
        for (const bool stopped : {false, true}) {
            std::ostringstream report;
            {
                feEcho echo(model, report);
                if (started)
                    echo.start();
                echo.held() << held;
                if (stopped) {
                    EXPECT_THROW(fatal::fail("stop"), fatal::Error);
                } else {
                    echo.finish();
                    echo.held() << "later\n";
                    echo.finish();
                }
            }
            EXPECT_EQ(report.str(), plain.str() + held + (stopped ? "" : "later\n"))
                << "started " << started << ", stopped " << stopped;
        }
    }
}

// A sparse model of more elements than the assembly counts between its
// offers of a core: the report is the same to the byte as with the echo
// written before the analysis.
TEST(InputEcho, AnalysisWithTheEchoBesideWritesTheSameReport)
{
    fatal::ScopedThrowingHandler throwing;
    const std::string text = modelgen::toText(modelgen::cantilever(120, 40, 120.0, 40.0, 2.1e5, 0.3, 1.0));
    auto report = [&text](bool beside) {
        std::istringstream in(text);
        feModel model;
        model.read(in);
        feSystem system(feSolverKind::Sparse);
        system.prepare(model);
        std::ostringstream out;
        if (beside) {
            feEcho echo(model, out);
            system.assemble(model, echo);
            system.solve(model, echo);
        } else {
            model.printInput(out);
            system.analyze(model, out);
        }
        return out.str();
    };
    const std::string expected = report(false);
    EXPECT_NE(expected.find(" ***** Stiffness Matrix for Element 1\n"), std::string::npos);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(report(true), expected) << run;
}

} // namespace
