#pragma once
// The progress of a console program's run on one line of standard error,
// redrawn in place: the current phase, its share done where it is known,
// and the seconds since the run began. Nothing is drawn during the first
// second, so short runs stay silent, and nothing at all unless standard
// error is a terminal and the user did not ask for quiet. The line is
// erased when the run ends or stops on a fault, so what the program writes
// to the console is as without it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "progress.h"

namespace progress {

class ProgressLine : public Observer {
public:
    // Draws only when `enabled` (for example: standard error is a terminal
    // and --quiet was not given); fd is where the line goes.
    ProgressLine(const std::string& program, bool enabled, int fd = 2);
    ~ProgressLine() override;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void phase(const char* name, double total) override;
    void advance(double done) override;

    // Stops drawing and erases the line; afterwards the object draws no more.
    void finish();

    // The text of the line for a phase, its work done and total, and the
    // seconds of the run (without the erase codes).
    static std::string text(const std::string& program, const std::string& phase, double done, double total,
                            double seconds);

    // Whether standard error is a terminal.
    static bool stderrIsTerminal();

private:
    void run();

    std::string program_;
    int fd_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string phase_;
    double done_ = 0.0;
    double total_ = 0.0;
    bool stop_ = false;
    bool drawn_ = false;
    std::thread thread_;
};

// Reads through another stream buffer and tells the observer how far into
// it the reading has come, in bytes, a block at a time: a reader given an
// istream on it counts its own progress. Seeking and telling the position
// go to the source, so a reader that measures its file sees the same.
class CountingReader : public std::streambuf {
public:
    CountingReader(std::streambuf& source, Observer* observer);

protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    std::streambuf& source_;
    Observer* observer_;
    std::vector<char> block_;
    double count_ = 0.0;
};

} // namespace progress
