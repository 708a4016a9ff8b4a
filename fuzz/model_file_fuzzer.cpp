// libFuzzer entry point for the model file.
#include "model_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runModelFile(data, size);
    return 0;
}
