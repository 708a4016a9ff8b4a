#include "outputfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace outfile {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// A file of that name that may be written to is removed, so that the new
// one is a new file rather than the old one emptied. ext4 writes out the
// data of a file that was emptied when it is closed, to guard rewrites in
// place against a crash: closing a large file then waits for its data to
// reach the disk, where a new file's data goes to the disk in the
// background. A program that has the old file open also keeps
// reading it whole. A link is left to be written through, and a file the
// user may not write stays to be refused by the open.
void removeWritableFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
        ::access(path.c_str(), W_OK) == 0)
        std::filesystem::remove(path, ec);
}

} // namespace

LineBuffer::LineBuffer() : buffer_(kBufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

LineBuffer::~LineBuffer()
{
    if (file_)
        close();
}

bool LineBuffer::open(const std::filesystem::path& path)
{
    if (file_)
        close();
    failed_ = false;
    whole_ = 0;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    removeWritableFile(path);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return false;
    // The buffer here is the only one: what it hands on goes to the file.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool LineBuffer::put(const char* data, std::size_t size)
{
    if (failed_)
        return false;
    if (size == 0 || std::fwrite(data, 1, size, file_) == size)
        return true;
    failed_ = true;
    // Part of the text may have reached the file: it is cut back to its
    // last complete line. A file that cannot be cut (a device, a pipe) is
    // left as it is.
    if (::ftruncate(::fileno(file_), static_cast<off_t>(whole_)) == 0)
        std::fseek(file_, 0, SEEK_END);
    return false;
}

bool LineBuffer::writeCompleteLines()
{
    if (!file_)
        return false;
    const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    const char* begin = pbase();
    const char* end = begin + used;
    const char* last = end;
    while (last != begin && last[-1] != '\n')
        --last;
    const std::size_t complete = static_cast<std::size_t>(last - begin);
    if (complete > 0) {
        if (put(begin, complete))
            whole_ += complete;
        std::memmove(buffer_.data(), buffer_.data() + complete, used - complete);
    }
    const std::size_t rest = used - complete;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    pbump(static_cast<int>(rest));
    return !failed_;
}

bool LineBuffer::writeAll()
{
    if (!file_)
        return false;
    put(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !failed_;
}

LineBuffer::int_type LineBuffer::overflow(int_type c)
{
    if (!writeCompleteLines())
        return traits_type::eof();
    if (pptr() == epptr()) {
        // One line longer than the buffer: the buffer grows to hold it.
        const std::size_t used = buffer_.size();
        buffer_.resize(buffer_.size() * 2);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        pbump(static_cast<int>(used));
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize LineBuffer::xsputn(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        const std::streamsize room = epptr() - pptr();
        if (room == 0) {
            if (traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof()))
                return done;
            continue;
        }
        const std::streamsize step = std::min(room, n - done);
        std::memcpy(pptr(), s + done, static_cast<std::size_t>(step));
        pbump(static_cast<int>(step));
        done += step;
    }
    return done;
}

int LineBuffer::sync()
{
    return writeCompleteLines() ? 0 : -1;
}

bool LineBuffer::close()
{
    if (!file_)
        return false;
    bool ok = writeAll();
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

void LineBuffer::closeAtLastLineEnd() noexcept
{
    if (!file_)
        return;
    writeCompleteLines();
    std::fclose(file_);
    file_ = nullptr;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

LineFile::LineFile() : std::ostream(nullptr)
{
    rdbuf(&buffer_);
}

LineFile::~LineFile()
{
    fatal::removePendingOutput(this);
}

bool LineFile::open(const std::filesystem::path& path)
{
    clear();
    if (!buffer_.open(path)) {
        setstate(std::ios::failbit);
        return false;
    }
    fatal::addPendingOutput(this);
    return true;
}

bool LineFile::close()
{
    fatal::removePendingOutput(this);
    const bool ok = buffer_.close() && !bad();
    if (!ok)
        setstate(std::ios::badbit);
    return ok;
}

void LineFile::finishOnFatal() noexcept
{
    buffer_.closeAtLastLineEnd();
}

ReplacedFile::~ReplacedFile()
{
    fatal::removePendingOutput(this);
    discard();
}

std::filesystem::path ReplacedFile::temporaryPath(const std::filesystem::path& path)
{
    std::filesystem::path temporary = path;
    temporary += ".part";
    return temporary;
}

bool ReplacedFile::open(const std::filesystem::path& path)
{
    discard();
    path_ = path;
    temporary_ = temporaryPath(path);
    stream_.clear();
    stream_.open(temporary_, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream_.is_open())
        return false;
    pending_ = true;
    fatal::addPendingOutput(this);
    return true;
}

bool ReplacedFile::commit()
{
    fatal::removePendingOutput(this);
    if (!pending_)
        return false;
    stream_.close();
    if (!stream_) {
        discard();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
        discard();
        return false;
    }
    pending_ = false;
    return true;
}

void ReplacedFile::discard() noexcept
{
    if (!pending_)
        return;
    pending_ = false;
    if (stream_.is_open())
        stream_.close();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void ReplacedFile::finishOnFatal() noexcept
{
    discard();
}

} // namespace outfile
