#pragma once

#include <ostream>

class feDof;
class feNode;
class utlVector;

// A constant pressure on a three-node element edge, nodes listed end,
// middle, end. A positive pressure acts towards the left of the direction of
// travel from the first end to the second: into the element when the edge
// follows the element's anticlockwise order.
class feNaturalBC {
public:
    feNaturalBC(feNode& first, feNode& middle, feNode& second, double pressure)
        : nodes_{&first, &middle, &second}, pressure_(pressure)
    {
    }
    virtual ~feNaturalBC() = default;

    feNode& getNode(int k) const { return *nodes_[k]; }
    double getPressure() const { return pressure_; }

    std::ostream& print(std::ostream& out) const;

    // Equivalent nodal forces of the pressure, f = integral of N^T t over the
    // edge, into f (6 entries) with their DOFs (x, y of the first end, the
    // middle and the second end) into dofs. The traction t is the unit
    // tangent turned a quarter turn anticlockwise, times the pressure.
    virtual void computeLoads(utlVector& f, feDof** dofs) const;

private:
    feNode* nodes_[3];
    double pressure_;
};
