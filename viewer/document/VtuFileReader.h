#pragma once
// Reads a VTK XML unstructured grid file (.vtu) into the same ContourData a
// contour data file gives, so that every view, query and export treats it
// alike.
//
// What reads: one Piece of an UnstructuredGrid whose cells are triangles and
// quadrilaterals of 3, 4, 6 or 8 nodes (VTK cell types 5, 9, 22, 23; their
// node order, corners then mid-side nodes, is ContourData's). Vertex and
// line cells (types 1 to 4 and 21) carry no area and are passed over. Data
// arrays may be "ascii", inline "binary" (base64) or "appended" (raw or
// base64), with UInt32 or UInt64 block headers, little or big endian,
// uncompressed or compressed with vtkZLibDataCompressor; any integer or
// floating type. Points keep x and y (the plane z is dropped).
//
// Components: each point data array of one component is a component under
// its name, in file order; after them, an array of 2 or 3 components that is
// not the displacement gives NAME_X and NAME_Y, any other NAME_1 ... NAME_n. A value at a node is
// the value of every element-node row of that node. After the point data,
// each cell data array of one floating-point component whose name no point
// array has is a component constant over each cell (the solver's
// ErrorEstimate, each element's estimated error); other cell data (the
// solver's centre stresses, which the point data hold as nodal values, and
// its integer Material) is passed over.
//
// Displacement: one point data array of 2 or 3 components (x and y are
// taken). The caller may name it; otherwise the array named "Displacement"
// (in any case) is taken, else the first whose name begins with "disp" (in
// any case), else none and the displacements are zero. displacementCandidates
// lists every array that could be it, for a caller that asks the user.
//
// A file is refused with one line saying why: not VTK XML, not an
// unstructured grid, malformed XML, a missing or short array, a cell type
// other than those above, a node index outside the points, a value that is
// not finite, corrupt compressed data, no point data array to show.

#include "ContourData.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace vtu {

// Where and how one DataArray's values are held in the file.
struct DataArrayInfo {
    std::string name;
    std::string type;       // "Float64", "Int32", ...
    int components = 1;
    enum class Format { Ascii, Binary, Appended } format = Format::Ascii;
    qsizetype begin = 0, end = 0; // the element's text (ascii, binary)
    qint64 offset = 0;            // appended: from the data's first byte
};

class VtuFile {
public:
    // Parses the XML and locates the arrays; nothing is decoded yet. False
    // with reason set when the file's structure is refused.
    bool parse(const QByteArray& bytes, std::string& reason);

    // The names of the point data arrays that could be the displacement.
    std::vector<std::string> displacementCandidates() const;
    // The one taken when the caller names none (see above); empty for none.
    std::string defaultDisplacement() const;
    // Whether a candidate is named "Displacement" (in any case): no choice
    // to ask the user about.
    bool hasNamedDisplacement() const;

    // The data, with the named displacement array (empty: the default; a
    // name that is not a candidate is refused). Nothing, with reason set,
    // when the file is refused.
    std::optional<ContourData> read(const std::string& displacement, std::string& reason) const;

private:
    bool decode(const DataArrayInfo& array, std::size_t count, std::vector<double>& values,
                std::string& reason) const;
    bool decodeBytes(const DataArrayInfo& array, std::string& raw, std::string& reason) const;

    QByteArray bytes_;
    bool bigEndian_ = false;
    int headerSize_ = 4;   // bytes of a block header's number: UInt32 or UInt64
    bool compressed_ = false;
    bool appendedBase64_ = false;
    qsizetype appendedStart_ = -1; // the byte after '_'
    std::size_t nPoints_ = 0, nCells_ = 0;
    std::optional<DataArrayInfo> points_, connectivity_, offsets_, types_;
    std::vector<DataArrayInfo> pointData_;
    std::vector<DataArrayInfo> cellData_;
};

// Whether the bytes look like a VTK XML file (the reader to try).
bool looksLikeVtu(const QByteArray& head);

} // namespace vtu
