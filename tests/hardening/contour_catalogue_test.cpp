// Bad contour data files, opened by the viewer's document as the open command
// does, and given to `Vistram --export`. A refused file gives one message
// ("Unexpected file format." in the document, one line on standard error
// from the export with status 1), leaves the document empty, and leaves no
// picture behind.

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "bounded_run.h"
#include "scratch_directory.h"

namespace {

const std::string kValid =
    "%1%\n2 4 2\nSIGXX\nSIG1\n"
    "0 0 0 0\n1 0 1e-3 0\n1 1 1e-3 -1e-3\n0 1 0 -1e-3\n"
    "3 1 2 3\n1 10\n2 20\n3 30\n"
    "3 1 3 4\n4 40\n5 50\n6 60\n";

// kValid with its line `index` (0-based) replaced.
std::string withLine(int index, const std::string& line)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = kValid.find('\n', start) + 1;
    const std::size_t end = kValid.find('\n', start);
    return kValid.substr(0, start) + line + kValid.substr(end);
}

struct BadFile {
    std::string what;
    std::string bytes;
};

// Files that are not contour data files, though most begin like one.
std::vector<BadFile> badFiles()
{
    const std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe\n", 15);
    std::vector<BadFile> files = {
        // Garbage.
        {"binary bytes", binary},
        {"binary bytes after the marker", "%1%\n" + binary},
        {"NUL inside a node line", withLine(5, std::string("1 0\0 1e-3 0", 11))},
        // Counts: huge, negative, zero.
        {"node count of 2^31 - 1", withLine(1, "2 2147483647 2")},
        {"element count of 2^31 - 1", withLine(1, "2 4 2147483647")},
        {"component count of 2^31 - 1", withLine(1, "2147483647 4 2")},
        {"count beyond 32 bits", withLine(1, "2 4294967300 2")},
        {"negative node count", withLine(1, "2 -4 2")},
        {"no component", withLine(1, "0 4 2")},
        {"no element", withLine(1, "2 4 0")},
        {"element of -3 nodes", withLine(8, "-3 1 2 3")},
        // Node numbers out of range.
        {"node number 5 of 4", withLine(8, "3 1 2 5")},
        {"node number 0", withLine(8, "3 0 1 2")},
        {"node number -2^31", withLine(8, "3 1 2 -2147483648")},
        // Numbers that are not finite.
        {"infinite coordinate", withLine(4, "inf 0 0 0")},
        {"nan displacement", withLine(5, "1 0 nan 0")},
        {"value beyond the largest double", withLine(9, "1 1e400")},
        // Over-long lines: the reader takes 1023 characters at a time, so the
        // rest of the line is read as the next line.
        {"node line of 2000 characters", withLine(4, "0 0 0 0" + std::string(1993, ' '))},
        {"element line of 2000 characters", withLine(8, "3 1 2 3" + std::string(1993, ' '))},
        {"value line of 2000 characters", withLine(9, "1 10" + std::string(1996, ' '))},
    };
    // The file cut after every line but the last.
    for (std::size_t end = kValid.find('\n'); end + 1 < kValid.size(); end = kValid.find('\n', end + 1))
        files.push_back({"cut after byte " + std::to_string(end), kValid.substr(0, end + 1)});
    return files;
}

class BadContourFiles : public hardening::ScratchDirectoryTest {
protected:
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Opens `bytes` as a file; returns the message shown, or "" when it opened.
    QString open(const std::string& bytes, Document& doc)
    {
        write("file.con", bytes);
        QString error;
        const auto path = QString::fromStdString((dir_ / "file.con").string());
        return doc.open(path, &error) ? QString() : error;
    }
};

TEST_F(BadContourFiles, DocumentRefusesThemWithOneMessageAndLoadsNothing)
{
    for (const BadFile& c : badFiles()) {
        Document doc;
        EXPECT_EQ(open(c.bytes, doc).toStdString(), Document::kUnexpectedFormat) << c.what;
        EXPECT_TRUE(doc.isEmpty()) << c.what;
    }
    Document whole;
    EXPECT_EQ(open(kValid, whole), QString());
    EXPECT_EQ(whole.data().nElements(), 2);
}

TEST_F(BadContourFiles, WhatTheDocumentOpensAndWhatTheFrameworkRefuses)
{
    // A file of zero bytes, as a solver's fatal stop leaves its contour file,
    // opens as an empty document that draws nothing.
    Document empty;
    EXPECT_EQ(open("", empty), QString());
    EXPECT_TRUE(empty.isEmpty());

    // A component name is taken whole, however long.
    Document longName;
    EXPECT_EQ(open(withLine(2, std::string(1 << 20, 'N')), longName), QString());
    EXPECT_EQ(longName.data().componentNames[0].size(), std::size_t(1) << 20);

    // A directory is no file: the framework's message, nothing loaded.
    Document folder;
    QString error;
    EXPECT_FALSE(folder.open(QString::fromStdString(dir_.string()), &error));
    EXPECT_EQ(error, "Failed to open document.");
    EXPECT_TRUE(folder.isEmpty());
}

#ifdef VISTRAM_PATH
constexpr std::chrono::seconds kTimeLimit{60};

// How a run ended, in one line for the failure messages.
std::string ending(const hardening::BoundedRun& run)
{
    if (run.timedOut)
        return "timed out";
    if (run.signal != 0)
        return "signal " + std::to_string(run.signal);
    return "status " + std::to_string(run.status);
}

TEST_F(BadContourFiles, ExportRefusesThemWithOneLineAndWritesNoPicture)
{
    const std::string refusal = "Vistram: file.con: not a contour data file (unexpected file format)\n";
    for (const BadFile& c : badFiles()) {
        write("file.con", c.bytes);
        const auto run = hardening::runBounded(VISTRAM_PATH, {"--export", "out.png", "file.con"}, "", dir_, kTimeLimit);
        EXPECT_EQ(ending(run), "status 1") << c.what;
        EXPECT_EQ(run.console, "") << c.what;
        EXPECT_EQ(run.errors, refusal) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png")) << c.what;
    }
}

TEST_F(BadContourFiles, ExportOfWhatIsNoContourFileLeavesAnEarlierPictureAlone)
{
    std::filesystem::create_directory(dir_ / "folder.con");
    write("empty.con", "");
    write("cut.con", kValid.substr(0, kValid.size() / 2));
    const std::string earlier = "picture of an earlier run";
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        // A solver's fatal stop leaves an empty contour file: no picture of it.
        {"empty.con", "Vistram: empty.con: holds no contour data (the file is empty)\n"},
        {"folder.con", "Vistram: folder.con: cannot read: file to open is a directory\n"},
        {"missing.con", "Vistram: missing.con: cannot read: No such file or directory\n"},
        {"cut.con", "Vistram: cut.con: not a contour data file (unexpected file format)\n"},
    };
    for (const auto& c : cases) {
        write("out.png", earlier);
        const auto run = hardening::runBounded(VISTRAM_PATH, {"--export", "out.png", c.input}, "", dir_, kTimeLimit);
        EXPECT_EQ(ending(run), "status 1") << c.input;
        EXPECT_EQ(run.errors, c.message) << c.input;
        std::ifstream in(dir_ / "out.png", std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), earlier) << c.input;
    }
}
#endif

} // namespace
