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

    // What the force per area is integrated over: the edge times the
    // thickness t of a plane element (1 by default), or, with radial, the
    // surface of revolution per radian (r dl).
    void setThickness(double t) { thickness_ = t; }
    void setRadial(bool radial) { radial_ = radial; }

    std::ostream& print(std::ostream& out) const;

    // Equivalent nodal forces of the pressure, f = integral of N^T t over the
    // edge, into f (6 entries) with their DOFs (x, y of the first end, the
    // middle and the second end) into dofs. The traction t is the unit
    // tangent turned a quarter turn anticlockwise, times the pressure.
    virtual void computeLoads(utlVector& f, feDof** dofs) const;

private:
    feNode* nodes_[3];
    double pressure_;
    double thickness_ = 1.0;
    bool radial_ = false;
};

// A distributed traction on a three-node element edge (end, middle, end),
// given by its two components at each of the three nodes and varying along
// the edge by the edge's quadratic shape functions through them. XY: the
// components in x and y. NT: a normal component with the sign of an edge
// pressure (positive towards the left of the way from the first end to the
// second) and a tangential one, positive along that way.
class feTraction {
public:
    enum class Components { XY, NT };

    // values: component 1 and 2 at the first end, the middle, the second end.
    feTraction(feNode& first, feNode& middle, feNode& second, Components components, const double (&values)[6]);

    feNode& getNode(int k) const { return *nodes_[k]; }
    Components getComponents() const { return components_; }
    double getValue(int k) const { return values_[k]; }
    void setThickness(double t) { thickness_ = t; }
    void setRadial(bool radial) { radial_ = radial; }

    std::ostream& print(std::ostream& out) const;

    // Equivalent nodal forces, f = integral of N^T t over the edge (times
    // the thickness, or r per radian), into f (6 entries) with their DOFs
    // into dofs as feNaturalBC::computeLoads has them.
    void computeLoads(double* f, feDof** dofs) const;

private:
    feNode* nodes_[3];
    Components components_;
    double values_[6];
    double thickness_ = 1.0;
    bool radial_ = false;
};
