#pragma once

#include <ostream>

#include "feQuad8.h"

namespace talmerion {

// The solver's eight-node element as this program makes it: creating it
// gives its nodes their DOFs, and its echo line is a virtual operation.
class feQuad8 : public ::feQuad8 {
public:
    // Calls createDof for DOF 0 and DOF 1 of each node, in node order.
    feQuad8(int id, const ::feMaterial& material, int nodeCount, ::feNode* const* nodes);

    // Echo line of the element section, in this program's layout.
    virtual std::ostream& print(std::ostream& out) const;
};

} // namespace talmerion
