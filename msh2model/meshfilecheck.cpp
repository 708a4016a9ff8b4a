/*
 * Checks the structure of a mesh file's bytes before Gmsh reads it, and returns the first fault it
 * finds as a message. meshFileFault moves one Walker cursor through the file, section by section,
 * with text lines and binary fields read from the same position. For the $Nodes and $Elements
 * sections of versions 2.2 and 4.1, it checks that the counts each section declares match what it
 * holds. For the data sections it checks the tag header, and for every section it requires the end
 * marker. A fault is thrown as Fault and returned as its message. An empty result means either
 * that the file follows its declarations, or that it is not one the walk can follow (no leading
 * $MeshFormat, another byte order or data size, or an element type outside the table), which is
 * left to Gmsh.
 */
#include "meshfilecheck.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace msh2model {

namespace {

// Nodes of Gmsh's element types 1 to 31 (0: not a type); the binary
// sections give no element's length but through its type.
constexpr int kNodesOfType[] = {0,  2,  3,  4,  4,  8,  6,  5,  3,  6,  9,  10, 27, 18, 14, 1,
                                8,  20, 15, 13, 9,  10, 12, 15, 15, 21, 4,  5,  6,  20, 35, 56};

int nodesOfType(std::int64_t type)
{
    // A type outside the table gives 0, the same as the table's own 0, so callers treat both as
    // unknown.
    if (type <= 0 || type >= static_cast<std::int64_t>(sizeof kNodesOfType / sizeof kNodesOfType[0]))
        return 0;
    return kNodesOfType[type];
}

// Carries the message meshFileFault returns; the first fault thrown ends the walk.
struct Fault {
    std::string message;
};

// Stops the walk: the structure cannot be followed any further without
// guessing (an element type it does not know), so Gmsh is left to judge.
struct Unknown {};

// Holds the bytes by reference, so they must outlive the Walker. The cursor at_ never passes
// b_.size(), and every read starts from it.
class Walker {
public:
    explicit Walker(const std::string& bytes) : b_(bytes) {}

    bool atEnd()
    {
        skipBlank();
        return at_ >= b_.size();
    }

    // The next line without its line end.
    std::string line()
    {
        // The last line may have no '\n' and runs to the end of the data. A trailing '\r' is
        // removed, so files with CRLF line ends compare the same.
        const auto end = b_.find('\n', at_);
        std::string text = b_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
        at_ = end == std::string::npos ? b_.size() : end + 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }

    // The next line that holds more than blanks.
    std::string filledLine()
    {
        // Returns "" only at the end of the data, so callers take "" as the section having run
        // out.
        for (;;) {
            if (at_ >= b_.size())
                return "";
            std::string text = line();
            if (text.find_first_not_of(" \t\r") != std::string::npos)
                return text;
        }
    }

    void skipBlank()
    {
        while (at_ < b_.size() && (b_[at_] == ' ' || b_[at_] == '\t' || b_[at_] == '\r' || b_[at_] == '\n'))
            ++at_;
    }

    // `size` bytes of binary data.
    const char* take(std::uint64_t size, const std::string& section)
    {
        // The test is written as size against the bytes remaining, so a huge declared size cannot
        // overflow at_ + size.
        if (size > b_.size() - at_)
            throw Fault{"the " + section + " section ends before the data it declares"};
        const char* start = b_.data() + at_;
        at_ += static_cast<std::size_t>(size);
        return start;
    }

    // The bytes are copied in the host's byte order. meshFileFault only walks binary files whose
    // marker reads as 1 this way. Any size other than 4 is read as 8 bytes.
    std::int64_t integer(int bytes, const std::string& section)
    {
        const char* p = take(static_cast<std::uint64_t>(bytes), section);
        if (bytes == 4) {
            std::int32_t value = 0;
            std::memcpy(&value, p, 4);
            return value;
        }
        std::int64_t value = 0;
        std::memcpy(&value, p, 8);
        return value;
    }

    // Skips `count` items of `size` bytes.
    void skip(std::uint64_t count, std::uint64_t size, const std::string& section)
    {
        // Dividing the remaining bytes by size, instead of multiplying count by size, keeps a huge
        // count from overflowing. A size of 0 skips nothing.
        if (size != 0 && count > (b_.size() - at_) / size)
            throw Fault{"the " + section + " section ends before the data it declares"};
        at_ += static_cast<std::size_t>(count * size);
    }

    // Moves past the line "$End<name>", which must come before any other
    // section; false when the file ends first.
    bool findEnd(const std::string& name)
    {
        // A marker counts only at the start of the file or just after a '\n', so the same bytes in
        // the middle of binary data are passed over. The rest of its line is then consumed.
        const std::string marker = "$End" + name;
        for (;;) {
            const auto found = b_.find(marker, at_);
            if (found == std::string::npos)
                return false;
            if (found == 0 || b_[found - 1] == '\n') {
                at_ = found;
                line();
                return true;
            }
            at_ = found + 1;
        }
    }

    std::size_t position() const { return at_; }

private:
    const std::string& b_;
    std::size_t at_ = 0;
};

// Whole numbers of a text line; false when a word is not one.
bool numbersOf(const std::string& text, std::int64_t* values, int count)
{
    // Reads only the first `count` numbers; any words after them are ignored.
    std::istringstream in(text);
    for (int k = 0; k < count; ++k)
        if (!(in >> values[k]))
            return false;
    return true;
}

std::string declared(std::int64_t count, const char* what)
{
    return std::to_string(count) + " " + what;
}

void expectEnd(Walker& w, const std::string& name, std::int64_t count, const char* what)
{
    // Compared as a prefix, so trailing text on the end line passes. Any leftover item line in its
    // place means the section held more items than it declared.
    if (w.filledLine().compare(0, 4 + name.size(), "$End" + name) != 0)
        throw Fault{"the $" + name + " section holds more than the " + declared(count, what) + " it declares"};
}

Fault fewer(const std::string& name, std::int64_t count, const char* what)
{
    return Fault{"the $" + name + " section holds fewer than the " + declared(count, what) + " it declares"};
}

// The header of a data section ($NodeData, $ElementData, $ElementNodeData):
// string, real and integer tags, each a count and one a line. The integer
// tags are the time step, the number of components and of entities.
void dataSection(Walker& w, const std::string& name)
{
    // Without integer tags the components stay 1, which passes the check. Only the first three
    // integer tags are read. The values themselves are not counted: the walk jumps to the end
    // marker.
    std::int64_t integers[3] = {0, 1, 0};
    for (int kind = 0; kind < 3; ++kind) {
        std::int64_t count = 0;
        if (!numbersOf(w.filledLine(), &count, 1) || count < 0)
            throw Fault{"the $" + name + " section's header is not counts of tags and the tags"};
        for (std::int64_t k = 0; k < count; ++k) {
            const std::string tag = w.filledLine();
            if (tag.empty() || tag[0] == '$')
                throw Fault{"the $" + name + " section's header is not counts of tags and the tags"};
            if (kind == 2 && k < 3 && !numbersOf(tag, &integers[k], 1))
                throw Fault{"the $" + name + " section's integer tags are not whole numbers"};
        }
    }
    if (integers[1] < 1 || integers[1] > 9)
        throw Fault{"the $" + name + " section declares " + std::to_string(integers[1]) +
                    " components (1 to 9 are possible)"};
    if (integers[2] < 0)
        throw Fault{"the $" + name + " section declares " + std::to_string(integers[2]) + " entities"};
    if (!w.findEnd(name))
        throw Fault{"the $" + name + " section has no end ($End" + name + ")"};
}

// Text sections of version 2.2: a count, then one line per item.
void textSection22(Walker& w, const std::string& name, const char* what)
{
    // Counts the filled lines up to the next line starting with '$', which must be the section's
    // end. Example: a count of 3 followed by 4 lines gives "holds 4 nodes (lines), not the 3". End
    // of data gives "" and fails as a missing end.
    std::int64_t count = 0;
    if (!numbersOf(w.filledLine(), &count, 1) || count < 0)
        throw Fault{"the $" + name + " section does not start with its count"};
    std::int64_t lines = 0;
    for (;;) {
        const std::string text = w.filledLine();
        if (text.empty() || text[0] == '$') {
            if (text.compare(0, 4 + name.size(), "$End" + name) != 0)
                throw Fault{"the $" + name + " section has no end ($End" + name + ")"};
            break;
        }
        ++lines;
    }
    if (lines != count)
        throw Fault{"the $" + name + " section holds " + std::to_string(lines) + " " + what + " (lines), not the " +
                    std::to_string(count) + " it declares"};
}

// Text sections of version 4.1: a header, then blocks of a line and its items.
void textSection41(Walker& w, const std::string& name, const char* what, int linesPerItem)
{
    // header[0] is the number of blocks and header[1] the total count; the last two numbers are
    // read but not checked.
    std::int64_t header[4];
    if (!numbersOf(w.filledLine(), header, 4) || header[0] < 0 || header[1] < 0)
        throw Fault{"the $" + name + " section does not start with its counts"};
    std::int64_t total = 0;
    for (std::int64_t block = 0; block < header[0]; ++block) {
        std::int64_t blockHeader[4];
        const std::string text = w.filledLine();
        if (text.empty() || text[0] == '$')
            throw fewer(name, header[1], what);
        if (!numbersOf(text, blockHeader, 4) || blockHeader[3] < 0)
            throw Fault{"the $" + name + " section has a block header that is not four whole numbers"};
        // A block is compared with what is left of the total before its lines are read, so an
        // oversized block fails at once. With two lines per item, a block of 3 nodes spans 6
        // lines.
        if (blockHeader[3] > header[1] - total)
            throw Fault{"the $" + name + " section's blocks hold more than the " + declared(header[1], what) +
                        " it declares"};
        for (std::int64_t k = 0; k < blockHeader[3]; ++k)
            for (int part = 0; part < linesPerItem; ++part) {
                const std::string item = w.filledLine();
                if (item.empty() || item[0] == '$')
                    throw fewer(name, header[1], what);
            }
        total += blockHeader[3];
    }
    if (total != header[1])
        throw Fault{"the $" + name + " section's blocks hold " + declared(total, what) + ", not the " +
                    std::to_string(header[1]) + " it declares"};
    expectEnd(w, name, header[1], what);
}

void binaryNodes22(Walker& w)
{
    // The count is read with line() and not filledLine(), because the binary data begins right
    // after its line end and could start with bytes that look blank.
    std::int64_t count = 0;
    if (!numbersOf(w.line(), &count, 1) || count < 0)
        throw Fault{"the $Nodes section does not start with its count"};
    // Each node is a 4-byte tag and three 8-byte coordinates, 28 bytes; 10 nodes take 280 bytes.
    w.skip(static_cast<std::uint64_t>(count), 4 + 3 * 8, "$Nodes");
    expectEnd(w, "Nodes", count, "nodes");
}

void binaryElements22(Walker& w)
{
    std::int64_t count = 0;
    if (!numbersOf(w.line(), &count, 1) || count < 0)
        throw Fault{"the $Elements section does not start with its count"};
    for (std::int64_t done = 0; done < count;) {
        // Elements come in groups: a type, how many elements follow, and their tag count. Each
        // element takes 4 * (1 + tags + nodes) bytes; with 2 tags and 8 nodes that is 44 bytes.
        const std::int64_t type = w.integer(4, "$Elements");
        const std::int64_t following = w.integer(4, "$Elements");
        const std::int64_t tags = w.integer(4, "$Elements");
        const int nodes = nodesOfType(type);
        if (nodes == 0)
            throw Unknown{};
        // Requiring `following` above 0 keeps the loop from running forever. The bound on count -
        // done keeps a group from reaching past the declared total.
        if (following <= 0 || tags < 0 || following > count - done)
            throw Fault{"the $Elements section does not hold the " + declared(count, "elements") + " it declares"};
        w.skip(static_cast<std::uint64_t>(following), 4 * static_cast<std::uint64_t>(1 + tags + nodes), "$Elements");
        done += following;
    }
    expectEnd(w, "Elements", count, "elements");
}

void binaryNodes41(Walker& w, int sizeT)
{
    // The header is four integers of size sizeT; only the block count and node count are used, and
    // the other two are skipped.
    const std::int64_t blocks = w.integer(sizeT, "$Nodes");
    const std::int64_t count = w.integer(sizeT, "$Nodes");
    w.skip(2, static_cast<std::uint64_t>(sizeT), "$Nodes");
    if (blocks < 0 || count < 0)
        throw Fault{"the $Nodes section does not start with its counts"};
    std::int64_t total = 0;
    for (std::int64_t block = 0; block < blocks; ++block) {
        // Each block header is the dimension, a tag that is not used, a parametric flag and a
        // count. Tags come first, then 3 coordinates, plus `dim` more when parametric. Example: 5
        // nodes with sizeT 8, dimension 1 and parametric take 40 + 5 * 32 = 200 bytes.
        const std::int64_t dim = w.integer(4, "$Nodes");
        w.integer(4, "$Nodes");
        const std::int64_t parametric = w.integer(4, "$Nodes");
        const std::int64_t n = w.integer(sizeT, "$Nodes");
        if (n < 0 || dim < 0 || dim > 3 || n > count - total)
            throw Fault{"the $Nodes section does not hold the " + declared(count, "nodes") + " it declares"};
        w.skip(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(sizeT), "$Nodes");
        w.skip(static_cast<std::uint64_t>(n), 8 * static_cast<std::uint64_t>(3 + (parametric ? dim : 0)), "$Nodes");
        total += n;
    }
    if (total != count)
        throw Fault{"the $Nodes section's blocks hold " + declared(total, "nodes") + ", not the " +
                    std::to_string(count) + " it declares"};
    expectEnd(w, "Nodes", count, "nodes");
}

void binaryElements41(Walker& w, int sizeT)
{
    const std::int64_t blocks = w.integer(sizeT, "$Elements");
    const std::int64_t count = w.integer(sizeT, "$Elements");
    w.skip(2, static_cast<std::uint64_t>(sizeT), "$Elements");
    if (blocks < 0 || count < 0)
        throw Fault{"the $Elements section does not start with its counts"};
    std::int64_t total = 0;
    for (std::int64_t block = 0; block < blocks; ++block) {
        // Each block header holds two 4-byte integers that are skipped, then the type and the
        // count. Each element takes sizeT * (1 + nodes) bytes: its tag and its nodes.
        w.skip(2, 4, "$Elements");
        const int nodes = nodesOfType(w.integer(4, "$Elements"));
        const std::int64_t n = w.integer(sizeT, "$Elements");
        if (nodes == 0)
            throw Unknown{};
        if (n < 0 || n > count - total)
            throw Fault{"the $Elements section does not hold the " + declared(count, "elements") + " it declares"};
        w.skip(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(sizeT) * static_cast<std::uint64_t>(1 + nodes),
               "$Elements");
        total += n;
    }
    if (total != count)
        throw Fault{"the $Elements section's blocks hold " + declared(total, "elements") + ", not the " +
                    std::to_string(count) + " it declares"};
    expectEnd(w, "Elements", count, "elements");
}

} // namespace

std::string meshFileFault(const std::string& bytes)
{
    Walker w(bytes);
    // A file that does not begin with $MeshFormat is not judged here.
    if (w.atEnd() || w.filledLine().compare(0, 11, "$MeshFormat") != 0)
        return "";
    try {
        double version = 0.0;
        int binary = 0, sizeT = 0;
        {
            std::istringstream format(w.filledLine());
            if (!(format >> version >> binary >> sizeT) || (binary != 0 && binary != 1))
                throw Fault{"its $MeshFormat line is not version, file type and data size"};
        }
        // Exact comparison works because a version read as "2.2" parses to the same double as the
        // literal. With other versions, $Nodes and $Elements are only skipped to their end
        // markers.
        const bool v22 = version == 2.2, v41 = version == 4.1;
        if (binary) {
            // A one in the file's byte order; another order or size is left to Gmsh.
            const std::int64_t one = w.integer(4, "$MeshFormat");
            if (one != 1 || (v41 && sizeT != 8 && sizeT != 4))
                return "";
        }
        if (!w.findEnd("MeshFormat"))
            throw Fault{"the $MeshFormat section has no end ($EndMeshFormat)"};
        // Binary section bodies are consumed by their functions, so the lines met here lie between
        // sections or start one.
        while (!w.atEnd()) {
            const std::string text = w.line();
            if (text.empty() || text[0] != '$')
                continue; // Gmsh skips what lies between sections
            std::string name = text.substr(1);
            // Trailing blanks are removed; on an all-blank name find_last_not_of gives npos, and
            // npos + 1 erases the whole name.
            name.erase(name.find_last_not_of(" \t\r") + 1);
            if (name == "Nodes" && (v22 || v41)) {
                if (binary)
                    v22 ? binaryNodes22(w) : binaryNodes41(w, sizeT);
                else
                    v22 ? textSection22(w, name, "nodes") : textSection41(w, name, "nodes", 2);
            } else if (name == "Elements" && (v22 || v41)) {
                if (binary)
                    v22 ? binaryElements22(w) : binaryElements41(w, sizeT);
                else
                    v22 ? textSection22(w, name, "elements") : textSection41(w, name, "elements", 1);
            } else if (name == "NodeData" || name == "ElementData" || name == "ElementNodeData") {
                dataSection(w, name);
            } else if (name.compare(0, 3, "End") == 0) {
                throw Fault{"$" + name + " ends a section that was not started"};
            } else if (!w.findEnd(name)) {
                throw Fault{"the $" + name + " section has no end ($End" + name + ")"};
            }
        }
    } catch (const Fault& fault) {
        return fault.message;
    } catch (const Unknown&) {
        return "";
    }
    return "";
}

} // namespace msh2model
