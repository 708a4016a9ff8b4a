#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "talmerion/element.h"
#include "talmerion/material.h"
#include "talmerion/node.h"

namespace talmerion {

// The mesh of a model file: materials, elements and nodes, which the model
// owns. Node and element ids equal their 0-based position + 1. Nothing is
// analysed, so the equation count and the bandwidth stay 0.
class feModel {
public:
    virtual ~feModel();

    // Reads the model file up to its last node record; whatever follows,
    // such as the solver's boundary-condition sections, is never read.
    // Faults end the run with their message.
    void read(std::istream& in);

    // The mesh echo of the report.
    void printInput(std::ostream& out) const;
    // The mesh-only contour data file: one component, "DUM", zero at every
    // node, and zero displacements.
    void writeContourFile(std::ostream& out) const;

    const std::string& getTitle() const { return title_; }
    int getNumNodes() const { return static_cast<int>(nodes_.size()); }
    feNode& getNode(int i) const { return *nodes_[static_cast<std::size_t>(i)]; }
    int getNumElements() const { return static_cast<int>(elements_.size()); }
    feQuad8& getElement(int i) const { return *elements_[static_cast<std::size_t>(i)]; }

private:
    class MeshBuilder;

    std::string title_; // kept, never printed
    int fourthCount_ = 1; // kept, never used
    int equations_ = 0;
    int bandwidth_ = 0;

    // Destroyed in reverse order: elements before the nodes and materials
    // they refer to.
    std::vector<std::unique_ptr<feElasticMaterial>> materials_;
    std::vector<std::unique_ptr<feNode>> nodes_; // slot k: node id k + 1
    std::vector<std::unique_ptr<feQuad8>> elements_;
};

} // namespace talmerion
