// feModel::writeContourFile: nodal averaging of the element stresses and the
// contour data file that the viewer reads.
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fatal.h"
#include "feModel.h"
#include "feStress.h"
#include "numfmt.h"

namespace {

constexpr int kComponents = 5;
const char* const kComponentNames[kComponents] = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"};

// Local node order of the file for eight-node elements: the four corners,
// then the four mid-side nodes, each group in the element's own order.
constexpr int kCornerFirst[8] = {0, 2, 4, 6, 1, 3, 5, 7};

int fileOrder(int nodeCount, int k)
{
    return nodeCount == 8 ? kCornerFirst[k] : k;
}

// Largest in-plane principal stress: (sxx + syy) / 2 + sqrt(((sxx - syy) / 2)^2 + sxy^2).
double largestPrincipal(double sxx, double syy, double sxy)
{
    const double half = (sxx - syy) / 2.0;
    return (sxx + syy) / 2.0 + std::sqrt(half * half + sxy * sxy);
}

// Running sums, then averages, of the four stress components per node slot.
struct NodalAverages {
    std::vector<double> sum[4];
    std::vector<int> count;
};

// Every array is tried; each one that cannot be had adds its message. Any
// failure ends the run: nothing may be stored through a missing array.
NodalAverages allocateAverages(std::size_t nodes)
{
    static const char* const kMessages[5] = {
        "Unable to allocate memory for data1 storage.", "Unable to allocate memory for data2 storage.",
        "Unable to allocate memory for data3 storage.", "Unable to allocate memory for data4 storage.",
        "Unable to allocate memory for count storage."};
    NodalAverages averages;
    std::string failures;
    for (int c = 0; c < 5; ++c) {
        try {
            if (c < 4)
                averages.sum[c].assign(nodes, 0.0);
            else
                averages.count.assign(nodes, 0);
        } catch (const std::bad_alloc&) {
            failures += kMessages[c];
        } catch (const std::length_error&) {
            failures += kMessages[c];
        }
    }
    if (!failures.empty())
        fatal::fail(failures);
    return averages;
}

// A value that overflowed (stresses near the largest double, or the squares
// inside SIG1) would be written as inf or nan, which no reader of the file
// takes for a number: the run stops before writing anything instead.
void requireFiniteValues(const std::vector<std::unique_ptr<feNode>>& nodes, const NodalAverages& averages)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const feNode& node = *nodes[i];
        const double xx = averages.sum[0][i];
        const double yy = averages.sum[1][i];
        const double xy = averages.sum[3][i];
        const double values[] = {node.getX(), node.getY(), node.getDof(0).getValue(), node.getDof(1).getValue(),
                                 xx, yy, averages.sum[2][i], xy, largestPrincipal(xx, yy, xy)};
        for (double v : values)
            if (!std::isfinite(v))
                fatal::fail("The results at node " + std::to_string(node.getId()) +
                            " are too large to be written: they are not finite numbers.");
    }
}

void appendRealField(std::string& line, double value)
{
    numfmt::appendReal(line, value, 12);
}

} // namespace

void feModel::writeContourFile(std::ostream& out) const
{
    const std::size_t nodeCount = nodes_.size();
    NodalAverages averages = allocateAverages(nodeCount);

    std::vector<feStress> records;
    std::vector<feNode*> elementNodes;
    for (const auto& element : elements_) {
        const int n = element->getNumNodes();
        if (static_cast<int>(records.size()) != n) {
            records.assign(static_cast<std::size_t>(n), feStress());
            elementNodes.assign(static_cast<std::size_t>(n), nullptr);
        }
        element->getNodalStresses(records.data());
        element->getNodes(elementNodes.data());
        for (int k = 0; k < n; ++k) {
            const auto slot = static_cast<std::size_t>(elementNodes[static_cast<std::size_t>(k)]->getId() - 1);
            const feStress& s = records[static_cast<std::size_t>(k)];
            averages.sum[0][slot] += s.getSigXX();
            averages.sum[1][slot] += s.getSigYY();
            averages.sum[2][slot] += s.getSigZZ();
            averages.sum[3][slot] += s.getSigXY();
            averages.count[slot] += 1;
        }
    }
    // Every node belongs to an element (the reader makes sure), so no count is 0.
    for (std::size_t i = 0; i < nodeCount; ++i)
        for (auto& sum : averages.sum)
            sum[i] /= averages.count[i];
    requireFiniteValues(nodes_, averages);

    std::string text = "%1%\n";
    text += std::to_string(kComponents) + " " + std::to_string(nodeCount) + " " + std::to_string(elements_.size()) +
            "\n";
    for (const char* name : kComponentNames)
        (text += name) += '\n';
    for (const auto& node : nodes_) {
        appendRealField(text, node->getX());
        text += "  ";
        appendRealField(text, node->getY());
        text += "  ";
        appendRealField(text, node->getDof(0).getValue());
        text += "  ";
        appendRealField(text, node->getDof(1).getValue());
        text += '\n';
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));

    for (const auto& element : elements_) {
        const int n = element->getNumNodes();
        text.clear();
        text += std::to_string(n) + " ";
        for (int k = 0; k < n; ++k)
            (text += std::to_string(element->getNode(fileOrder(n, k)).getId())) += ' ';
        text += '\n';
        for (int k = 0; k < n; ++k) {
            const auto slot = static_cast<std::size_t>(element->getNode(fileOrder(n, k)).getId() - 1);
            const double xx = averages.sum[0][slot];
            const double yy = averages.sum[1][slot];
            const double zz = averages.sum[2][slot];
            const double xy = averages.sum[3][slot];
            for (double value : {xx, yy, zz, xy}) {
                appendRealField(text, value);
                text += "  ";
            }
            appendRealField(text, largestPrincipal(xx, yy, xy));
            text += '\n';
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}
