/*
 * Turns ContourData into the text layout the contour reader accepts. Output builds the text in a
 * string and hands it to the QIODevice in batches of about 64 KiB. It tracks where the current
 * line began so that endLine can refuse any line past the reader's limit. Only the first failure
 * is kept; once anything fails, nothing more is written, and write returns that reason.
 */
#include "ContourFileWriter.h"

#include "ContourData.h"
#include "LineReader.h"

#include <QIODevice>

#include <charconv>

namespace {

constexpr int kFieldWidth = 12;
// One less than the reader's buffer, which keeps a byte for the terminating NUL.
constexpr std::size_t kMaxLine = LineReader::kLineBufferSize - 1;
constexpr std::size_t kFlushSize = 64 * 1024;

class Output {
public:
    explicit Output(QIODevice& device) : device_(device) {}

    void number(double v)
    {
        // Every number but the first on its line gets two blanks before it. Example: 0.5 has 3
        // characters, so 9 blanks pad it to the 12-wide field.
        if (lineStart_ != out_.size())
            out_ += "  ";
        char buf[32];
        // to_chars with no format gives the shortest text that converts back to the same double.
        const auto result = std::to_chars(buf, buf + sizeof buf, v);
        const int len = int(result.ptr - buf);
        if (len < kFieldWidth)
            out_.append(std::size_t(kFieldWidth - len), ' ');
        out_.append(buf, std::size_t(len));
    }

    void integer(long long v)
    {
        if (lineStart_ != out_.size())
            out_ += ' ';
        char buf[24];
        const auto result = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, result.ptr);
    }

    void text(const std::string& s) { out_ += s; }

    // Ends a line that the reader must take through its fixed buffer.
    void endLine()
    {
        if (out_.size() - lineStart_ > kMaxLine)
            fail("A line of the data does not fit the 1023 characters a contour file allows.");
        out_ += '\n';
        lineStart_ = out_.size();
    }

    // Ends a line that the reader takes whole. A text ending in CR needs CR LF
    // after it, or the reader would take that CR for part of the line end.
    void endWholeLine()
    {
        // Example: the name "a\r" is written as a, CR, CR, LF. The reader drops the CR before LF
        // and keeps the first one.
        if (out_.size() > lineStart_ && out_.back() == '\r')
            out_ += '\r';
        out_ += '\n';
        lineStart_ = out_.size();
    }

    // Hands complete lines to the device once enough have gathered (or
    // always); false once anything has failed.
    bool flush(bool always)
    {
        // After a failure out_ keeps growing but is never written, so the device gets no batch
        // past the one that failed.
        if (failure_.empty() && (always || out_.size() >= kFlushSize)) {
            if (device_.write(out_.data(), qint64(out_.size())) != qint64(out_.size()))
                fail("The file could not be written.");
            out_.clear();
            lineStart_ = 0;
        }
        return failure_.empty();
    }

    const std::string& failure() const { return failure_; }

private:
    void fail(const char* reason)
    {
        if (failure_.empty())
            failure_ = reason;
    }

    QIODevice& device_;
    std::string out_;
    std::size_t lineStart_ = 0;
    std::string failure_;
};

} // namespace

bool ContourFileWriter::write(const ContourData& data, QIODevice& device, std::string& error)
{
    if (data.isEmpty()) {
        error = "The document holds no contour data.";
        return false;
    }
    const int nc = data.nComponents();
    Output out(device);

    out.text("%1%");
    out.endLine();
    out.integer(nc);
    out.integer(data.nNodes());
    out.integer(data.nElements());
    out.endLine();
    for (const std::string& name : data.componentNames) {
        out.text(name);
        out.endWholeLine();
    }
    for (const ConNode& node : data.nodes) {
        out.number(node.x);
        out.number(node.y);
        out.number(node.ux);
        out.number(node.uy);
        out.endLine();
        // Flushing only after a whole node or element keeps each batch made of complete lines. A
        // false return ends the loop early.
        if (!out.flush(false))
            break;
    }
    for (const ConElement& element : data.elements) {
        out.integer(element.nNodes);
        for (int j = 0; j < element.nNodes; ++j)
            out.integer(element.nodeIndex[j] + 1);
        out.endLine();
        for (int j = 0; j < element.nNodes; ++j) {
            for (int c = 0; c < nc; ++c)
                out.number(element.value(j, c, nc));
            out.endLine();
        }
        if (!out.flush(false))
            break;
    }
    if (!out.flush(true)) {
        error = out.failure();
        return false;
    }
    return true;
}
