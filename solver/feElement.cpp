/*
 * Builds an element from its id, its material and up to kMaxNodes node references, copies those
 * references out in local order, and writes the echo line of id, material id and node ids. print
 * and appendEcho share one formatting path.
 */
#include "feElement.h"

#include <algorithm>
#include <stdexcept>

#include "feMaterial.h"
#include "feNode.h"
#include "numfmt.h"

feElement::feElement(int id, const feMaterial& material, int nodeCount, feNode* const* nodes)
    : id_(id), nodeCount_(nodeCount), material_(&material)
{
    if (nodeCount < 0 || nodeCount > kMaxNodes)
        throw std::invalid_argument("feElement: more nodes than an element holds");
    std::copy(nodes, nodes + nodeCount, nodes_);
}

void feElement::getNodes(feNode** out) const
{
    std::copy(nodes_, nodes_ + nodeCount_, out);
}

std::ostream& feElement::print(std::ostream& out) const
{
    std::string line;
    // print builds the line through appendEcho, so the report echo and any text built from
    // appendEcho always match.
    appendEcho(line);
    return out << line;
}

void feElement::appendEcho(std::string& text) const
{
    numfmt::appendInt(text, id_, 6);
    numfmt::appendInt(text, material_->getId(), 9);
    for (int k = 0; k < nodeCount_; ++k)
        numfmt::appendInt(text, nodes_[k]->getId(), 6);
    text += '\n';
}
