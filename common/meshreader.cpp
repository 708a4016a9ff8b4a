/*
 * Reads a model file's mesh in a fixed order (title, count record, materials, elements, nodes)
 * from a ModelTokenReader and passes each value to a MeshBuilder. The counts are checked against
 * the room left in the file before the builder reserves its arrays, and a failed reservation
 * becomes a fatal message naming that array. Elements create their nodes the first time they name
 * them and mark them in a flag vector, which the node pass then uses to reject nodes no element
 * uses. Element and node ids must run 1, 2, 3 in file order; any fault ends the run through
 * fatal::fail.
 */
#include "meshreader.h"

#include <cstdint>
#include <new>
#include <vector>

#include "fatal.h"

namespace modelfile {

namespace {

// Tokens per record of each section: id and 12 reals for a material, id,
// material and 8 nodes for an element, id and two coordinates for a node.
constexpr std::int64_t kMaterialTokens = 13;
// Id and material, then the 8 node ids: 10 tokens per element.
constexpr std::int64_t kElementTokens = 2 + kNodesPerElement;
constexpr std::int64_t kNodeTokens = 3;
// Of the 12 reals per material, only the first three reach the builder.
constexpr int kDiscardedMaterialReals = 9;

// Only std::bad_alloc becomes the given message; any other exception passes through.
template <typename Reserve>
void reserveOrFail(Reserve reserve, const char* message)
{
    try {
        reserve();
    } catch (const std::bad_alloc&) {
        fatal::fail(message);
    }
}

int readCount(ModelTokenReader& tokens, const char* what)
{
    const Place place{"the count record"};
    const int count = tokens.readInteger(place);
    // Zero is accepted, so a section may be empty.
    if (count < 0)
        fatal::fail(std::string("Negative ") + what + " count in the count record.");
    return count;
}

MeshCounts readCounts(ModelTokenReader& tokens)
{
    MeshCounts counts;
    counts.nodes = readCount(tokens, "node");
    counts.elements = readCount(tokens, "element");
    counts.materials = readCount(tokens, "material");
    counts.fourth = tokens.readInteger(Place{"the count record"});
    // The products are 64-bit because the constants are, so large counts cannot overflow int. With
    // 4 nodes, 3 elements and 2 materials: 26 + 30 + 12 = 68 tokens, which needs at least 135
    // bytes left.
    tokens.requireRoomFor(kMaterialTokens * counts.materials + kElementTokens * counts.elements +
                              kNodeTokens * counts.nodes,
                          Place{"the count record"});
    return counts;
}

void readMaterials(ModelTokenReader& tokens, MeshBuilder& builder, int count)
{
    for (int j = 0; j < count; ++j) {
        const Place place{"material records", j + 1, "material"};
        const int id = tokens.readInteger(place);
        const double e = tokens.readReal(place);
        const double nu = tokens.readReal(place);
        const double third = tokens.readReal(place);
        for (int k = 0; k < kDiscardedMaterialReals; ++k)
            tokens.readReal(place);
        builder.addMaterial(id, e, nu, third);
    }
}

void readElements(ModelTokenReader& tokens, MeshBuilder& builder, const MeshCounts& counts,
                  std::vector<char>& nodeNamed)
{
    for (int j = 0; j < counts.elements; ++j) {
        const Place place{"element records", j + 1, "element"};
        const int id = tokens.readInteger(place);
        // Element ids must match their position: the third record must carry id 3.
        if (id != j + 1)
            fatal::fail("Error in element numbering");
        const int material = tokens.readInteger(place);
        // With zero materials every element fails here.
        if (material > counts.materials)
            fatal::fail("Too large a material id.");
        if (material < 1)
            fatal::fail("Too small a material id.");
        int nodeIds[kNodesPerElement];
        for (int& n : nodeIds) {
            n = tokens.readInteger(place);
            if (n > counts.nodes)
                fatal::fail("Too large a node id.");
            if (n < 1)
                fatal::fail("Too small a node id.");
            // After the range checks, n - 1 is a valid index, so createNode runs once per node.
            if (!nodeNamed[n - 1]) {
                builder.createNode(n);
                nodeNamed[n - 1] = 1;
            }
        }
        // The builder gets the material as a 0-based position.
        builder.addElement(id, material - 1, nodeIds);
    }
}

void readNodes(ModelTokenReader& tokens, MeshBuilder& builder, int count,
               const std::vector<char>& nodeNamed)
{
    for (int j = 0; j < count; ++j) {
        const Place place{"node records", j + 1, "node"};
        const int id = tokens.readInteger(place);
        const double x = tokens.readReal(place);
        const double y = tokens.readReal(place);
        // Both coordinates are read before the id is checked.
        if (id != j + 1)
            fatal::fail("Error in node numbering");
        // Every later step relies on each node belonging to an element.
        if (!nodeNamed[j])
            fatal::fail("Node " + std::to_string(id) + " is not used by any element.");
        builder.setNodeCoords(id, x, y);
    }
}

} // namespace

MeshCounts readMesh(ModelTokenReader& tokens, MeshBuilder& builder)
{
    std::string title;
    reserveOrFail([&] { title = tokens.readTitle(); }, "Error in memory allocation.");
    builder.setTitle(std::move(title));

    const MeshCounts counts = readCounts(tokens);
    builder.setCounts(counts);

    std::vector<char> nodeNamed;
    reserveOrFail([&] { builder.reserveMaterials(counts.materials); },
                  "Error in memory allocation for materials.");
    reserveOrFail([&] { builder.reserveElements(counts.elements); },
                  "Error in memory allocation for elements.");
    reserveOrFail(
        [&] {
            builder.reserveNodeSlots(counts.nodes);
            // Filling the flag vector inside this reservation means its own allocation failure
            // also reports the node message.
            nodeNamed.assign(static_cast<std::size_t>(counts.nodes), 0);
        },
        "Error in memory allocation for nodes.");

    readMaterials(tokens, builder, counts.materials);
    readElements(tokens, builder, counts, nodeNamed);
    // Called only after all connectivity is known and before any coordinate arrives.
    builder.elementsRead();
    readNodes(tokens, builder, counts.nodes, nodeNamed);
    return counts;
}

} // namespace modelfile
