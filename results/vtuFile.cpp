/*
 * Writes a mesh and its result fields as a VTK XML unstructured grid. `vtuProblem` checks the grid
 * first, and `writeVtu` refuses to write anything when it finds a problem. `writeVtu` builds the
 * whole XML header before it writes any data. `AppendedArrays` hands out the byte offset of each
 * array in the order the arrays are declared. The arrays are then streamed after the header in
 * that same order, each through `writeDoubles` or an `ArrayWriter`. Each array is written as a
 * UInt64 byte count followed by its raw native-endian bytes.
 */
#include "vtuFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace results {

namespace {

// VTK cell types by node count.
std::uint8_t cellType(int nodeCount)
{
    switch (nodeCount) {
    case 3:
        return 5; // VTK_TRIANGLE
    case 4:
        return 9; // VTK_QUAD
    case 6:
        return 22; // VTK_QUADRATIC_TRIANGLE
    case 8:
        return 23; // VTK_QUADRATIC_QUAD
    default:
        // Any other node count gives 0, which `vtuProblem` treats as an element that cannot be
        // written.
        return 0;
    }
}

// Copies the low-addressed byte of the 16-bit value 1. That byte is 1 on a little-endian host and
// 0 on a big-endian one, so the file's `byte_order` matches the raw bytes it holds.
bool littleEndian()
{
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// XML attribute text: the five characters XML reserves are escaped.
std::string escaped(const std::string& text)
{
    // Each reserved character becomes its entity and every other character is copied, so "a<b"
    // becomes "a&lt;b"; an empty name stays empty.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An empty string means the sizes agree; otherwise it gives text such as "point field Displacement
// has 9 values for 10".
std::string sizeProblem(const char* what, const std::string& name, std::size_t size, std::size_t wanted)
{
    if (size == wanted)
        return {};
    return std::string(what) + " " + name + " has " + std::to_string(size) + " values for " +
           std::to_string(wanted);
}

// Reports only the first non-finite value, counting from 1, so `values[6]` being NaN gives "... at
// point 7".
std::string finiteProblem(const std::string& name, const std::vector<double>& values, const char* where)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(values[i]))
            return "field " + name + " is not finite at " + where + " " + std::to_string(i + 1);
    return {};
}

// The appended block: a list of arrays, each written as its byte count
// (UInt64) and its bytes, with its offset into the block for the XML.
class AppendedArrays {
public:
    // Returns where this array starts, then moves past its 8-byte header and its data. For 10
    // points, a 240-byte vector array gets offset 0 and the next array starts at 248.
    std::uint64_t add(std::uint64_t bytes)
    {
        const std::uint64_t offset = next_;
        next_ += sizeof(std::uint64_t) + bytes;
        return offset;
    }

private:
    std::uint64_t next_ = 0;
};

// Buffers values of one array and hands them to the stream in large pieces.
template <typename T>
class ArrayWriter {
public:
    // The header is written at once from `count`, so the caller must then `add` exactly `count`
    // values or the block's offsets stop matching the bytes.
    ArrayWriter(std::ostream& out, std::uint64_t count) : out_(out)
    {
        const std::uint64_t bytes = count * sizeof(T);
        out_.write(reinterpret_cast<const char*>(&bytes), sizeof bytes);
        buffer_.reserve(kPiece);
    }
    // The last partial piece goes out only here, so each writer must be destroyed before the next
    // array's header is written.
    ~ArrayWriter() { flush(); }
    ArrayWriter(const ArrayWriter&) = delete;
    ArrayWriter& operator=(const ArrayWriter&) = delete;

    void add(T value)
    {
        buffer_.push_back(value);
        if (buffer_.size() == kPiece)
            flush();
    }
    // A flush with nothing buffered writes zero bytes.
    void flush()
    {
        out_.write(reinterpret_cast<const char*>(buffer_.data()),
                   static_cast<std::streamsize>(buffer_.size() * sizeof(T)));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kPiece = 8192;
    std::ostream& out_;
    std::vector<T> buffer_;
};

// Same layout as `ArrayWriter`, but the whole vector goes out in one write, since it is already
// contiguous doubles.
void writeDoubles(std::ostream& out, const std::vector<double>& values)
{
    const std::uint64_t bytes = values.size() * sizeof(double);
    out.write(reinterpret_cast<const char*>(&bytes), sizeof bytes);
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(bytes));
}

// Vectors (x, y, 0), one per point.
void writePlaneVectors(std::ostream& out, const std::vector<double>& x, const std::vector<double>& y)
{
    // The count is taken from `x`; `vtuProblem` has already made `x` and `y` the same length as
    // the points.
    ArrayWriter<double> array(out, 3 * x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        array.add(x[i]);
        array.add(y[i]);
        array.add(0.0);
    }
}

void writeIntegers(std::ostream& out, const std::vector<int>& values)
{
    // The values are narrowed to 32 bits to match the `Int32` type declared for these arrays.
    ArrayWriter<std::int32_t> array(out, values.size());
    for (int v : values)
        array.add(static_cast<std::int32_t>(v));
}

// Emits one self-closing `DataArray` that points into the appended block at `offset`.
void dataArray(std::string& xml, const char* type, const std::string& name, int components, std::uint64_t offset)
{
    xml += "        <DataArray type=\"";
    xml += type;
    xml += "\" Name=\"" + escaped(name) + "\"";
    // A single component leaves out `NumberOfComponents`.
    if (components > 1)
        xml += " NumberOfComponents=\"" + std::to_string(components) + "\"";
    xml += " format=\"appended\" offset=\"" + std::to_string(offset) + "\"/>\n";
}

} // namespace

std::string vtuProblem(const VtuGrid& grid)
{
    // Checks run in a fixed order and the first problem found is returned, so later problems are
    // not reported until it is corrected.
    if (!grid.mesh)
        return "there is no mesh";
    const Mesh& mesh = *grid.mesh;
    const std::size_t points = mesh.nodeCount();
    const std::size_t cells = mesh.elementCount();
    // Elements are numbered from 1 in messages. Node indices must lie in [0, points), the range
    // the connectivity array uses.
    for (std::size_t e = 0; e < cells; ++e) {
        const int n = mesh.nodeCountOf(e);
        if (cellType(n) == 0)
            return "element " + std::to_string(e + 1) + " has " + std::to_string(n) + " nodes";
        for (int k = 0; k < n; ++k)
            if (mesh.nodesOf(e)[k] < 0 || static_cast<std::size_t>(mesh.nodesOf(e)[k]) >= points)
                return "element " + std::to_string(e + 1) + " names a node outside the mesh";
    }
    for (std::size_t i = 0; i < points; ++i)
        if (!std::isfinite(mesh.x(i)) || !std::isfinite(mesh.y(i)))
            return "the coordinates of point " + std::to_string(i + 1) + " are not finite";
    // One displacement component without the other is rejected before either is dereferenced.
    if ((grid.displacementX == nullptr) != (grid.displacementY == nullptr))
        return "the displacement lacks a component";
    std::string problem;
    if (grid.displacementX) {
        // Each component is checked for size and then for finiteness, x before y.
        for (const auto* component : {grid.displacementX, grid.displacementY}) {
            if (!(problem = sizeProblem("point field", "Displacement", component->size(), points)).empty())
                return problem;
            if (!(problem = finiteProblem("Displacement", *component, "point")).empty())
                return problem;
        }
    }
    for (const VectorField& field : grid.pointVectors) {
        for (const auto* component : {field.x, field.y}) {
            if (!(problem = sizeProblem("point field", field.name, component->size(), points)).empty())
                return problem;
            if (!(problem = finiteProblem(field.name, *component, "point")).empty())
                return problem;
        }
    }
    for (const ScalarField& field : grid.pointScalars) {
        if (!(problem = sizeProblem("point field", field.name, field.values->size(), points)).empty())
            return problem;
        if (!(problem = finiteProblem(field.name, *field.values, "point")).empty())
            return problem;
    }
    for (const ScalarField& field : grid.cellScalars) {
        if (!(problem = sizeProblem("cell field", field.name, field.values->size(), cells)).empty())
            return problem;
        if (!(problem = finiteProblem(field.name, *field.values, "cell")).empty())
            return problem;
    }
    // Integer fields are only checked for size, since an `int` cannot be non-finite.
    for (const IntegerField& field : grid.cellIntegers)
        if (!(problem = sizeProblem("cell field", field.name, field.values->size(), cells)).empty())
            return problem;
    return {};
}

std::string writeVtu(std::ostream& out, const VtuGrid& grid)
{
    // Validating first means a rejected grid leaves `out` untouched.
    const std::string problem = vtuProblem(grid);
    if (!problem.empty())
        return problem;
    const Mesh& mesh = *grid.mesh;
    const std::uint64_t points = mesh.nodeCount();
    const std::uint64_t cells = mesh.elementCount();
    // The total number of node references across all cells, which sets the length of the
    // connectivity array.
    const std::uint64_t links = mesh.allElementNodes().size();

    // The XML first, with the offsets of the arrays in the order they follow.
    AppendedArrays block;
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"";
    // The raw data is written in host byte order, so the declared order follows the host.
    xml += littleEndian() ? "LittleEndian" : "BigEndian";
    // `header_type` UInt64 matches the 8-byte counts that `AppendedArrays` and the writers put
    // before each array.
    xml += "\" header_type=\"UInt64\">\n"
           "  <UnstructuredGrid>\n"
           "    <Piece NumberOfPoints=\"" +
           std::to_string(points) + "\" NumberOfCells=\"" + std::to_string(cells) + "\">\n";

    xml += "      <PointData";
    // `Vectors` and `Scalars` name the active arrays: `Displacement` and the first point scalar,
    // when present.
    if (grid.displacementX)
        xml += " Vectors=\"Displacement\"";
    if (!grid.pointScalars.empty())
        xml += " Scalars=\"" + escaped(grid.pointScalars.front().name) + "\"";
    xml += ">\n";
    // Each `block.add` call must come in exactly the order the arrays are written below;
    // reordering either side shifts every later offset.
    if (grid.displacementX)
        dataArray(xml, "Float64", "Displacement", 3, block.add(3 * points * sizeof(double)));
    for (const VectorField& field : grid.pointVectors)
        dataArray(xml, "Float64", field.name, 3, block.add(3 * points * sizeof(double)));
    for (const ScalarField& field : grid.pointScalars)
        dataArray(xml, "Float64", field.name, 1, block.add(points * sizeof(double)));
    xml += "      </PointData>\n";

    xml += "      <CellData";
    if (!grid.cellScalars.empty())
        xml += " Scalars=\"" + escaped(grid.cellScalars.front().name) + "\"";
    xml += ">\n";
    for (const ScalarField& field : grid.cellScalars)
        dataArray(xml, "Float64", field.name, 1, block.add(cells * sizeof(double)));
    for (const IntegerField& field : grid.cellIntegers)
        dataArray(xml, "Int32", field.name, 1, block.add(cells * sizeof(std::int32_t)));
    xml += "      </CellData>\n";

    xml += "      <Points>\n";
    // Points always have three components, with z written as 0.
    dataArray(xml, "Float64", "Points", 3, block.add(3 * points * sizeof(double)));
    xml += "      </Points>\n"
           "      <Cells>\n";
    // `offsets` holds each cell's end position in `connectivity`; `types` holds one byte per cell.
    dataArray(xml, "Int64", "connectivity", 1, block.add(links * sizeof(std::int64_t)));
    dataArray(xml, "Int64", "offsets", 1, block.add(cells * sizeof(std::int64_t)));
    dataArray(xml, "UInt8", "types", 1, block.add(cells * sizeof(std::uint8_t)));
    // The underscore starts the raw data, and every offset counts from the byte after it.
    xml += "      </Cells>\n"
           "    </Piece>\n"
           "  </UnstructuredGrid>\n"
           "  <AppendedData encoding=\"raw\">\n"
           "   _";
    // The header goes out in one write, and only after every offset is known.
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));

    // The arrays, in the order of the XML.
    if (grid.displacementX)
        writePlaneVectors(out, *grid.displacementX, *grid.displacementY);
    // Written in the same order as the `dataArray` calls: displacement, point vectors, point
    // scalars, cell scalars, cell integers, points, connectivity, offsets, types.
    for (const VectorField& field : grid.pointVectors)
        writePlaneVectors(out, *field.x, *field.y);
    for (const ScalarField& field : grid.pointScalars)
        writeDoubles(out, *field.values);
    for (const ScalarField& field : grid.cellScalars)
        writeDoubles(out, *field.values);
    for (const IntegerField& field : grid.cellIntegers)
        writeIntegers(out, *field.values);
    {
        // Each braced block ends its writer's life, so its final flush comes before the next
        // array's header.
        ArrayWriter<double> array(out, 3 * points);
        for (std::uint64_t i = 0; i < points; ++i) {
            array.add(mesh.x(i));
            array.add(mesh.y(i));
            array.add(0.0);
        }
    }
    {
        // Connectivity is `allElementNodes` in its own order. This matches the running offsets
        // only when it lists each element's nodes in element order.
        ArrayWriter<std::int64_t> array(out, links);
        for (int node : mesh.allElementNodes())
            array.add(node);
    }
    {
        ArrayWriter<std::int64_t> array(out, cells);
        // The running sum of node counts: a triangle then a quad gives offsets 3 and 7.
        std::int64_t end = 0;
        for (std::uint64_t e = 0; e < cells; ++e)
            array.add(end += mesh.nodeCountOf(e));
    }
    {
        ArrayWriter<std::uint8_t> array(out, cells);
        for (std::uint64_t e = 0; e < cells; ++e)
            array.add(cellType(mesh.nodeCountOf(e)));
    }
    // `sizeof tail - 1` leaves out the terminating null.
    const char tail[] = "\n  </AppendedData>\n</VTKFile>\n";
    out.write(tail, sizeof tail - 1);
    return {};
}

} // namespace results
