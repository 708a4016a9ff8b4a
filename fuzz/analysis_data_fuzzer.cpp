// libFuzzer entry point for the model file's analysis-data section.
#include "analysis_data_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runAnalysisData(data, size);
    return 0;
}
