#include <gtest/gtest.h>

#include <sstream>

#include "fatal.h"
#include "feModel.h"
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

} // namespace
