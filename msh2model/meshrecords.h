#pragma once
// The records in which the process that runs Gmsh hands its outcome to
// msh2model through a pipe: plain data, never pointers or Gmsh's objects.
//
// A record is a tag byte, the payload's length (eight bytes, little-endian)
// and the payload:
//
//   'R'  Gmsh starts reading the input            (no payload)
//   'G'  Gmsh starts meshing the geometry         (no payload)
//   'E'  the conversion failed: the one-line message
//   'L'  an allocation failed under the memory limit (no payload)
//   'M'  the mesh: counts (eight bytes) followed by their items, numbers in
//        little-endian; nodes as three doubles, quadrilaterals as eight node
//        indices and a surface tag, edges as three indices and a curve tag,
//        point nodes as an index and a point tag (all four-byte integers),
//        groups as dimension, tag, name (length and bytes) and entity tags.
//
// The reader trusts nothing it is given: a record that is cut short, a
// count beyond what the bytes can hold, or an index outside the nodes is a
// fault of the other process, never a read outside the buffer.

#include <cstddef>
#include <optional>
#include <string>

#include "planemesh.h"

namespace msh2model {

enum class RecordTag : char { Reading = 'R', Meshing = 'G', Error = 'E', OutOfMemory = 'L', Mesh = 'M' };

struct Record {
    RecordTag tag;
    std::string payload;
};

// One record as bytes.
std::string encodeRecord(RecordTag tag, const std::string& payload = "");

// The mesh as the payload of an 'M' record.
std::string encodeMesh(const PlaneMesh& mesh);

// The record that starts at `offset` of `bytes`, which then moves past it;
// nothing while the record is still incomplete. Throws ConversionError on
// an unknown tag or a length beyond `maxPayload`.
std::optional<Record> nextRecord(const std::string& bytes, std::size_t& offset, std::size_t maxPayload);

// Throws ConversionError when the payload is not a whole mesh whose indices
// name its own nodes.
PlaneMesh decodeMesh(const std::string& payload);

} // namespace msh2model
