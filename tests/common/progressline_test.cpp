// The progress line: its text, silence when disabled or for a short run,
// one line redrawn in place and erased for a longer one, and the counting
// reader that measures a file's reading without changing what is read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "progressline.h"

namespace {

using progress::CountingReader;
using progress::ProgressLine;

// What was written to the write end of a pipe, once it is closed.
class Pipe {
public:
    Pipe()
    {
        // The read end is non-blocking, so written() returns what is there instead of waiting for
        // more.
        EXPECT_EQ(::pipe(fds_), 0);
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe()
    {
        ::close(fds_[0]);
        if (fds_[1] >= 0)
            ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    std::string written()
    {
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        // read gives 0 once the write end is closed and -1 once the non-blocking end is empty, and
        // either ends the loop.
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

private:
    // Both stay -1 until pipe() fills them.
    int fds_[2] = {-1, -1};
};

TEST(ProgressLine, TextNamesPhaseShareAndTime)
{
    struct Row {
        const char* phase;
        double done, total, seconds;
        const char* want;
    };
    // 50 of 200 shows as 25%, right-aligned in three digits. 300 of 200 is capped at 100%. A total
    // of 0 shows "..." in place of a share. Seconds show one decimal, so 1.25 reads 1.2.
    const Row rows[] = {
        {"reading", 50.0, 200.0, 1.25, "varnoki: reading  25%  1.2 s"},
        {"stresses", 200.0, 200.0, 10.0, "varnoki: stresses 100%  10.0 s"},
        {"stresses", 300.0, 200.0, 10.0, "varnoki: stresses 100%  10.0 s"},
        {"ordering", 0.0, 0.0, 3.0, "varnoki: ordering ...  3.0 s"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProgressLine::text("varnoki", row.phase, row.done, row.total, row.seconds), row.want);
}

TEST(ProgressLine, SilentWhenDisabledOrShort)
{
    for (bool enabled : {false, true}) {
        Pipe pipe;
        {
            ProgressLine line("varnoki", enabled, pipe.writeEnd());
            line.phase("reading", 10.0);
            line.advance(5.0);
            // Only the disabled line waits 1.3 s, so its silence cannot be put down to a short
            // run; the enabled one ends at once and must stay silent for being short.
            if (!enabled)
                std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        }
        EXPECT_EQ(pipe.written(), "") << "enabled " << enabled;
    }
}

TEST(ProgressLine, LongRunDrawsOneLineInPlaceAndErasesIt)
{
    Pipe pipe;
    {
        ProgressLine line("varnoki", true, pipe.writeEnd());
        line.phase("factorization", 0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        line.finish();
        line.phase("writing", 0.0); // after finish: nothing more
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::string out = pipe.written();
    EXPECT_NE(out.find("\rvarnoki: factorization ...  1."), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos) << "never a new line";
    EXPECT_EQ(out.find("writing"), std::string::npos);
    // The line ends with a carriage return and ESC [K, which clears it in place.
    EXPECT_EQ(out.substr(out.size() - 4), "\r\033[K") << "erased at the end";
}

// Counts what the observer last heard.
struct Recorder : progress::Observer {
    std::vector<double> done;
    void phase(const char*, double) override {}
    void advance(double d) override { done.push_back(d); }
};

TEST(CountingReader, ReadsTheSameAndSeeksAndTellsAsTheSource)
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += std::to_string(i) + '\n';
    std::istringstream source(text);
    Recorder recorder;
    // Wraps the source's buffer and reports progress to recorder while passing the bytes through
    // unchanged.
    CountingReader counting(*source.rdbuf(), &recorder);
    std::istream in(&counting);

    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "0");
    // getline consumed "0\n", so the position is 2.
    EXPECT_EQ(in.tellg(), std::streampos(2));
    in.seekg(0, std::ios::end);
    EXPECT_EQ(in.tellg(), std::streampos(static_cast<std::streamoff>(text.size())));
    in.seekg(2);
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, text.substr(2));
    // After a seek back to 2 and a read to the end, the last figure the observer heard equals the
    // source's full size in bytes.
    ASSERT_FALSE(recorder.done.empty());
    EXPECT_EQ(recorder.done.back(), static_cast<double>(text.size()));
}

} // namespace
