// Bad contour data files opened by the viewer's document. Vistram has no
// command that reads a file without its windows, so the catalogue opens each
// file through the document, as the open command does: a refused file gives
// the one message "Unexpected file format." and leaves the document empty.

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "VistramDoc.h"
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

class BadContourFiles : public hardening::ScratchDirectoryTest {
protected:
    // Opens `bytes` as a file; returns the message shown, or "" when it opened.
    QString open(const std::string& bytes, CVistramDoc& doc)
    {
        const auto path = dir_ / "file.con";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        QString error;
        return doc.OnOpenDocument(QString::fromStdString(path.string()), &error) ? QString() : error;
    }
};

TEST_F(BadContourFiles, RefusedWithOneMessageAndNothingLoaded)
{
    const std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe\n", 15);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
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
    for (const auto& c : cases) {
        CVistramDoc doc;
        EXPECT_EQ(open(c.bytes, doc).toStdString(), CVistramDoc::kUnexpectedFormat) << c.what;
        EXPECT_TRUE(doc.isEmpty()) << c.what;
    }
}

TEST_F(BadContourFiles, EveryCutAtALineEndIsRefused)
{
    for (std::size_t end = kValid.find('\n'); end + 1 < kValid.size(); end = kValid.find('\n', end + 1)) {
        CVistramDoc doc;
        EXPECT_EQ(open(kValid.substr(0, end + 1), doc).toStdString(), CVistramDoc::kUnexpectedFormat)
            << "cut after byte " << end;
        EXPECT_TRUE(doc.isEmpty());
    }
    CVistramDoc whole;
    EXPECT_EQ(open(kValid, whole), QString());
    EXPECT_EQ(whole.data().nElements(), 2);
}

TEST_F(BadContourFiles, WhatOpensAndWhatTheFrameworkRefuses)
{
    // A file of zero bytes, as a solver's fatal stop leaves its contour file,
    // opens as an empty document that draws nothing.
    CVistramDoc empty;
    EXPECT_EQ(open("", empty), QString());
    EXPECT_TRUE(empty.isEmpty());

    // A component name is taken whole, however long.
    CVistramDoc longName;
    EXPECT_EQ(open(withLine(2, std::string(1 << 20, 'N')), longName), QString());
    EXPECT_EQ(longName.data().componentNames[0].size(), std::size_t(1) << 20);

    // A directory is no file: the framework's message, nothing loaded.
    CVistramDoc folder;
    QString error;
    EXPECT_FALSE(folder.OnOpenDocument(QString::fromStdString(dir_.string()), &error));
    EXPECT_EQ(error, "Failed to open document.");
    EXPECT_TRUE(folder.isEmpty());
}

} // namespace
