/*
 * Writes and reads the records that the Gmsh process sends through the pipe, and the mesh payload
 * of an 'M' record. Writing appends little-endian bytes through putUnsigned and its wrappers.
 * encodeMesh lays out counts and items in exactly the order decodeMesh reads them back, so the two
 * must change together. nextRecord cuts one record out of a growing buffer and leaves the offset
 * alone until the whole record has arrived. decodeMesh reads through PayloadReader, which checks
 * the bytes left before every read and throws ConversionError on any shortfall.
 */
#include "meshrecords.h"

#include <cstdint>
#include <cstring>

namespace msh2model {

namespace {

constexpr std::size_t kHeaderSize = 9; // tag and eight-byte length

// Writes the lowest byte first and drops everything above `bytes` bytes, so putInt of -1 gives
// four 0xff bytes.
void putUnsigned(std::string& out, std::uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xff);
}

void putCount(std::string& out, std::size_t value)
{
    putUnsigned(out, value, 8);
}

void putInt(std::string& out, int value)
{
    // The cast to uint32_t keeps a negative int's two's-complement bits, and integer() turns them
    // back into the same int.
    putUnsigned(out, static_cast<std::uint32_t>(value), 4);
}

void putDouble(std::string& out, double value)
{
    std::uint64_t bits = 0;
    // The double travels as its IEEE bit pattern, copied with memcpy, so it is not rounded through
    // text.
    std::memcpy(&bits, &value, sizeof bits);
    putUnsigned(out, bits, 8);
}

// Reads the payload front to back; every read checks what is left.
class PayloadReader {
public:
    explicit PayloadReader(const std::string& bytes) : bytes_(bytes) {}

    std::uint64_t unsignedOf(int bytes)
    {
        need(static_cast<std::size_t>(bytes));
        std::uint64_t value = 0;
        for (int k = 0; k < bytes; ++k)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(k)]))
                     << (8 * k);
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }

    // A count of items of `itemSize` bytes each, which must fit in what is left.
    std::size_t count(std::size_t itemSize)
    {
        const std::uint64_t value = unsignedOf(8);
        // Dividing what is left by the item size, instead of multiplying the count, cannot
        // overflow on a huge count. With 100 bytes left and 24-byte nodes, a count of 4 passes and
        // 5 fails. Every call passes an itemSize of at least 1.
        if (value > (bytes_.size() - at_) / itemSize)
            fail();
        return static_cast<std::size_t>(value);
    }

    // Reads four unsigned bytes and reinterprets them as int32, so 0xffffffff comes back as -1.
    int integer() { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(unsignedOf(4)))); }

    double real()
    {
        const std::uint64_t bits = unsignedOf(8);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::string text(std::size_t size)
    {
        need(size);
        std::string value = bytes_.substr(at_, size);
        at_ += size;
        return value;
    }

    // decodeMesh requires this at the end, so trailing bytes fail as surely as missing ones.
    bool done() const { return at_ == bytes_.size(); }

    [[noreturn]] static void fail() { throw ConversionError("Gmsh's process handed back a mesh that is not whole."); }

private:
    void need(std::size_t size) const
    {
        // Compares against what is left rather than computing at_ + size, which cannot overflow.
        // at_ never passes the size, so the subtraction does not wrap.
        if (size > bytes_.size() - at_)
            fail();
    }

    // Only a reference is kept, so the payload must outlive the reader.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

} // namespace

std::string encodeRecord(RecordTag tag, const std::string& payload)
{
    std::string out;
    out.reserve(kHeaderSize + payload.size());
    out += static_cast<char>(tag);
    putCount(out, payload.size());
    out += payload;
    return out;
}

std::string encodeMesh(const PlaneMesh& mesh)
{
    std::string out;
    // Reserves the fixed-size parts: 24 bytes per node, 36 per quad (nine ints) and 16 per edge
    // (four ints), plus a count. Points and groups grow as needed.
    out.reserve(8 + mesh.nodes.size() * 24 + mesh.quads.size() * 36 + mesh.edges.size() * 16);
    putCount(out, mesh.nodes.size());
    for (const auto& node : mesh.nodes)
        for (double c : node)
            putDouble(out, c);
    putCount(out, mesh.quads.size());
    for (const auto& quad : mesh.quads) {
        for (int n : quad.nodes)
            putInt(out, n);
        putInt(out, quad.surface);
    }
    putCount(out, mesh.edges.size());
    for (const auto& edge : mesh.edges) {
        for (int n : edge.nodes)
            putInt(out, n);
        putInt(out, edge.curve);
    }
    putCount(out, mesh.points.size());
    for (const auto& point : mesh.points) {
        putInt(out, point.node);
        putInt(out, point.point);
    }
    putCount(out, mesh.groups.size());
    for (const auto& group : mesh.groups) {
        putInt(out, group.dim);
        putInt(out, group.tag);
        putCount(out, group.name.size());
        out += group.name;
        putCount(out, group.entities.size());
        for (int entity : group.entities)
            putInt(out, entity);
    }
    return out;
}

std::optional<Record> nextRecord(const std::string& bytes, std::size_t& offset, std::size_t maxPayload)
{
    // Fewer than nine bytes left means the header has not fully arrived. `offset` must not exceed
    // bytes.size().
    if (bytes.size() - offset < kHeaderSize)
        return std::nullopt;
    const char tag = bytes[offset];
    if (tag != 'R' && tag != 'G' && tag != 'E' && tag != 'L' && tag != 'M')
        throw ConversionError("Gmsh's process handed back a record it should not have.");
    std::uint64_t length = 0;
    for (std::size_t k = 0; k < 8; ++k)
        length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + 1 + k])) << (8 * k);
    // Checked before waiting for the payload, so a corrupt length throws at once instead of
    // leaving the caller waiting for bytes that will never come.
    if (length > maxPayload)
        throw ConversionError("Gmsh's process handed back a record it should not have.");
    // Written as a subtraction so that a length near 2^64 cannot overflow a sum.
    if (bytes.size() - offset - kHeaderSize < length)
        return std::nullopt;
    Record record{static_cast<RecordTag>(tag), bytes.substr(offset + kHeaderSize, static_cast<std::size_t>(length))};
    // `offset` moves only when a whole record is returned, so an incomplete one is retried from
    // the same offset once more bytes arrive.
    offset += kHeaderSize + static_cast<std::size_t>(length);
    return record;
}

PlaneMesh decodeMesh(const std::string& payload)
{
    PayloadReader in(payload);
    PlaneMesh mesh;
    mesh.nodes.resize(in.count(24));
    for (auto& node : mesh.nodes)
        for (double& c : node)
            c = in.real();
    const auto nodeCount = mesh.nodes.size();
    // Each node index read after the nodes must name one of them. Surface, curve and point tags
    // are not range-checked.
    auto node = [&] {
        const int n = in.integer();
        if (n < 0 || static_cast<std::size_t>(n) >= nodeCount)
            PayloadReader::fail();
        return n;
    };
    // Each quad is 36 bytes: eight node indices and a surface tag of four bytes each. Edges take
    // 16 bytes (three indices and a curve) and points take 8.
    mesh.quads.resize(in.count(36));
    for (auto& quad : mesh.quads) {
        for (int& n : quad.nodes)
            n = node();
        quad.surface = in.integer();
    }
    mesh.edges.resize(in.count(16));
    for (auto& edge : mesh.edges) {
        for (int& n : edge.nodes)
            n = node();
        edge.curve = in.integer();
    }
    mesh.points.resize(in.count(8));
    for (auto& point : mesh.points) {
        point.node = node();
        point.point = in.integer();
    }
    // 24 bytes is the smallest possible group: dimension, tag and two eight-byte counts, with an
    // empty name and no entities.
    mesh.groups.resize(in.count(24));
    for (auto& group : mesh.groups) {
        group.dim = in.integer();
        if (group.dim < 0 || group.dim > 3)
            PayloadReader::fail();
        group.tag = in.integer();
        group.name = in.text(in.count(1));
        group.entities.resize(in.count(4));
        for (int& entity : group.entities)
            entity = in.integer();
    }
    if (!in.done())
        PayloadReader::fail();
    return mesh;
}

} // namespace msh2model
