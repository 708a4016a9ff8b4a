#pragma once

#include <ostream>

class feNode;

// A prescribed displacement: DOF `direction` (0 = x, 1 = y) of a node takes
// `value` and leaves the equations.
class feEssentialBC {
public:
    feEssentialBC(feNode& node, int direction, double value)
        : node_(&node), direction_(direction), value_(value)
    {
    }
    virtual ~feEssentialBC() = default;

    feNode& getNode() const { return *node_; }
    int getDirection() const { return direction_; }
    double getValue() const { return value_; }

    std::ostream& print(std::ostream& out) const;

private:
    feNode* node_;
    int direction_;
    double value_;
};
