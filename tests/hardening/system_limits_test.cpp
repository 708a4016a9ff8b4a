// varnoki and talmerion at the limits the system sets a run: a disk that
// fills up (shown by a file-size limit, which refuses a write part of the
// way as a full disk does), another run writing in the same folder, and an
// address space too small for the model (ulimit -v). Each ends with one
// message and status 1, in seconds, and leaves its files ending after a
// complete line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "console_program.h"
#include "modelgen.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

constexpr std::chrono::seconds kTimeLimit{60};

class SystemLimits : public hardening::ScratchDirectoryTest {
protected:
    void SetUp() override
    {
        ScratchDirectoryTest::SetUp();
        std::ofstream(dir_ / "model.txt", std::ios::binary)
            << modelgen::toText(modelgen::cantilever(40, 4, 10.0, 1.0, 2.1e5, 0.3, 1.0));
    }

    hardening::BoundedRun run(const char* program, const std::vector<std::string>& arguments,
                              const hardening::SystemLimits& limits = {},
                              std::chrono::milliseconds timeLimit = kTimeLimit)
    {
        return hardening::runBounded(program, arguments, "", dir_, timeLimit, limits);
    }
};

// Holds the advisory lock another run takes on its output folder.
class FolderHeld {
public:
    explicit FolderHeld(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderHeld()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

bool endsWithCompleteLine(const std::string& text)
{
    return text.empty() || text.back() == '\n';
}

// A full disk part of the way through the files: each file that did not fit
// is cut back to its last complete line (a beginning of the whole file),
// and the message names every one of them.
TEST_F(SystemLimits, AFullDiskLeavesWholeLinesAndNamesEveryFileCut)
{
    struct Program {
        const char* path;
        const char* contour;
    };
    for (const Program program : {Program{VARNOKI_PATH, "finite.con"}, Program{TALMERION_PATH, "MeshData.con"}}) {
        const auto whole = run(program.path, {"model.txt"});
        ASSERT_EQ(whole.status, 0) << program.path << whole.console;
        const std::string report = readFile(dir_ / "finite.out");
        const std::string contour = readFile(dir_ / program.contour);
        const std::size_t smaller = std::min(report.size(), contour.size());
        const std::size_t larger = std::max(report.size(), contour.size());
        ASSERT_LT(smaller + 100, larger) << program.path;
        const std::string largerName = report.size() > contour.size() ? "finite.out" : program.contour;

        const struct {
            std::uint64_t limit;
            std::string message;
        } cases[] = {
            {larger + 1, ""},
            {(smaller + larger) / 2, "Cannot write " + largerName + "."},
            {smaller / 2, std::string("Cannot write finite.out and ") + program.contour + "."},
        };
        for (const auto& c : cases) {
            for (const char* name : {"finite.out", program.contour})
                fs::remove(dir_ / name);
            const auto cut = run(program.path, {"model.txt"}, {c.limit, 0});
            EXPECT_EQ(cut.signal, 0) << program.path << " " << c.limit;
            EXPECT_EQ(cut.status, c.message.empty() ? 0 : 1) << program.path << " " << c.limit;
            EXPECT_EQ(cut.console, c.message.empty() ? whole.console : c.message) << program.path << " " << c.limit;
            for (const auto& [name, text] : {std::pair<std::string, std::string>{"finite.out", report},
                                             std::pair<std::string, std::string>{program.contour, contour}}) {
                const std::string left = readFile(dir_ / name);
                EXPECT_LE(left.size(), c.limit) << name << " " << c.limit;
                EXPECT_TRUE(endsWithCompleteLine(left)) << name << " " << c.limit;
                EXPECT_EQ(left, text.substr(0, left.size())) << name << " " << c.limit;
                if (text.size() <= c.limit) {
                    EXPECT_EQ(left, text) << name << " " << c.limit;
                }
            }
        }
    }
}

// A run that finds another writing in its output folder writes nothing and
// says so; once that run has ended the folder is free again.
TEST_F(SystemLimits, ARunDoesNotWriteWhereAnotherRunIsWriting)
{
    fs::create_directory(dir_ / "out");
    const std::string earlier = "what the other run wrote\n";
    for (const char* program : {VARNOKI_PATH, TALMERION_PATH}) {
        const struct {
            std::vector<std::string> arguments;
            fs::path folder;
            std::string message;
        } cases[] = {
            {{"model.txt"}, dir_, "Another run is writing its files in this folder."},
            {{"-o", "out", "model.txt"}, dir_ / "out", "Another run is writing its files in out."},
        };
        for (const auto& c : cases) {
            std::ofstream(c.folder / "finite.out", std::ios::binary) << earlier;
            {
                const FolderHeld other(c.folder);
                ASSERT_TRUE(other.held());
                const auto refused = run(program, c.arguments);
                EXPECT_EQ(refused.status, 1) << program;
                EXPECT_EQ(refused.console, c.message) << program;
                EXPECT_EQ(readFile(c.folder / "finite.out"), earlier) << program;
            }
            const auto after = run(program, c.arguments);
            EXPECT_EQ(after.status, 0) << program << after.console;
            EXPECT_NE(readFile(c.folder / "finite.out"), earlier) << program;
        }
    }
}

// Under an address-space limit, from too small to read the model to large
// enough for the whole run (below about 80 MB the program and its libraries
// do not load), every run ends by itself within seconds: done,
// or stopped with the one message of a memory shortage, and nothing from a
// library on the console.
TEST_F(SystemLimits, EveryMemoryShortageEndsWithOneMessage)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    // About 40,000 equations: the sparse path, its ordering and its BLAS.
    std::ofstream(dir_ / "model.txt", std::ios::binary)
        << modelgen::toText(modelgen::cantilever(160, 40, 40.0, 1.0, 2.1e5, 0.3, 1.0));
    // The messages of a shortage each name memory or an allocation, on one line.
    const std::regex shortage("[^\\n]*([Mm]emory|allocation failure)[^\\n]*");
    const std::string dofFault = "createDof: Unable to allocate memory.";
    bool finished = false;
    for (std::uint64_t megabytes = 80; megabytes <= 640; megabytes += 20) {
        const auto limited = run(VARNOKI_PATH, {"-q", "model.txt"}, {0, megabytes << 20}, std::chrono::seconds(30));
        EXPECT_FALSE(limited.timedOut) << megabytes << " MB";
        EXPECT_EQ(limited.signal, 0) << megabytes << " MB";
        if (limited.status == 0) {
            EXPECT_EQ(limited.console, "") << megabytes << " MB";
            EXPECT_EQ(limited.errors, "") << megabytes << " MB";
            finished = true;
            continue;
        }
        EXPECT_EQ(limited.status, 1) << megabytes << " MB";
        if (limited.errors.empty())
            EXPECT_TRUE(std::regex_match(limited.console, shortage)) << megabytes << " MB: " << limited.console;
        else
            EXPECT_EQ(limited.errors, dofFault) << megabytes << " MB";
        EXPECT_TRUE(endsWithCompleteLine(readFile(dir_ / "finite.out"))) << megabytes << " MB";
    }
    EXPECT_TRUE(finished) << "no limit tried was large enough for the run";
}

} // namespace
