#pragma once
// Runs the built varnoki in a fresh temporary directory with a given console
// input, and reads back what it wrote.

#include <filesystem>
#include <string>

#include "console_program.h"

namespace solvertest {

using testsupport::ProgramRun;
using testsupport::readFile;
using testsupport::writeFile;

// The console of a run without the lines that end a solved run, the
// equilibrium line ("Reactions: ...", see feReactions.h) and the error
// estimate's ("Estimated error: ...", see feErrorEstimate.h), for the tests
// of everything else; their own tests check the lines.
inline std::string withoutEquilibriumLine(const std::string& console)
{
    const auto start = console.rfind("Reactions: ");
    if (start == std::string::npos || console.back() != '\n')
        return console;
    const auto end = console.find('\n', start) + 1;
    if (end != console.size() &&
        (console.compare(end, 17, "Estimated error: ") != 0 || console.find('\n', end) + 1 != console.size()))
        return console;
    return console.substr(0, start);
}

inline std::string dataFile(const std::string& name)
{
    return readFile(std::filesystem::path(SOLVER_TEST_DATA) / name);
}

class ProgramTest : public testsupport::ConsoleProgramTest {
protected:
    ProgramTest() : ConsoleProgramTest(VARNOKI_PATH) {}
};

} // namespace solvertest
