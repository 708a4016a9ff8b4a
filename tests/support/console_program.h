#pragma once
// Runs a built console program of the toolset in a fresh temporary
// directory with a given console input, and reads back what it wrote.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int status = -1;
    std::string console; // standard output
    std::string errors;  // standard error
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class ConsoleProgramTest : public ::testing::Test {
protected:
    explicit ConsoleProgramTest(std::string program) : program_(std::move(program)) {}

    void SetUp() override
    {
        const std::string stem = std::filesystem::path(program_).filename().string();
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_test_XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    // The console files live one level up so that the run directory holds
    // only what the program and the test put there. `environment` holds
    // "NAME=value" entries set for the program alone.
    ProgramRun run(const std::string& consoleInput, const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& environment = {})
    {
        const auto in = dir_.string() + ".in";
        const auto out = dir_.string() + ".out";
        const auto err = dir_.string() + ".err";
        writeFile(in, consoleInput);
        std::string command = "cd " + quoted(dir_.string()) + " && " + shellSetup;
        for (const std::string& entry : environment) {
            const auto equals = entry.find('=');
            command += entry.substr(0, equals) + "=" + quoted(entry.substr(equals + 1)) + " ";
        }
        command += quoted(program_);
        for (const std::string& argument : arguments)
            command += " " + quoted(argument);
        command += " < " + quoted(in) + " > " + quoted(out) + " 2> " + quoted(err);
        const int raw = std::system(command.c_str());
        ProgramRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.console = readFile(out);
        result.errors = readFile(err);
        std::filesystem::remove(in);
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return result;
    }

    std::filesystem::path dir_;
    // Shell commands run before the program, ending with "; " (for example
    // "ulimit -v 400000; " to limit its memory).
    std::string shellSetup;

private:
    // A word for the shell, whatever it holds.
    static std::string quoted(const std::string& text)
    {
        std::string q = "'";
        for (char c : text)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    std::string program_;
};

} // namespace testsupport
