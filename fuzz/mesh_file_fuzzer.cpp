// libFuzzer entry point for the structure check of Gmsh mesh files.
#include "mesh_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzinput::runMeshFile(data, size);
    return 0;
}
