#pragma once

#include <ostream>

class feNode;

// A nodal point load: the force `value` acting on a node in `direction`
// (0 = x, 1 = y).
class fePointBC {
public:
    fePointBC(feNode& node, int direction, double value)
        : node_(&node), direction_(direction), value_(value)
    {
    }
    virtual ~fePointBC() = default;

    feNode& getNode() const { return *node_; }
    int getDirection() const { return direction_; }
    double getValue() const { return value_; }

    std::ostream& print(std::ostream& out) const;

private:
    feNode* node_;
    int direction_;
    double value_;
};
