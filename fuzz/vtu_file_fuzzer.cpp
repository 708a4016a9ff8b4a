// libFuzzer entry point for the VTU file.
#include "contour_file_input.h"
#include "vtu_file_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!fuzzinput::runVtuFile(data, size))
        std::abort(); // the data read does not survive a contour data file
    return 0;
}
