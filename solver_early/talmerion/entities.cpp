// Echo lines of the mesh program's entities, and the DOFs that its elements
// create.
#include "numfmt.h"
#include "talmerion/element.h"
#include "talmerion/material.h"
#include "talmerion/node.h"

using numfmt::I;
using numfmt::R;

namespace talmerion {

std::ostream& feNode::print(std::ostream& out) const
{
    return out << " ID= " << I(getId(), 6) << "  X= " << R(getX(), 13) << "  Y= " << R(getY(), 13) << '\n';
}

std::ostream& feElasticMaterial::print(std::ostream& out) const
{
    return out << " ID= " << I(getId(), 4) << "     E= " << R(getE(), 13) << "     Nu= " << R(getNu(), 13) << '\n';
}

feQuad8::feQuad8(int id, const ::feMaterial& material, int nodeCount, ::feNode* const* nodes)
    : ::feQuad8(id, material, nodeCount, nodes)
{
    // DOFs 0 and 1 are requested for every node of the element. A node shared by several elements
    // therefore has createDof called once per element.
    for (int k = 0; k < getNumNodes(); ++k) {
        getNode(k).createDof(0);
        getNode(k).createDof(1);
    }
}

std::ostream& feQuad8::print(std::ostream& out) const
{
    // The element id, its material's id, and then each node id in the element's own node order all
    // go on one line.
    out << " ID = " << I(getId(), 6) << "  Material = " << I(getMaterial().getId(), 3);
    for (int k = 0; k < getNumNodes(); ++k)
        out << I(getNode(k).getId(), 6);
    return out << '\n';
}

} // namespace talmerion
