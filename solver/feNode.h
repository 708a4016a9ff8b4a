#pragma once

#include <ostream>

#include "feDof.h"

// A mesh node: its coordinates and its two degrees of freedom, DOF 0 the x
// displacement and DOF 1 the y displacement, which it owns.
class feNode {
public:
    explicit feNode(int id) : id_(id) {}
    virtual ~feNode() = default;
    feNode(const feNode&) = delete;
    feNode& operator=(const feNode&) = delete;

    int getId() const { return id_; }
    double getX() const { return x_; }
    double getY() const { return y_; }
    void setCoords(double x, double y)
    {
        x_ = x;
        y_ = y;
    }

    feDof& getDof(int index) { return dofs_[index]; }
    const feDof& getDof(int index) const { return dofs_[index]; }

    // Echo line of the node section.
    std::ostream& print(std::ostream& out) const;
    // Result line: coordinates and the two displacements.
    std::ostream& printResults(std::ostream& out) const;

private:
    int id_;
    double x_ = 0.0;
    double y_ = 0.0;
    feDof dofs_[2];
};
