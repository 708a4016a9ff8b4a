#pragma once

#include <ostream>

#include "feNode.h"

namespace talmerion {

// The solver's node, born without DOFs: each of its two DOFs is made by the
// first element that uses the node, through createDof.
class feNode : public ::feNode {
public:
    explicit feNode(int id) : ::feNode(id, WithoutDofs{}) {}

    // Echo line of the node section, in this program's layout.
    std::ostream& print(std::ostream& out) const;
};

} // namespace talmerion
