#include "fatal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace fatal {

namespace {
Handler g_handler = nullptr;
}

void fail(const char* message, Stream stream)
{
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
