/*
 * Draws a progress line from a thread of its own, and counts the bytes read through a buffer for
 * an observer. phase and advance only store their values under mutex_. The thread started by the
 * constructor reads those values and redraws every kRedraw. finish, also run by the destructor,
 * joins that thread before erasing the line, so nothing is drawn after it returns.
 */
#include "progressline.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace progress {

namespace {

// The line appears once the run has taken this long, and is redrawn this often.
constexpr std::chrono::milliseconds kQuietStart(1000);
constexpr std::chrono::milliseconds kRedraw(200);

// write may take only part of the bytes, so the loop hands on the rest until all are written or
// the descriptor refuses.
void writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return; // a console that cannot take it is no reason to stop
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

ProgressLine::ProgressLine(const std::string& program, bool enabled, int fd)
    : program_(program), fd_(fd), start_(std::chrono::steady_clock::now())
{
    if (enabled)
        thread_ = std::thread(&ProgressLine::run, this);
}

ProgressLine::~ProgressLine()
{
    finish();
}

bool ProgressLine::stderrIsTerminal()
{
    return ::isatty(2) == 1;
}

std::string ProgressLine::text(const std::string& program, const std::string& phase, double done, double total,
                               double seconds)
{
    char buffer[160];
    if (total > 0.0) {
        // The share is clamped to 0..1 and rounded down: 999 of 1000 shows 99%, and a done past
        // the total shows 100%. snprintf cuts a line longer than the buffer.
        const int percent = static_cast<int>(std::floor(100.0 * std::min(std::max(done / total, 0.0), 1.0)));
        std::snprintf(buffer, sizeof buffer, "%s: %s %3d%%  %.1f s", program.c_str(), phase.c_str(), percent,
                      seconds);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s: %s ...  %.1f s", program.c_str(), phase.c_str(), seconds);
    }
    return buffer;
}

void ProgressLine::phase(const char* name, double total)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    phase_ = name;
    done_ = 0.0;
    total_ = total;
}

void ProgressLine::advance(double done)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = done;
}

void ProgressLine::finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A second call, such as the destructor's after an explicit finish, ends here.
        if (stop_)
            return;
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // drawn_ is read only after the join, when the thread no longer writes it. \r goes back to the
    // line's start and ESC[K erases from there.
    if (drawn_)
        writeAll(fd_, "\r\033[K");
    drawn_ = false;
}

void ProgressLine::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate's result tells a stop from the timeout: true means finish came first, and the
    // thread ends without drawing.
    if (wake_.wait_until(lock, start_ + kQuietStart, [this] { return stop_; }))
        return;
    while (!stop_) {
        if (!phase_.empty()) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            // The erase code after the text clears what a longer earlier line left to its right.
            const std::string line = "\r" + text(program_, phase_, done_, total_, seconds) + "\033[K";
            // The lock is released while writing, so phase and advance never wait on a slow
            // console.
            lock.unlock();
            writeAll(fd_, line);
            lock.lock();
            drawn_ = true;
        }
        wake_.wait_for(lock, kRedraw, [this] { return stop_; });
    }
}

CountingReader::CountingReader(std::streambuf& source, Observer* observer)
    : source_(source), observer_(observer), block_(1 << 16)
{
    setg(block_.data(), block_.data(), block_.data());
}

CountingReader::int_type CountingReader::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::streamsize n = source_.sgetn(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (n <= 0)
        return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + n);
    const pos_type at = source_.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    // Where the source cannot tell its position, the count grows by the bytes read. Otherwise it
    // is the source's own offset, which stays right after a seek.
    count_ = at == pos_type(off_type(-1)) ? count_ + static_cast<double>(n) : static_cast<double>(off_type(at));
    progress::advance(observer_, count_);
    return traits_type::to_int_type(*gptr());
}

CountingReader::pos_type CountingReader::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which)
{
    const off_type buffered = egptr() - gptr();
    if (dir == std::ios_base::cur && off == 0) {
        const pos_type at = source_.pubseekoff(0, std::ios_base::cur, which);
        // The source already stands past the buffered bytes, so they are taken off: a source at
        // 65536 with 65000 still unread gives 536.
        return at == pos_type(off_type(-1)) ? at : pos_type(off_type(at) - buffered);
    }
    // A relative seek is corrected the same way. After any seek the buffer is emptied, so the next
    // read starts at the new position.
    const pos_type at = source_.pubseekoff(dir == std::ios_base::cur ? off - buffered : off, dir, which);
    setg(block_.data(), block_.data(), block_.data());
    return at;
}

CountingReader::pos_type CountingReader::seekpos(pos_type pos, std::ios_base::openmode which)
{
    const pos_type at = source_.pubseekpos(pos, which);
    setg(block_.data(), block_.data(), block_.data());
    return at;
}

} // namespace progress
