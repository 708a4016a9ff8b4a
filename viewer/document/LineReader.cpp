#include "LineReader.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;
}

LineReader::LineReader(QIODevice& device) : device_(device), chunk_(kChunkSize) {}

bool LineReader::ensure(std::size_t n)
{
    if (end_ - pos_ >= n)
        return true;
    if (deviceDone_)
        return false;
    // Keep the unread tail at the front and top the chunk up behind it.
    std::memmove(chunk_.data(), chunk_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ - pos_ < n && !deviceDone_) {
        if (chunk_.size() - end_ < kChunkSize / 2)
            chunk_.resize(chunk_.size() * 2);
        const qint64 got = device_.read(chunk_.data() + end_, qint64(chunk_.size() - end_));
        if (got <= 0)
            deviceDone_ = true;
        else
            end_ += std::size_t(got);
    }
    return end_ - pos_ >= n;
}

bool LineReader::readLine(char* buffer, int size)
{
    if (size <= 0 || !ensure(1))
        return false;
    const std::size_t limit = std::size_t(size) - 1;
    bool fileGoesOn = true;
    for (;;) {
        const char* start = chunk_.data() + pos_;
        const std::size_t avail = end_ - pos_;
        // Whether the line ends within the limit shows in its first limit + 2
        // bytes: the limit's characters and a CR LF after them.
        const void* found = std::memchr(start, '\n', std::min(avail, limit + 2));
        if (found == nullptr && avail < limit + 2 && fileGoesOn) {
            fileGoesOn = ensure(avail + 1);   // moves the unread bytes: look again
            continue;
        }
        const char* lf = static_cast<const char*>(found);
        const std::size_t length = lf != nullptr ? std::size_t(lf - start) : avail;
        const std::size_t text = lf != nullptr && length > 0 && start[length - 1] == '\r' ? length - 1 : length;
        if (text > limit) {
            // The rest of this line is the next read's.
            std::memcpy(buffer, start, limit);
            buffer[limit] = '\0';
            pos_ += limit;
        } else {
            std::memcpy(buffer, start, text);
            buffer[text] = '\0';
            pos_ += lf != nullptr ? length + 1 : length;
        }
        return true;
    }
}

bool LineReader::readWholeLine(std::string& line)
{
    line.clear();
    if (!ensure(1))
        return false;
    while (ensure(1)) {
        const char* start = chunk_.data() + pos_;
        const std::size_t avail = end_ - pos_;
        const void* lf = std::memchr(start, '\n', avail);
        const std::size_t len = lf ? std::size_t(static_cast<const char*>(lf) - start) : avail;
        line.append(start, len);
        pos_ += len;
        if (lf) {
            ++pos_;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }
    return true; // the last line of a file without a final line end
}

qint64 LineReader::bytesLeft() const
{
    return qint64(end_ - pos_) + device_.bytesAvailable();
}
