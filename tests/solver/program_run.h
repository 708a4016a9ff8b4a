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

inline std::string dataFile(const std::string& name)
{
    return readFile(std::filesystem::path(SOLVER_TEST_DATA) / name);
}

class ProgramTest : public testsupport::ConsoleProgramTest {
protected:
    ProgramTest() : ConsoleProgramTest(VARNOKI_PATH) {}
};

} // namespace solvertest
