// Output files and fatal stops: whatever stops the run, a text file ends
// after its last complete line and a file written whole is either complete
// under its name or not there at all.

#include "fatal.h"
#include "fatal_expect.h"
#include "outputfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "output_file_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
};

// Numbered lines of a given length, as a report has them.
std::string numberedLines(int count, std::size_t length)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(i);
        line.resize(length, '.');
        text += line + '\n';
    }
    return text;
}

// Stops of every size against the 64 KiB buffer: a few lines, many buffers
// full, and a single line longer than the buffer. Each time the file keeps
// exactly the complete lines and loses the unfinished one.
TEST_F(OutputFileTest, FatalStopLeavesTheCompleteLinesAndDropsTheUnfinishedOne)
{
    const struct {
        const char* what;
        std::string complete;
        std::string unfinished;
    } cases[] = {
        {"nothing written", "", ""},
        {"an unfinished line only", "", "  1.0000e+000 -inf"},
        {"two lines and a half", "first\nsecond\n", "   ID  Mat"},
        {"many buffers of lines", numberedLines(20000, 67), "     1    1     1.0000e+000  -2.00"},
        {"a line longer than the buffer", std::string(200000, 'x') + "\n", std::string(70000, 'y')},
        {"ends on a line end", numberedLines(3, 10), ""},
    };
    fatal::ScopedThrowingHandler throwing;
    for (const auto& c : cases) {
        const fs::path path = dir_ / "finite.out";
        outfile::LineFile file;
        ASSERT_TRUE(file.open(path)) << c.what;
        file << c.complete << c.unfinished;
        EXPECT_THROW(fatal::fail("stop"), fatal::Error) << c.what;
        EXPECT_EQ(readAll(path), c.complete) << c.what;
        // Closed by the stop: nothing more reaches the file, not even when
        // the object goes.
        file << "after the stop\n";
    }
    EXPECT_EQ(readAll(dir_ / "finite.out"), numberedLines(3, 10));
}

// The same through the default ending: the process is gone, the files stay
// whole. Two files open at once, both finished.
TEST_F(OutputFileTest, FatalStopThatEndsTheProcessFinishesEveryOpenFile)
{
    const std::string report = numberedLines(5000, 60);
    const std::string contour = numberedLines(100, 12);
    EXPECT_FATAL_OUT(
        {
            outfile::LineFile out;
            outfile::LineFile con;
            out.open(dir_ / "finite.out");
            con.open(dir_ / "finite.con");
            out << report << "     Equations = ";
            con << contour << " 1.0000e+000  ";
            fatal::fail("Unable to allocate memory for data1 storage.");
        },
        "Unable to allocate memory for data1 storage.");
    EXPECT_EQ(readAll(dir_ / "finite.out"), report);
    EXPECT_EQ(readAll(dir_ / "finite.con"), contour);
}

TEST_F(OutputFileTest, OrderlyCloseWritesEverythingAndTellsALoss)
{
    outfile::LineFile file;
    ASSERT_TRUE(file.open(dir_ / "a.txt"));
    file << "line\nno line end";
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readAll(dir_ / "a.txt"), "line\nno line end");

    // A flush hands on whole lines only.
    ASSERT_TRUE(file.open(dir_ / "b.txt"));
    file << "one\ntw" << std::flush;
    EXPECT_EQ(readAll(dir_ / "b.txt"), "one\n");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readAll(dir_ / "b.txt"), "one\ntw");

    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fill";
    ASSERT_TRUE(file.open("/dev/full"));
    file << numberedLines(10000, 40);
    EXPECT_FALSE(file.close());

    EXPECT_FALSE(file.open(dir_ / "missing" / "c.txt"));
}

// A file written again is a new file: whoever still reads the old one
// reads it whole, a link is written through to its target, and a file the
// user may not write is refused and kept as it was.
TEST_F(OutputFileTest, FileWrittenAgainIsANewFileExceptThroughALink)
{
    const fs::path path = dir_ / "finite.con";
    const std::string old = numberedLines(2000, 30);
    {
        std::ofstream(path, std::ios::binary) << old;
    }
    std::ifstream reader(path, std::ios::binary);
    outfile::LineFile file;
    ASSERT_TRUE(file.open(path));
    file << "new\n";
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readAll(path), "new\n");
    std::ostringstream stillRead;
    stillRead << reader.rdbuf();
    EXPECT_EQ(stillRead.str(), old);

    const fs::path target = dir_ / "target.out";
    const fs::path link = dir_ / "finite.out";
    {
        std::ofstream(target, std::ios::binary) << old;
    }
    fs::create_symlink(target, link);
    ASSERT_TRUE(file.open(link));
    file << "through\n";
    ASSERT_TRUE(file.close());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(readAll(target), "through\n");

    // (The superuser may write any file.)
    if (::geteuid() != 0) {
        const fs::path kept = dir_ / "kept.out";
        {
            std::ofstream(kept, std::ios::binary) << old;
        }
        fs::permissions(kept, fs::perms::owner_read);
        EXPECT_FALSE(file.open(kept));
        EXPECT_EQ(readAll(kept), old);
    }
}

TEST_F(OutputFileTest, ReplacedFileAppearsOnlyWhenComplete)
{
    const fs::path path = dir_ / "finite.vtu";
    const fs::path temporary = outfile::ReplacedFile::temporaryPath(path);
    std::ofstream(path) << "from an earlier run";

    fatal::ScopedThrowingHandler throwing;
    {
        outfile::ReplacedFile file;
        ASSERT_TRUE(file.open(path));
        file.stream() << "half a file";
        EXPECT_TRUE(fs::exists(temporary));
        EXPECT_THROW(fatal::fail("stop"), fatal::Error);
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(readAll(path), "from an earlier run");
    }
    {
        outfile::ReplacedFile file;
        ASSERT_TRUE(file.open(path));
        file.stream() << "the whole file";
        EXPECT_EQ(readAll(path), "from an earlier run");
        EXPECT_TRUE(file.commit());
        EXPECT_EQ(readAll(path), "the whole file");
        EXPECT_FALSE(fs::exists(temporary));
        // Committed: a later stop leaves it alone.
        EXPECT_THROW(fatal::fail("stop"), fatal::Error);
        EXPECT_EQ(readAll(path), "the whole file");
    }
    {
        // Never committed: gone with the object.
        outfile::ReplacedFile file;
        ASSERT_TRUE(file.open(dir_ / "other.vtu"));
    }
    EXPECT_FALSE(fs::exists(outfile::ReplacedFile::temporaryPath(dir_ / "other.vtu")));
}

TEST_F(OutputFileTest, ReplacedFileThatCannotBeWrittenIsNotCommitted)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fill";
    const fs::path path = dir_ / "finite.vtu";
    fs::create_symlink("/dev/full", outfile::ReplacedFile::temporaryPath(path));
    outfile::ReplacedFile file;
    ASSERT_TRUE(file.open(path));
    file.stream() << std::string(1 << 20, 'v');
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outfile::ReplacedFile::temporaryPath(path))));
}

} // namespace
