#include "feElement.h"

#include <new>

#include "fatal.h"
#include "feMaterial.h"
#include "feNode.h"
#include "numfmt.h"

feElement::feElement(int id, const feMaterial& material, int nodeCount, feNode* const* nodes)
    : id_(id), material_(&material)
{
    try {
        nodes_.assign(nodes, nodes + nodeCount);
    } catch (const std::bad_alloc&) {
        fatal::fail("Memory error in element construction.");
    }
}

void feElement::getNodes(feNode** out) const
{
    for (std::size_t k = 0; k < nodes_.size(); ++k)
        out[k] = nodes_[k];
}

std::ostream& feElement::print(std::ostream& out) const
{
    using numfmt::I;
    out << I(id_, 6) << I(material_->getId(), 9);
    for (const feNode* node : nodes_)
        out << I(node->getId(), 6);
    return out << '\n';
}
