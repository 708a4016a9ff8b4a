// libFuzzer entry point for the records of Gmsh's process.
#include "mesh_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runMeshRecords(data, size);
    return 0;
}
