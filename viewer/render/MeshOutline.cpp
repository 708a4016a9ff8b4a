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
