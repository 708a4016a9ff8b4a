#pragma once
// The structure of a Gmsh mesh file (.msh), checked before Gmsh reads it.
//
// Gmsh reads as many nodes and elements as a section declares and then
// skips to the section's end without looking at what lies between: an
// element line printed twice, or a count one too small, would lose an
// element without a word. The check walks the sections of versions 2.2 and
// 4.1, text and binary, by their declared counts and sizes, and requires
// each to end ($EndNodes, $EndElements ...) exactly where its counts put
// the end. Other versions and sections are only checked for their ends.

#include <string>

namespace msh2model {

// What is wrong with the file's structure, one line without a full stop;
// empty when nothing is, or when the bytes are not a mesh file at all
// (they do not start with $MeshFormat) and are left to Gmsh.
std::string meshFileFault(const std::string& bytes);

} // namespace msh2model
