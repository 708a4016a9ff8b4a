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
    std::string line;
    appendEcho(line);
    return out << line;
}

void feElement::appendEcho(std::string& text) const
{
    numfmt::appendInt(text, id_, 6);
    numfmt::appendInt(text, material_->getId(), 9);
    for (const feNode* node : nodes_)
        numfmt::appendInt(text, node->getId(), 6);
    text += '\n';
}
