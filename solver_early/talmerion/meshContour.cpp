// talmerion::feModel::writeContourFile: the mesh-only contour data file.
#include "talmerion/meshContour.h"

#include <new>
#include <stdexcept>
#include <string>

#include "contourFile.h"
#include "fatal.h"
#include "resultData.h"
#include "talmerion/model.h"

namespace talmerion {

std::vector<double> zeroNodalValues(std::size_t nodeCount)
{
    // A bad_alloc, or a length_error from a count too large for a vector, falls through to the
    // same fatal message.
    try {
        return std::vector<double>(nodeCount, 0.0);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    fatal::fail("Unable to allocate memory for sigxx storage.");
}

void feModel::writeContourFile(std::ostream& out) const
{
    // Nothing is solved: both displacements and "DUM" are zero at every node.
    const std::vector<double> zero = zeroNodalValues(nodes_.size());

    results::Mesh mesh;
    // Nodes are added in slot order, so a node's mesh index is its id minus 1. Elements use this
    // to refer to their nodes.
    for (const auto& node : nodes_)
        mesh.addNode(node->getX(), node->getY());
    int ids[8];
    for (const auto& element : elements_) {
        const int n = element->getNumNodes();
        for (int k = 0; k < n; ++k)
            ids[k] = element->getNode(results::cornerFirst(n, k)).getId() - 1;
        mesh.addElement(ids, n);
    }
    results::ContourLayout layout;
    layout.blanksAfterLastValue = true;
    // The one zero array serves as both displacement components and as the values of DUM.
    results::writeContourFile(out, mesh, zero, zero, {{"DUM", &zero}}, layout);
}

} // namespace talmerion
