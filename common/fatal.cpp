#include "fatal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <vector>

namespace fatal {

namespace {
Handler g_handler = nullptr;

// The list is kept by more than one thread (work on a second thread may
// start and wait for work of its own), so it has a lock; a stop holds it
// only to take an output off, never while the output finishes, which may
// take others off the list itself.
std::mutex& pendingMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<PendingOutput*>& pendingOutputs()
{
    static std::vector<PendingOutput*> outputs;
    return outputs;
}

// Takes each output off the list before finishing it, newest first.
void finishPendingOutputs()
{
    for (;;) {
        PendingOutput* output = nullptr;
        {
            const std::lock_guard<std::mutex> lock(pendingMutex());
            auto& outputs = pendingOutputs();
            if (outputs.empty())
                return;
            output = outputs.back();
            outputs.pop_back();
        }
        output->finishOnFatal();
    }
}
} // namespace

void addPendingOutput(PendingOutput* output)
{
    const std::lock_guard<std::mutex> lock(pendingMutex());
    pendingOutputs().push_back(output);
}

void removePendingOutput(PendingOutput* output)
{
    const std::lock_guard<std::mutex> lock(pendingMutex());
    auto& outputs = pendingOutputs();
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
        if (*it == output) {
            outputs.erase(it);
            return;
        }
    }
}

void fail(const char* message, Stream stream)
{
    finishPendingOutputs();
    if (g_handler)
        g_handler(message, stream);
    // The C++ streams and C stdio may both hold text written before the fault.
    std::cout.flush();
    std::FILE* f = stream == Stream::Err ? stderr : stdout;
    std::fputs(message, f);
    std::fflush(nullptr);
    // Ends at once, without the exit handlers of the libraries loaded: a
    // BLAS whose threads are still at work (or waiting on memory that a
    // shortage will not give them) would have the process wait for them
    // for ever. Every output file is finished above and the console flushed.
    std::_Exit(kExitStatus);
}

Handler setHandler(Handler handler)
{
    Handler previous = g_handler;
    g_handler = handler;
    return previous;
}

void throwingHandler(const char* message, Stream stream)
{
    throw Error{message, stream};
}

} // namespace fatal
