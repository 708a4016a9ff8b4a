#pragma once
// Line-by-line reading of a text file from any Qt device.
//
// Two kinds of read share one position in the file:
//  - readLine fills a fixed buffer: a line longer than the buffer holds is
//    returned in pieces, one piece per call, as a fixed-buffer line reader
//    does; the contour reader uses it with LineReader::kLineBufferSize.
//  - readWholeLine returns the whole line, whatever its length.
// The line end (LF or CR LF) is consumed and not returned. A lone CR inside a
// line is an ordinary character. Both reads return false only when the file
// has ended before the line begins, so the end of the file is told apart from
// an empty line.

#include <QtGlobal>

#include <string>
#include <vector>

class QIODevice;

class LineReader {
public:
    // The fixed buffer of the contour reader: at most 1023 characters of a
    // line per read, plus the terminating NUL.
    static constexpr int kLineBufferSize = 1024;

    explicit LineReader(QIODevice& device);

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Reads at most size - 1 characters of the current line into buffer and
    // terminates it with NUL. A line of exactly size - 1 characters is taken
    // with its line end; a longer one leaves its rest for the next read.
    bool readLine(char* buffer, int size);

    // Reads the rest of the current line, any length.
    bool readWholeLine(std::string& line);

    // Bytes of the file not read yet (buffered ones included).
    qint64 bytesLeft() const;

private:
    // Makes at least n unread bytes available unless the file ends first;
    // returns whether they are there.
    bool ensure(std::size_t n);

    QIODevice& device_;
    std::vector<char> chunk_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool deviceDone_ = false;
};
