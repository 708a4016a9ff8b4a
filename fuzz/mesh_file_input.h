#pragma once
// One fuzzing input for msh2model's two readers of bytes that are not its
// own: the structure check of a Gmsh mesh file, which must name a fault in
// one line or pass the bytes on; and the records in which Gmsh's process
// hands a mesh back, where every record must be refused or read whole, and
// a mesh that reads must be written back to the same bytes.
//
// The libFuzzer targets and the corpus replay test call these functions.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void runMeshFile(const std::uint8_t* data, std::size_t size);
void runMeshRecords(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
