// talmerion::feModel::writeContourFile: the mesh-only contour data file.
#include "talmerion/meshContour.h"

#include <new>
#include <stdexcept>
#include <string>

#include "fatal.h"
#include "numfmt.h"
#include "talmerion/model.h"

namespace talmerion {

namespace {

// The file lists an eight-node element's corners first, then its mid-side
// nodes, each group in the element's own order.
constexpr int kCornerFirst[8] = {0, 2, 4, 6, 1, 3, 5, 7};

int fileOrder(int nodeCount, int k)
{
    return nodeCount == 8 ? kCornerFirst[k] : k;
}

// A real of the file and the two blanks after it.
void appendField(std::string& text, double value)
{
    numfmt::appendReal(text, value, 12);
    text += "  ";
}

} // namespace

std::vector<double> zeroNodalValues(std::size_t nodeCount)
{
    try {
        return std::vector<double>(nodeCount, 0.0);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    fatal::fail("Unable to allocate memory for sigxx storage.");
}

void feModel::writeContourFile(std::ostream& out) const
{
    const std::vector<double> sigxx = zeroNodalValues(nodes_.size());

    std::string text = "%1%\n1 " + std::to_string(nodes_.size()) + " " + std::to_string(elements_.size()) + "\nDUM\n";
    // Nothing is solved: both displacements of every node are zero.
    for (const auto& node : nodes_) {
        appendField(text, node->getX());
        appendField(text, node->getY());
        appendField(text, 0.0);
        numfmt::appendReal(text, 0.0, 12);
        text += '\n';
    }
    out << text;

    for (const auto& element : elements_) {
        const int n = element->getNumNodes();
        text = std::to_string(n) + " ";
        for (int k = 0; k < n; ++k)
            (text += std::to_string(element->getNode(fileOrder(n, k)).getId())) += ' ';
        text += '\n';
        for (int k = 0; k < n; ++k) {
            appendField(text, sigxx[static_cast<std::size_t>(element->getNode(fileOrder(n, k)).getId() - 1)]);
            text += '\n';
        }
        out << text;
    }
}

} // namespace talmerion
