#pragma once

#include <ostream>
#include <vector>

class feMaterial;
class feNode;

// An element: its id, its material and its nodes in local order. The nodes
// and the material belong to the model and are shared with other elements;
// the element keeps references only.
class feElement {
public:
    feElement(int id, const feMaterial& material, int nodeCount, feNode* const* nodes);
    virtual ~feElement() = default;
    feElement(const feElement&) = delete;
    feElement& operator=(const feElement&) = delete;

    int getId() const { return id_; }
    const feMaterial& getMaterial() const { return *material_; }
    int getNumNodes() const { return static_cast<int>(nodes_.size()); }
    feNode& getNode(int k) const { return *nodes_[k]; }
    // Copies the node references, in local order, into `out` (room for
    // getNumNodes entries).
    void getNodes(feNode** out) const;

    // Echo line: id, material id and node ids.
    std::ostream& print(std::ostream& out) const;

    // Two displacement DOFs per node.
    virtual int getNumDofs() const = 0;

private:
    int id_;
    const feMaterial* material_;
    std::vector<feNode*> nodes_;
};
