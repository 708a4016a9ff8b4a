#pragma once
// The one way a console program of the toolset stops on a fault: the fixed
// message goes to standard output (or standard error for the few messages
// that belong there) with no line end, the stream is flushed, and the
// process ends at once with exit status 1.
//
// The handler is a seam: tests and fuzzing builds install their own (for
// example one that throws), so a fatal message becomes an ordinary outcome.
// A handler that returns is followed by the default ending.

#include <string>

namespace fatal {

enum class Stream { Out, Err };

constexpr int kExitStatus = 1;

using Handler = void (*)(const char* message, Stream stream);

// Reports the message and ends the process.
[[noreturn]] void fail(const char* message, Stream stream = Stream::Out);
[[noreturn]] inline void fail(const std::string& message, Stream stream = Stream::Out)
{
    fail(message.c_str(), stream);
}

// Installs a handler (nullptr restores the default) and returns the previous one.
Handler setHandler(Handler handler);

// A fatal fault caught by the throwing handler below.
struct Error {
    std::string message;
    Stream stream;
};

// Handler that throws fatal::Error instead of ending the process.
void throwingHandler(const char* message, Stream stream);

// Installs the throwing handler for the lifetime of the object.
class ScopedThrowingHandler {
public:
    ScopedThrowingHandler() : previous_(setHandler(&throwingHandler)) {}
    ~ScopedThrowingHandler() { setHandler(previous_); }
    ScopedThrowingHandler(const ScopedThrowingHandler&) = delete;
    ScopedThrowingHandler& operator=(const ScopedThrowingHandler&) = delete;

private:
    Handler previous_;
};

} // namespace fatal
