#pragma once
// The mesh part of a model file: title, count record, materials, elements
// and nodes, with the checks of their numbering. Each program keeps its own
// node, material and element classes behind a MeshBuilder; the reader knows
// only ids and numbers.

#include <string>

#include "modeltokens.h"

namespace modelfile {

constexpr int kNodesPerElement = 8;

struct MeshCounts {
    int nodes = 0;
    int elements = 0;
    int materials = 0;
    int fourth = 1; // read and kept; nothing uses it
};

// Receives what the reader finds, in file order. Ids are 1-based; a node's
// slot is its id minus 1. The reserve operations may throw std::bad_alloc,
// which the reader turns into the message of the array concerned.
class MeshBuilder {
public:
    virtual ~MeshBuilder() = default;

    virtual void setTitle(std::string title) = 0;
    virtual void setCounts(const MeshCounts& counts) = 0;
    virtual void reserveMaterials(int count) = 0;
    virtual void reserveElements(int count) = 0;
    virtual void reserveNodeSlots(int count) = 0; // every slot empty

    // Materials come in file order; elements select them by position.
    virtual void addMaterial(int id, double e, double nu, double third) = 0;
    // Called once per node, when the first element names it.
    virtual void createNode(int id) = 0;
    // materialPosition is 0-based; every node named has been created.
    virtual void addElement(int id, int materialPosition, const int (&nodeIds)[kNodesPerElement]) = 0;
    virtual void setNodeCoords(int id, double x, double y) = 0;
    // Every element is read (and the nodes are next): the mesh's
    // connectivity is complete, its coordinates are not yet there.
    virtual void elementsRead() {}
};

// Reads from the title to the last node record. Every fault ends the run
// through fatal::fail; the function returns only with the whole mesh read.
MeshCounts readMesh(ModelTokenReader& tokens, MeshBuilder& builder);

} // namespace modelfile
