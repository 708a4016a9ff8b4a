#pragma once
// The one way a console program of the toolset stops on a fault: the fixed
// message goes to standard output (or standard error for the few messages
// that belong there) with no line end, the stream is flushed, and the
// process ends at once with exit status 1 (no exit handlers run).
//
// The handler is a seam: tests and fuzzing builds install their own (for
// example one that throws), so a fatal message becomes an ordinary outcome.
// A handler that returns is followed by the default ending.
//
// Output files that are open when a fault stops the run register here as
// pending outputs: before the message and before any handler, the procedure
// finishes each of them (its complete lines reach the disk, a half-written
// line or an unfinished file is dropped, and the file is closed), so that a
// stop anywhere leaves every file as far as it was written.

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

// An open output file that a fatal stop must finish before the process ends.
class PendingOutput {
public:
    // Called at most once, by `fail`, after which the output is no longer
    // registered. Must not fail or call `fail`.
    virtual void finishOnFatal() noexcept = 0;

protected:
    PendingOutput() = default;
    ~PendingOutput() = default;
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
};

// Registers an output (finished in the reverse order of registration) and
// removes it again; removing one that is not registered does nothing.
void addPendingOutput(PendingOutput* output);
void removePendingOutput(PendingOutput* output);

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
