#include "fatal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace fatal {

namespace {
Handler g_handler = nullptr;

std::vector<PendingOutput*>& pendingOutputs()
{
    static std::vector<PendingOutput*> outputs;
    return outputs;
}

// Takes each output off the list before finishing it, newest first.
void finishPendingOutputs()
{
    auto& outputs = pendingOutputs();
    while (!outputs.empty()) {
        PendingOutput* output = outputs.back();
        outputs.pop_back();
        output->finishOnFatal();
    }
}
} // namespace

void addPendingOutput(PendingOutput* output)
{
    pendingOutputs().push_back(output);
}

void removePendingOutput(PendingOutput* output)
{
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
    std::fflush(f);
    std::exit(kExitStatus);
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
