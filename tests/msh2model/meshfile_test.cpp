// The structure check of mesh files, which refuses a section that holds
// more or fewer items than it declares (Gmsh would drop the extra ones
// silently), and the records in which Gmsh's process hands the mesh back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "console_program.h"
#include "meshfilecheck.h"
#include "meshrecords.h"

namespace {

using msh2model::meshFileFault;
using testsupport::readFile;

// Reads a stored test file whole, binary meshes included, from the folder the build names as
// DATA_DIR.
std::string data(const std::string& name)
{
    return readFile(std::string(DATA_DIR) + "/" + name);
}

// The text with the first occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. A pattern that is absent fails the test through the
    // EXPECT_NE and gives back the text unchanged, so a data file that has drifted cannot quietly
    // make a fault case check an intact mesh.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(MeshFileCheck, StoredMeshesOfEveryVersionAndEncodingPass)
{
    for (const char* name : {"quarter_ring_22_ascii.msh", "quarter_ring_22_binary.msh", "quarter_ring_41_ascii.msh",
                             "quarter_ring_41_binary.msh", "quarter_ring_linear.msh", "quarter_ring_triangles.msh"})
        EXPECT_EQ(meshFileFault(data(name)), "") << name;
    // Not a mesh file: left to Gmsh.
    EXPECT_EQ(meshFileFault(data("quarter_ring.geo")), "");
    // Empty input is not a mesh file either, so it passes and is not reported as truncated.
    EXPECT_EQ(meshFileFault(""), "");
}

TEST(MeshFileCheck, SectionsThatDoNotHoldWhatTheyDeclareAreNamed)
{
    const std::string ascii22 = data("quarter_ring_22_ascii.msh");
    const std::string ascii41 = data("quarter_ring_41_ascii.msh");
    const std::string binary22 = data("quarter_ring_22_binary.msh");
    const std::string binary41 = data("quarter_ring_41_binary.msh");
    // The final line of the 4.1 text mesh's elements section, which the cases below repeat or
    // remove.
    const std::string lastElement41 = "53 76 19 4 28 81 27 29 96 \n";

    // The element count of the binary 4.1 file's header (eight bytes after
    // "$Elements\n": blocks, then elements) one more than it holds.
    std::string countedUp = binary41;
    {
        // The offset is the position of "$Elements\n", plus its 10 bytes, plus the 8-byte block
        // count. That lands on the 8-byte element count. memcpy reads and writes the count
        // whatever the alignment, so the header declares 54 while the blocks still hold 53.
        const auto at = countedUp.find("$Elements\n") + 10 + 8;
        std::uint64_t count = 0;
        std::memcpy(&count, countedUp.data() + at, 8);
        ++count;
        std::memcpy(&countedUp[at], &count, 8);
    }
    // Each case pairs a damaged mesh text with the exact message expected for it, so both the
    // detection and the wording are pinned.
    const struct {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"2.2 text, an element line twice", replaced(ascii22, "$EndElements", "53 9 2 0 2 76 19 4 28 81 27 29 96\n$EndElements"),
         "the $Elements section holds 54 elements (lines), not the 53 it declares"},
        {"2.2 text, no end of the nodes", replaced(ascii22, "$EndNodes\n", ""),
         "the $Nodes section has no end ($EndNodes)"},
        {"4.1 text, the last element line twice", replaced(ascii41, lastElement41, lastElement41 + lastElement41),
         "the $Elements section holds more than the 53 elements it declares"},
        {"4.1 text, the last element line missing", replaced(ascii41, lastElement41, ""),
         "the $Elements section holds fewer than the 53 elements it declares"},
        {"4.1 text, a block of 999999999", replaced(ascii41, "0 5 15 1\n", "0 5 15 999999999\n"),
         "the $Elements section's blocks hold more than the 53 elements it declares"},
        {"4.1 text, no end of the physical names", replaced(ascii41, "$EndPhysicalNames\n", ""),
         "the $PhysicalNames section has no end ($EndPhysicalNames)"},
        {"4.1 text, an end without a start", replaced(ascii41, "$Nodes\n", "$EndEntities\n$Nodes\n"),
         "$EndEntities ends a section that was not started"},
        {"node data of -9 components",
         ascii41 + "$NodeData\n1\n\"u\"\n1\n0.0\n3\n0\n-9\n1\n1 0\n$EndNodeData\n",
         "the $NodeData section declares -9 components (1 to 9 are possible)"},
        {"2.2 binary, one element fewer declared", replaced(binary22, "$Elements\n53\n", "$Elements\n52\n"),
         "the $Elements section holds more than the 52 elements it declares"},
        {"4.1 binary, one element more declared", countedUp,
         "the $Elements section's blocks hold 53 elements, not the 54 it declares"},
        {"4.1 binary, cut inside the elements", binary41.substr(0, binary41.find("$EndElements") - 40),
         "the $Elements section ends before the data it declares"},
    };
    // The whole message must match, and what names the case in the failure output.
    for (const auto& c : cases)
        EXPECT_EQ(meshFileFault(c.text), c.fault) << c.what;
}

msh2model::PlaneMesh smallMesh()
{
    // The fields are filled to reach edge cases of the encoding. The z values of 1e-300 times k
    // need an exact round trip of the doubles. There is a negative curve number, a group with an
    // empty name, a negative entity and a group with no entities.
    msh2model::PlaneMesh mesh;
    for (int k = 0; k < 8; ++k)
        mesh.nodes.push_back({0.5 * k, -1.25 * k, 1e-300 * k});
    mesh.quads.push_back({{0, 1, 2, 3, 4, 5, 6, 7}, 3});
    mesh.edges.push_back({{0, 1, 4}, -2});
    mesh.points.push_back({7, 9});
    mesh.groups = {{2, 1, "plate: left", {3}}, {1, 2, "", {2, -5}}, {0, 3, "tip", {}}};
    return mesh;
}

TEST(MeshRecords, MeshComesBackAsItWent)
{
    const msh2model::PlaneMesh mesh = smallMesh();
    // Two records are placed back to back. The Reading record carries no payload.
    const std::string bytes = msh2model::encodeRecord(msh2model::RecordTag::Reading) +
                              msh2model::encodeRecord(msh2model::RecordTag::Mesh, msh2model::encodeMesh(mesh));
    std::size_t offset = 0;
    // The third argument caps a record's length: a later test makes a cap one below the payload
    // throw. nextRecord moves offset past each record it returns.
    const auto first = msh2model::nextRecord(bytes, offset, 1 << 20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag, msh2model::RecordTag::Reading);
    const auto second = msh2model::nextRecord(bytes, offset, 1 << 20);
    ASSERT_TRUE(second);
    // After the second record, offset has consumed every byte, with nothing left over.
    EXPECT_EQ(offset, bytes.size());
    const msh2model::PlaneMesh back = msh2model::decodeMesh(second->payload);
    EXPECT_EQ(back.nodes, mesh.nodes);
    ASSERT_EQ(back.quads.size(), 1u);
    EXPECT_EQ(back.quads[0].nodes, mesh.quads[0].nodes);
    EXPECT_EQ(back.quads[0].surface, 3);
    EXPECT_EQ(back.edges[0].curve, -2);
    EXPECT_EQ(back.points[0].node, 7);
    ASSERT_EQ(back.groups.size(), 3u);
    EXPECT_EQ(back.groups[0].name, "plate: left");
    EXPECT_EQ(back.groups[1].entities, (std::vector<int>{2, -5}));
    // Re-encoding the decoded mesh must give the payload byte for byte, which also covers the
    // fields not compared one by one.
    EXPECT_EQ(msh2model::encodeMesh(back), second->payload);
}

TEST(MeshRecords, CutOrDamagedRecordsAreRefusedNotReadBeyond)
{
    const std::string payload = msh2model::encodeMesh(smallMesh());
    const std::string record = msh2model::encodeRecord(msh2model::RecordTag::Mesh, payload);
    // A record still arriving is not there yet.
    for (std::size_t size = 0; size < record.size(); ++size) {
        std::size_t offset = 0;
        // A record cut anywhere, including at zero bytes, gives no value and leaves offset at 0,
        // so the caller can wait for more bytes and try again.
        EXPECT_FALSE(msh2model::nextRecord(record.substr(0, size), offset, 1 << 20)) << size;
        EXPECT_EQ(offset, 0u);
    }
    // Every cut of the payload, and a byte too many, is not a mesh.
    for (std::size_t size = 0; size <= payload.size(); ++size) {
        // Every strict prefix of the payload is tried, and for the full length one zero byte is
        // appended instead, so only the exact length decodes.
        const std::string cut = size < payload.size() ? payload.substr(0, size) : payload + '\0';
        EXPECT_THROW(msh2model::decodeMesh(cut), msh2model::ConversionError) << size;
    }
    // An element naming a node beyond the eight.
    std::string beyond = payload;
    // 8 x 24 matches the eight nodes of three 8-byte doubles. The byte past it and the 8-byte
    // fields on either side sits in the quad's node numbers and is set to 8, one past the last
    // node index.
    beyond[8 + 8 * 24 + 8] = 8;
    EXPECT_THROW(msh2model::decodeMesh(beyond), msh2model::ConversionError);
    // An unknown tag, and a length beyond the limit.
    std::size_t offset = 0;
    // The first byte is replaced, so the tag is unknown. The call throws before offset is used
    // again.
    EXPECT_THROW(msh2model::nextRecord("X" + record.substr(1), offset, 1 << 20), msh2model::ConversionError);
    // A cap one byte below the payload's length is exceeded by a record that is otherwise intact.
    EXPECT_THROW(msh2model::nextRecord(record, offset, payload.size() - 1), msh2model::ConversionError);
}

} // namespace
