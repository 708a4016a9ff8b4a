#pragma once
// Death-test helpers for the fatal-error procedure: the child process routes
// the stream under test into the capture of the death test and discards the
// other one, so a test checks text, stream and exit status together. The
// expected text is matched whole: a trailing line end makes it fail.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fatal.h"

namespace testsupport {

inline std::string exactRegex(const std::string& text)
{
    std::string r = "^";
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            r += '\\';
        r += c;
    }
    return r + "$";
}

// Runs in the death-test child only.
inline void captureOnly(fatal::Stream stream)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (stream == fatal::Stream::Out) {
        ::dup2(2, 1);
        ::dup2(devnull, 2);
    } else {
        ::dup2(devnull, 1);
    }
    if (devnull > 2)
        ::close(devnull);
}

} // namespace testsupport

// The statement must end the process with status 1 after writing exactly
// `message` (no line end) to `stream` and nothing else there.
#define EXPECT_FATAL(statement, stream, message)                                               \
    EXPECT_EXIT(                                                                               \
        {                                                                                      \
            ::testsupport::captureOnly(stream);                                                \
            statement;                                                                         \
        },                                                                                     \
        ::testing::ExitedWithCode(::fatal::kExitStatus), ::testsupport::exactRegex(message))

#define EXPECT_FATAL_OUT(statement, message) EXPECT_FATAL(statement, ::fatal::Stream::Out, message)
#define EXPECT_FATAL_ERR(statement, message) EXPECT_FATAL(statement, ::fatal::Stream::Err, message)
