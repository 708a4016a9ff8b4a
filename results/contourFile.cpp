#include "contourFile.h"

#include <optional>
#include <vector>

#include "backgroundtask.h"
#include "numfmt.h"

namespace results {

namespace {

constexpr int kRealField = 12;
const char* const kSeparator = "  ";
// Meshes of at least this many nodes get their value lines formatted on a
// second thread (below, the thread costs about what it saves).
constexpr std::size_t kNodesBeside = 50000;

void appendField(std::string& text, double value)
{
    numfmt::appendReal(text, value, kRealField);
}

void put(std::ostream& out, const std::string& text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

void writeContourFile(std::ostream& out, const Mesh& mesh, const std::vector<double>& ux,
                      const std::vector<double>& uy, const std::vector<NodalComponent>& components,
                      ContourLayout layout)
{
    std::string text = "%1%\n";
    text += std::to_string(components.size()) + " " + std::to_string(mesh.nodeCount()) + " " +
            std::to_string(mesh.elementCount()) + "\n";
    for (const NodalComponent& component : components)
        (text += component.name) += '\n';
    put(out, text);

    // An element block repeats a node's line of values for every element
    // the node belongs to (four at an inner corner): each line is formatted
    // once, in node order, and copied from there. On a large mesh those
    // lines are formatted on a second thread while this one writes the node
    // lines; the file is the same either way.
    std::string lines;
    std::vector<std::size_t> lineStart;
    auto formatValueLines = [&] {
        lineStart.assign(mesh.nodeCount() + 1, 0);
        // Room for every line at once (fields, blanks, line end): no copies as it grows.
        lines.reserve(mesh.nodeCount() * (components.size() * (kRealField + 2) + 1));
        for (std::size_t node = 0; node < mesh.nodeCount(); ++node) {
            lineStart[node] = lines.size();
            for (std::size_t c = 0; c < components.size(); ++c) {
                if (c > 0)
                    lines += kSeparator;
                appendField(lines, (*components[c].values)[node]);
            }
            if (layout.blanksAfterLastValue)
                lines += kSeparator;
            lines += '\n';
        }
        lineStart[mesh.nodeCount()] = lines.size();
    };
    std::optional<background::Task> valueLines;
    if (mesh.nodeCount() >= kNodesBeside)
        valueLines.emplace(formatValueLines);
    else
        formatValueLines();

    // The node lines in pieces of a few thousand, the element blocks one by one.
    constexpr std::size_t kNodesPerPiece = 4096;
    text.clear();
    for (std::size_t i = 0; i < mesh.nodeCount(); ++i) {
        appendField(text, mesh.x(i));
        text += kSeparator;
        appendField(text, mesh.y(i));
        text += kSeparator;
        appendField(text, ux[i]);
        text += kSeparator;
        appendField(text, uy[i]);
        text += '\n';
        if ((i + 1) % kNodesPerPiece == 0) {
            put(out, text);
            text.clear();
        }
    }
    put(out, text);
    if (valueLines)
        valueLines->wait();

    char number[numfmt::kBufferSize];
    for (std::size_t e = 0; e < mesh.elementCount(); ++e) {
        const int n = mesh.nodeCountOf(e);
        const int* nodes = mesh.nodesOf(e);
        text.clear();
        text.append(number, numfmt::formatInt(number, n)) += ' ';
        for (int k = 0; k < n; ++k)
            text.append(number, numfmt::formatInt(number, nodes[k] + 1)) += ' ';
        text += '\n';
        for (int k = 0; k < n; ++k) {
            const auto node = static_cast<std::size_t>(nodes[k]);
            text.append(lines, lineStart[node], lineStart[node + 1] - lineStart[node]);
        }
        put(out, text);
    }
}

} // namespace results
