#include "MeshOutline.h"

inspect::Mesh inspectMesh(const ContourData& data)
{
    inspect::Mesh mesh;
    mesh.reserve(data.nodes.size(), data.elements.size());
    for (const ConNode& node : data.nodes)
        mesh.addNode(node.x, node.y, node.ux, node.uy);
    for (const ConElement& element : data.elements)
        mesh.addElement(element.nNodes, element.nodeIndex.data());
    return mesh;
}

MeshOutline::MeshOutline(const ContourData& data) : mesh_(inspectMesh(data)), boundary_(inspect::boundaryEdges(mesh_))
{
}

const inspect::ElementLocator& MeshOutline::locator(double factor) const
{
    if (!locator_ || locator_->factor() != factor)
        locator_ = std::make_unique<inspect::ElementLocator>(mesh_, factor);
    return *locator_;
}

double valueAt(const ContourData& data, const inspect::Hit& hit, int component)
{
    const ConElement& element = data.elements[std::size_t(hit.element)];
    double values[ConElement::kMaxNodes];
    for (int k = 0; k < element.nNodes; ++k)
        values[k] = element.value(k, component, data.nComponents());
    return inspect::interpolate(element.nNodes, hit.local, values);
}
