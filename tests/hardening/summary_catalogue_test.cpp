// Summary files (varnoki --summary FILE) that cannot be written: each ends
// the run with one message and status 1 once the report and the contour
// file are complete, and leaves neither a partial summary nor its
// temporary file; a run that stops on a fault leaves no summary that passes
// for its own.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bounded_run.h"
#include "model_text.h"
#include "scratch_directory.h"

namespace {

constexpr std::chrono::seconds kTimeLimit{60};

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BadSummaryPaths : public hardening::ScratchDirectoryTest {};

TEST_F(BadSummaryPaths, EndTheRunWithOneMessageAndTheResultsWhole)
{
    std::ofstream(dir_ / "model.txt", std::ios::binary) << hardening::ModelSections().text();
    std::filesystem::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        {"a folder", "folder", "Cannot create folder: it is a folder."},
        {"a folder, with a slash", "folder/", "Cannot create folder/: it is a folder."},
        {"a path through a missing folder", "nowhere/run.json", "Cannot create nowhere/run.json."},
        {"a folder where no file can be made", "/proc/run.json", "Cannot create /proc/run.json."},
        {"a named pipe", "pipe", "Cannot create pipe: it is not a regular file."},
    };
    for (const auto& c : cases) {
        for (const char* name : {"finite.out", "finite.con"})
            std::filesystem::remove(dir_ / name);
        const auto run = hardening::runBounded(VARNOKI_PATH, {"-q", "--summary", c.path, "model.txt"}, "", dir_,
                                               kTimeLimit);
        EXPECT_FALSE(run.timedOut) << c.what;
        EXPECT_EQ(run.signal, 0) << c.what;
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.console, c.message) << c.what;
        EXPECT_EQ(run.errors, "") << c.what;
        EXPECT_NE(readAll(dir_ / "finite.out").find(" ***** End of results ***** \n"), std::string::npos) << c.what;
        EXPECT_FALSE(readAll(dir_ / "finite.con").empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir_ / (c.path + ".part"))) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe"));
}

// An earlier summary under the name goes when the run starts: a model that
// stops the run leaves none.
TEST_F(BadSummaryPaths, AStoppedRunLeavesNoSummary)
{
    hardening::ModelSections faulty;
    faulty.nodes.replace(0, 1, "2");
    std::ofstream(dir_ / "model.txt", std::ios::binary) << faulty.text();
    std::ofstream(dir_ / "run.json", std::ios::binary) << "{\"from\": \"an earlier run\"}\n";
    const auto run = hardening::runBounded(VARNOKI_PATH, {"--summary", "run.json", "model.txt"}, "", dir_,
                                           kTimeLimit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "Error in node numbering");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "run.json"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "run.json.part"));
}

} // namespace
