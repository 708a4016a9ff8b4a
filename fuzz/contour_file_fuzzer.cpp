// libFuzzer entry point for the contour data file.
#include "contour_file_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!fuzzinput::runContourFile(data, size))
        std::abort(); // the written file reads back different data
    return 0;
}
