// libFuzzer entry point for msh2model's case file.
#include "case_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runCaseFile(data, size);
    return 0;
}
