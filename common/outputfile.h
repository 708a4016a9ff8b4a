#pragma once
// Output files of the console programs that a fatal stop leaves in order.
//
// LineFile: a text file whose text reaches the disk in whole lines only. Its
// buffer hands the file everything up to its last line end and keeps the
// rest; a fatal stop (see fatal.h) writes the complete lines still buffered,
// drops an unfinished last line and closes the file, so the file always ends
// after a complete line. Only an orderly close writes an unfinished last line.
// A write the system refuses part of the way (a full disk, a file size
// limit) is taken back to the end of the last line written whole, and
// nothing more is written to that file: it too ends after a complete line.
//
// ReplacedFile: a binary file written under a temporary name beside its own
// and renamed to it only when complete. A fatal stop removes the temporary
// file, so a stop never leaves half a file under the file's name.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "fatal.h"

namespace outfile {

class LineBuffer : public std::streambuf {
public:
    LineBuffer();
    ~LineBuffer() override;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    bool open(const std::filesystem::path& path);
    bool isOpen() const { return file_ != nullptr; }
    // Writes everything, an unfinished last line too, and closes; false if
    // anything written was lost.
    bool close();
    // Writes the complete lines, drops the rest and closes.
    void closeAtLastLineEnd() noexcept;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Hands the file the buffered text up to and with its last line end.
    bool writeCompleteLines();
    bool writeAll();
    // Writes the text; after a failed write the file is cut back to
    // `whole_` bytes and nothing more is written.
    bool put(const char* data, std::size_t size);

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    bool failed_ = false;
    // Bytes of the file that end with its last complete line.
    std::uint64_t whole_ = 0;
};

class LineFile : public std::ostream, private fatal::PendingOutput {
public:
    LineFile();
    // An open file is closed as by close(), its outcome unchecked.
    ~LineFile() override;

    // Creates the file; one that is there already is replaced by a new file
    // (a link to one is written through, its target emptied); false if it
    // cannot.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return buffer_.isOpen(); }
    // False if anything written to the file was lost.
    bool close();

private:
    void finishOnFatal() noexcept override;

    LineBuffer buffer_;
};

class ReplacedFile : private fatal::PendingOutput {
public:
    ReplacedFile() = default;
    // A file never committed is removed.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Creates the temporary file beside `path`; false if it cannot.
    bool open(const std::filesystem::path& path);
    std::ostream& stream() { return stream_; }
    // Closes the temporary file and gives it the file's name, replacing any
    // file there; false (and the temporary file removed) if anything written
    // was lost or the rename failed.
    bool commit();

    // The temporary name used for `path`.
    static std::filesystem::path temporaryPath(const std::filesystem::path& path);

private:
    void finishOnFatal() noexcept override;
    void discard() noexcept;

    std::ofstream stream_;
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool pending_ = false;
};

} // namespace outfile
