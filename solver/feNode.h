#pragma once

#include <ostream>
#include <string>

#include "feDof.h"

// The fault that ends a run when a new node, and with it its DOFs, cannot be
// allocated (written to standard error).
inline constexpr const char* kDofAllocationFault = "createDof: Unable to allocate memory.";

// A mesh node: its coordinates and its two degrees of freedom, DOF 0 the x
// displacement and DOF 1 the y displacement, which it owns.
class feNode {
public:
    // Creates DOF 0, then DOF 1.
    explicit feNode(int id);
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

    // Creates DOF `index` (0 or 1) unless it exists already.
    void createDof(int index) { hasDof_[index] = true; }
    bool hasDof(int index) const { return hasDof_[index]; }
    feDof& getDof(int index) { return dofs_[index]; }
    const feDof& getDof(int index) const { return dofs_[index]; }

    // Echo line of the node section.
    std::ostream& print(std::ostream& out) const;
    // The same line appended to text.
    void appendEcho(std::string& text) const;

protected:
    // A node born without DOFs, for talmerion, whose elements create them
    // through createDof.
    struct WithoutDofs {};
    feNode(int id, WithoutDofs) : id_(id) {}

private:
    int id_;
    bool hasDof_[2] = {false, false};
    double x_ = 0.0;
    double y_ = 0.0;
    // Inside the node rather than each on its own: a large model has
    // millions of nodes, and their DOFs then cost neither allocations nor
    // memory of their own.
    feDof dofs_[2];
};
