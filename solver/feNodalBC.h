#pragma once

#include <ostream>

class feNode;

// A boundary-condition record on one DOF of a node (`direction` 0 = x,
// 1 = y): a prescribed displacement, whose DOF takes `value` and leaves the
// equations, or a point load, the force `value` on the node. The two differ
// only in what the analysis does with them and in their echo line.
class feNodalBC {
public:
    enum class Kind { Displacement, Load };

    feNodalBC(Kind kind, feNode& node, int direction, double value)
        : kind_(kind), node_(&node), direction_(direction), value_(value)
    {
    }
    virtual ~feNodalBC() = default;

    Kind getKind() const { return kind_; }
    feNode& getNode() const { return *node_; }
    int getDirection() const { return direction_; }
    double getValue() const { return value_; }

    // The echo line of the record's kind.
    std::ostream& print(std::ostream& out) const;

private:
    Kind kind_;
    feNode* node_;
    int direction_;
    double value_;
};

// The model's two sections of such records.
using feEssentialBC = feNodalBC;
using fePointBC = feNodalBC;
