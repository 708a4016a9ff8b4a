// libFuzzer entry point for the contour data file.
#include "contour_file_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runContourFile(data, size);
    return 0;
}
