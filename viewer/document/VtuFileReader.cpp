/*
 * Reads a VTK XML unstructured-grid file and builds ContourData from it. parse scans the tags
 * once, checks the root's byte order, header width and compressor, takes the counts of the single
 * piece, and records each DataArray's format together with its inline text span or its appended
 * offset. It stops at AppendedData, because raw bytes follow. read decodes the points, offsets,
 * types and connectivity, picks a displacement vector, and turns the other point arrays and
 * qualifying cell arrays into components copied into each element's rows. decode reads ASCII
 * itself and hands binary data to decodeBytes, which undoes base64 and zlib blocks through
 * ByteSource.
 */
#include "VtuFileReader.h"

#include "ScanNumbers.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace vtu {

namespace {

// zlib inflates at most about 1032 bytes from one: compressed data that
// claims more than this many bytes per byte of file is refused before
// anything is allocated for it.
constexpr qint64 kMaxInflation = 1100;

std::string lower(std::string s)
{
    // Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative
    // values.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int typeSize(const std::string& type)
{
    // A type that is not listed gives 0, which parse reports as an unknown type.
    static const std::map<std::string, int> sizes{
        {"Int8", 1},  {"UInt8", 1},  {"Int16", 2},  {"UInt16", 2},  {"Int32", 4},   {"UInt32", 4},
        {"Int64", 8}, {"UInt64", 8}, {"Float32", 4}, {"Float64", 8}, {"Char", 1},   {"UChar", 1}};
    const auto it = sizes.find(type);
    return it == sizes.end() ? 0 : it->second;
}

// The n bytes (n <= 8) in file order as an unsigned number.
std::uint64_t unsignedValue(const unsigned char* b, int n, bool bigEndian)
{
    std::uint64_t u = 0;
    // Example: the bytes 01 02 give 0x0201 as little-endian and 0x0102 as big-endian.
    for (int i = 0; i < n; ++i)
        u = (u << 8) | b[bigEndian ? i : n - 1 - i];
    return u;
}

// One value of the type from size bytes in file order.
double binaryValue(const std::string& type, const unsigned char* b, bool bigEndian)
{
    const int n = typeSize(type);
    // The bytes are first assembled into an integer in host order and then reinterpreted. This
    // handles the file's byte order in one place for every type.
    const std::uint64_t u = unsignedValue(b, n, bigEndian);
    if (type == "Float64") {
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    if (type == "Float32") {
        const std::uint32_t u32 = std::uint32_t(u);
        float f;
        std::memcpy(&f, &u32, 4);
        return double(f);
    }
    // In the table, exactly the unsigned type names begin with 'U'.
    if (type[0] == 'U')
        return double(u);
    // Two's complement of n bytes.
    if (n < 8 && (u >> (8 * n - 1)) != 0)
        return double(std::int64_t(u) - (std::int64_t(1) << (8 * n)));
    return double(std::int64_t(u));
}

// Where an array's encoded bytes come from: file bytes as they are, or
// base64 text. Base64 is decoded in groups of four characters, white space
// passed over; a padded group ends one encoded run and the next begins, so
// a header and data encoded apart read like one run.
class ByteSource {
public:
    ByteSource(const char* p, const char* end, bool base64) : p_(p), end_(end), base64_(base64) {}

    // Appends the next n bytes to out; false when there are fewer.
    bool take(std::size_t n, std::string& out)
    {
        if (!base64_) {
            // Raw data is copied as it is, and the pointer moves past it.
            if (std::size_t(end_ - p_) < n)
                return false;
            out.append(p_, n);
            p_ += n;
            return true;
        }
        // Bytes decoded from an earlier group but not yet taken are handed out first. carry_ holds
        // at most two of them, since each group yields at most three bytes and at least one is
        // used.
        while (n > 0 && !carry_.empty()) {
            out.push_back(carry_.front());
            carry_.erase(carry_.begin());
            --n;
        }
        out.reserve(out.size() + n);
        while (n > 0) {
            char group[3];
            const int got = nextGroup(group);
            if (got == 0)
                return false;
            // Example: taking 4 bytes from full groups uses 3 bytes of the first group and 1 of
            // the second, and leaves 2 in carry_ for the next take.
            const int used = int(std::min<std::size_t>(n, std::size_t(got)));
            out.append(group, std::size_t(used));
            carry_.assign(group + used, group + got);
            n -= std::size_t(used);
        }
        return true;
    }

private:
    static int sextet(char c)
    {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    }

    // The bytes of the next group (1 to 3); 0 at the end or on a character
    // that is not base64.
    int nextGroup(char* bytes)
    {
        int s[4];
        int pad = 0;
        for (int i = 0; i < 4; ++i) {
            // White space is passed over inside a group as well as between groups.
            while (p_ < end_ && scan::isSpace(*p_))
                ++p_;
            if (p_ == end_)
                return 0;
            const char c = *p_++;
            // '=' counts as padding only in the third or fourth place, and after it only another
            // '=' is accepted. So a group ending "==" yields one byte, while "=" followed by a
            // letter fails.
            if (c == '=' && i >= 2) {
                s[i] = 0;
                ++pad;
                continue;
            }
            if (pad > 0 || (s[i] = sextet(c)) < 0)
                return 0;
        }
        // The four 6-bit values form one 24-bit number whose three bytes are the group's output.
        // Padded places add zero bits, and the returned count drops those bytes.
        const std::uint32_t v = (std::uint32_t(s[0]) << 18) | (std::uint32_t(s[1]) << 12)
                                | (std::uint32_t(s[2]) << 6) | std::uint32_t(s[3]);
        bytes[0] = char(v >> 16);
        bytes[1] = char((v >> 8) & 0xff);
        bytes[2] = char(v & 0xff);
        return 3 - pad;
    }

    const char* p_;
    const char* end_;
    bool base64_;
    // Decoded bytes of the last group that take has not handed out yet.
    std::string carry_;
};

// A minimal scanner of the XML a VTU file is: tags with attributes,
// comments, declarations; text is passed over (the data arrays remember
// where theirs is).
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false, selfClosing = false;
    qsizetype contentBegin = 0; // the byte after '>'

    std::string attribute(const char* key) const
    {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.';
}

// Only the five predefined entities are replaced. Any other '&' sequence is copied as it stands.
std::string unescape(const std::string& s)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& e : entities) {
                const std::size_t len = std::strlen(e.first);
                if (s.compare(i, len, e.first) == 0) {
                    out.push_back(e.second);
                    i += len;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.push_back(s[i++]);
    }
    return out;
}

class TagScanner {
public:
    explicit TagScanner(const QByteArray& bytes) : s_(bytes.constData()), n_(bytes.size()) {}

    // The next tag; false at the end (error_ set when the XML is malformed).
    bool next(Tag& tag)
    {
        // Processing instructions, comments and declarations are skipped in this loop until a real
        // tag or the end is found. Text between tags is passed over by the search for '<'.
        for (;;) {
            while (pos_ < n_ && s_[pos_] != '<')
                ++pos_;
            if (pos_ >= n_)
                return false;
            if (startsWith("<?"))
                skipPast("?>");
            else if (startsWith("<!--"))
                skipPast("-->");
            else if (startsWith("<!"))
                skipPast(">");
            else
                return readTag(tag);
            // A skipPast that found no terminator has set error_, which turns the end of scanning
            // into a failure.
            if (!error_.empty())
                return false;
        }
    }
    const std::string& error() const { return error_; }
    qsizetype position() const { return pos_; }

private:
    bool startsWith(const char* text) const
    {
        const qsizetype len = qsizetype(std::strlen(text));
        return n_ - pos_ >= len && std::memcmp(s_ + pos_, text, std::size_t(len)) == 0;
    }
    void skipPast(const char* text)
    {
        const qsizetype len = qsizetype(std::strlen(text));
        for (; pos_ + len <= n_; ++pos_) {
            if (std::memcmp(s_ + pos_, text, std::size_t(len)) == 0) {
                pos_ += len;
                return;
            }
        }
        fail("a comment or declaration is not closed");
    }
    bool fail(const std::string& why)
    {
        // Only the first failure is kept, with the byte offset where scanning stood.
        if (error_.empty())
            error_ = "the XML is malformed at byte " + std::to_string(pos_) + " (" + why + ")";
        return false;
    }
    void skipSpace()
    {
        while (pos_ < n_ && scan::isSpace(s_[pos_]))
            ++pos_;
    }
    std::string name()
    {
        const qsizetype begin = pos_;
        while (pos_ < n_ && isNameChar(s_[pos_]))
            ++pos_;
        return std::string(s_ + begin, std::size_t(pos_ - begin));
    }
    bool readTag(Tag& tag)
    {
        // Resetting drops the previous tag's attributes and flags, so nothing carries over between
        // calls.
        tag = Tag();
        ++pos_; // '<'
        if (pos_ < n_ && s_[pos_] == '/') {
            tag.closing = true;
            ++pos_;
        }
        tag.name = name();
        if (tag.name.empty())
            return fail("a tag has no name");
        for (;;) {
            skipSpace();
            if (pos_ >= n_)
                return fail("a tag is not closed");
            if (s_[pos_] == '>') {
                ++pos_;
                break;
            }
            // "/>" ends a start tag as self-closing. In an end tag it falls through to the
            // attribute error below.
            if (s_[pos_] == '/' && pos_ + 1 < n_ && s_[pos_ + 1] == '>' && !tag.closing) {
                tag.selfClosing = true;
                pos_ += 2;
                break;
            }
            if (tag.closing)
                return fail("an end tag has attributes");
            const std::string key = name();
            skipSpace();
            if (key.empty() || pos_ >= n_ || s_[pos_] != '=')
                return fail("an attribute has no value");
            ++pos_;
            skipSpace();
            if (pos_ >= n_ || (s_[pos_] != '"' && s_[pos_] != '\''))
                return fail("an attribute value is not quoted");
            const char quote = s_[pos_++];
            const qsizetype begin = pos_;
            while (pos_ < n_ && s_[pos_] != quote)
                ++pos_;
            if (pos_ >= n_)
                return fail("an attribute value is not closed");
            // A repeated attribute keeps its last value.
            tag.attributes[key] = unescape(std::string(s_ + begin, std::size_t(pos_ - begin)));
            ++pos_;
        }
        // contentBegin lets a DataArray find its inline text without the scanner keeping any text.
        tag.contentBegin = pos_;
        return true;
    }

    const char* s_;
    qsizetype n_;
    qsizetype pos_ = 0;
    std::string error_;
};

bool parseCount(const std::string& text, qint64& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        // Checking before each digit keeps the value below about 1.1e13, far from overflowing
        // qint64. Signs, blanks and other characters fail.
        if (!scan::isDigit(c) || value > (qint64(1) << 40))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The node count of a VTK area cell type; 0 for a type passed over (vertex,
// line), -1 for one refused.
int cellNodes(int type)
{
    switch (type) {
    case 5: return 3;
    case 9: return 4;
    case 22: return 6;
    case 23: return 8;
    // read skips cells whose type gives 0, but their offsets must still advance by a whole,
    // non-negative span.
    case 1: case 2: case 3: case 4: case 21: return 0;
    default: return -1;
    }
}

bool beginsLower(const std::string& name, const char* prefix)
{
    // Example: "Displacement_X" becomes "displacement_x", which begins with "disp".
    return lower(name).compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

bool looksLikeVtu(const QByteArray& head)
{
    // After an optional three-byte prefix and any white space, only the first remaining byte is
    // tested. This sorts files by how they start and validates nothing.
    qsizetype i = 0;
    if (head.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < head.size() && scan::isSpace(head[i]))
        ++i;
    return i < head.size() && head[i] == '<';
}

bool VtuFile::parse(const QByteArray& bytes, std::string& reason)
{
    *this = VtuFile();
    // DataArrayInfo spans and appendedStart_ are offsets into bytes_, which decode reads long
    // after parse returns.
    bytes_ = bytes;
    TagScanner scanner(bytes_);
    Tag tag;
    // open is the stack of unclosed element names. Its top is the parent that decides where a
    // DataArray belongs.
    std::vector<std::string> open;
    int pieces = 0;
    bool root = false;
    while (scanner.next(tag)) {
        if (tag.closing) {
            // Each end tag must match the innermost open tag. Tags still open when scanning ends
            // are not checked.
            if (open.empty() || open.back() != tag.name) {
                reason = "the XML is malformed (the end tag " + tag.name + " closes nothing open)";
                return false;
            }
            open.pop_back();
            continue;
        }
        // The first start tag must be VTKFile. Its attributes set byte order, header width and
        // compression for every array that follows.
        if (!root) {
            if (tag.name != "VTKFile") {
                reason = "it is not a VTK XML file";
                return false;
            }
            const std::string type = tag.attribute("type");
            if (type != "UnstructuredGrid") {
                reason = "it holds a VTK " + (type.empty() ? std::string("XML file") : type)
                         + ", not an unstructured grid";
                return false;
            }
            const std::string order = tag.attribute("byte_order");
            // A missing byte_order means little-endian; a missing header_type leaves headerSize_
            // at its default.
            if (order == "BigEndian")
                bigEndian_ = true;
            else if (!order.empty() && order != "LittleEndian") {
                reason = "its byte order " + order + " is unknown";
                return false;
            }
            const std::string header = tag.attribute("header_type");
            if (header == "UInt64")
                headerSize_ = 8;
            else if (!header.empty() && header != "UInt32") {
                reason = "its header type " + header + " is unknown";
                return false;
            }
            const std::string compressor = tag.attribute("compressor");
            if (compressor == "vtkZLibDataCompressor")
                compressed_ = true;
            else if (!compressor.empty()) {
                reason = "its compressor " + compressor + " is not supported (only vtkZLibDataCompressor)";
                return false;
            }
            root = true;
        } else if (tag.name == "Piece") {
            // Only one Piece is accepted, so its counts describe the whole grid.
            if (++pieces > 1) {
                reason = "it holds more than one piece";
                return false;
            }
            qint64 points = 0, cells = 0;
            if (!parseCount(tag.attribute("NumberOfPoints"), points)
                || !parseCount(tag.attribute("NumberOfCells"), cells)) {
                reason = "its piece has no valid NumberOfPoints and NumberOfCells";
                return false;
            }
            nPoints_ = std::size_t(points);
            nCells_ = std::size_t(cells);
        } else if (tag.name == "DataArray") {
            // Arrays are routed by their enclosing element: Points, Cells (by array name),
            // PointData or CellData. A DataArray anywhere else is checked but then dropped.
            const std::string parent = open.empty() ? std::string() : open.back();
            DataArrayInfo array;
            array.name = tag.attribute("Name");
            array.type = tag.attribute("type");
            if (typeSize(array.type) == 0) {
                reason = "the data array " + array.name + " has the unknown type \"" + array.type + "\"";
                return false;
            }
            qint64 components = 1;
            const std::string nc = tag.attribute("NumberOfComponents");
            // NumberOfComponents defaults to 1 and must lie in 1..64.
            if (!nc.empty() && (!parseCount(nc, components) || components < 1 || components > 64)) {
                reason = "the data array " + array.name + " has an invalid NumberOfComponents";
                return false;
            }
            array.components = int(components);
            const std::string format = tag.attribute("format");
            if (format == "ascii")
                array.format = DataArrayInfo::Format::Ascii;
            else if (format == "binary")
                array.format = DataArrayInfo::Format::Binary;
            else if (format == "appended") {
                array.format = DataArrayInfo::Format::Appended;
                if (!parseCount(tag.attribute("offset"), array.offset)) {
                    reason = "the appended data array " + array.name + " has no valid offset";
                    return false;
                }
            } else {
                reason = "the data array " + array.name + " has the unknown format \"" + format + "\"";
                return false;
            }
            array.begin = tag.contentBegin;
            array.end = tag.contentBegin;
            // The inline text runs to the next '<', normally the array's end tag. A self-closing
            // array gets an empty span.
            while (array.end < bytes_.size() && bytes_[array.end] != '<')
                ++array.end;
            if (tag.selfClosing)
                array.end = array.begin;
            // A later array for Points, or for one of the Cells names, replaces an earlier one.
            // Point-data and cell-data arrays all accumulate in file order.
            if (parent == "Points")
                points_ = array;
            else if (parent == "Cells") {
                if (array.name == "connectivity")
                    connectivity_ = array;
                else if (array.name == "offsets")
                    offsets_ = array;
                else if (array.name == "types")
                    types_ = array;
            } else if (parent == "PointData")
                pointData_.push_back(array);
            else if (parent == "CellData")
                cellData_.push_back(array);
        } else if (tag.name == "AppendedData") {
            const std::string encoding = tag.attribute("encoding");
            if (encoding == "base64")
                appendedBase64_ = true;
            else if (encoding != "raw") {
                reason = "its appended data has the unknown encoding \"" + encoding + "\"";
                return false;
            }
            qsizetype p = tag.contentBegin;
            while (p < bytes_.size() && scan::isSpace(bytes_[p]))
                ++p;
            // The appended block begins right after the underscore, and every array offset counts
            // from the byte that follows it.
            if (p >= bytes_.size() || bytes_[p] != '_') {
                reason = "its appended data does not begin with '_'";
                return false;
            }
            appendedStart_ = p + 1;
            // Scanning stops here: the raw bytes after '_' may hold '<' and would be misread as
            // tags.
            break; // what follows is data, not XML
        }
        if (!tag.selfClosing)
            open.push_back(tag.name);
    }
    // A scanner error is what tells malformed XML apart from the normal end of the tags.
    if (!scanner.error().empty()) {
        reason = scanner.error();
        return false;
    }
    if (!root) {
        reason = "it is not a VTK XML file";
        return false;
    }
    if (pieces == 0) {
        reason = "it holds no piece";
        return false;
    }
    // All four of these arrays must have been seen. Point data may still be absent at this stage;
    // read refuses that case.
    if (!points_ || !connectivity_ || !offsets_ || !types_) {
        reason = !points_ ? "it has no points array" : "it lacks the cells' connectivity, offsets or types array";
        return false;
    }
    return true;
}

std::vector<std::string> VtuFile::displacementCandidates() const
{
    std::vector<std::string> names;
    for (const DataArrayInfo& a : pointData_) {
        if (a.components == 2 || a.components == 3)
            names.push_back(a.name);
    }
    return names;
}

bool VtuFile::hasNamedDisplacement() const
{
    for (const std::string& name : displacementCandidates()) {
        if (lower(name) == "displacement")
            return true;
    }
    return false;
}

// An exact case-insensitive "displacement" wins over a name that only begins with "disp". An empty
// result means no displacement array is used.
std::string VtuFile::defaultDisplacement() const
{
    const std::vector<std::string> names = displacementCandidates();
    for (const std::string& name : names) {
        if (lower(name) == "displacement")
            return name;
    }
    for (const std::string& name : names) {
        if (beginsLower(name, "disp"))
            return name;
    }
    return std::string();
}

bool VtuFile::decodeBytes(const DataArrayInfo& array, std::string& raw, std::string& reason) const
{
    const char* base = bytes_.constData();
    const char* end = base + bytes_.size();
    const char* p = base + array.begin;
    const char* stop = base + array.end;
    bool base64 = true;
    // Inline binary arrays are always base64. Appended arrays start at their offset past '_' and
    // run to the end of the file, raw or base64 as the AppendedData tag said.
    if (array.format == DataArrayInfo::Format::Appended) {
        // A negative appendedStart_ means no appended block was found.
        if (appendedStart_ < 0 || array.offset > qint64(bytes_.size() - appendedStart_)) {
            reason = "the data of array " + array.name + " is missing";
            return false;
        }
        p = base + appendedStart_ + array.offset;
        stop = end;
        base64 = appendedBase64_;
    }
    ByteSource source(p, stop, base64);
    const std::string shortData = "the data of array " + array.name + " ends early";
    // Each header word is headerSize_ bytes in the file's byte order, read from the same source as
    // the data, so it is base64-decoded along with it.
    auto header = [&](std::uint64_t& value) {
        std::string b;
        if (!source.take(std::size_t(headerSize_), b))
            return false;
        value = unsignedValue(reinterpret_cast<const unsigned char*>(b.data()), headerSize_, bigEndian_);
        return true;
    };
    // limit bounds every claimed size by what the file could hold: its size, times kMaxInflation
    // when compressed, plus slack. Example: a 1 000-byte compressed file allows 1 000 × 1 100 + 4
    // 096 = 1 104 096 bytes.
    const std::uint64_t limit = std::uint64_t(bytes_.size()) * (compressed_ ? kMaxInflation : 1) + 4096;
    if (!compressed_) {
        std::uint64_t n = 0;
        // Uncompressed data is one header word giving the byte count, followed by that many bytes.
        if (!header(n) || n > limit || !source.take(std::size_t(n), raw)) {
            reason = shortData;
            return false;
        }
        return true;
    }
    // A compressed array starts with the block count, the uncompressed block size, and the last
    // block's size (0 means a full block). The compressed size of each block follows.
    std::uint64_t blocks = 0, blockSize = 0, lastSize = 0;
    if (!header(blocks) || !header(blockSize) || !header(lastSize)
        || blocks > std::uint64_t(bytes_.size()) / std::uint64_t(headerSize_)) {
        reason = shortData;
        return false;
    }
    std::vector<std::uint64_t> sizes(blocks);
    for (std::uint64_t& s : sizes) {
        if (!header(s)) {
            reason = shortData;
            return false;
        }
    }
    // Checked so that no product overflows: blocks - 1 full blocks and the last.
    const std::uint64_t last = lastSize ? lastSize : blockSize;
    // Example: with limit 1 000 000, blockSize 32 768 and last 10 000, blocks - 1 may be at most
    // 990 000 / 32 768 = 30. So the whole inflated size, at most 993 040 bytes, stays within the
    // limit.
    if (blocks > 0
        && (blockSize > limit || last > limit || (blockSize > 0 && blocks - 1 > (limit - last) / blockSize))) {
        reason = "the compressed data of array " + array.name + " claims more than its file can hold";
        return false;
    }
    std::string compressed;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        const std::uint64_t expected = (b + 1 == blocks && lastSize != 0) ? lastSize : blockSize;
        compressed.clear();
        if (sizes[b] > std::uint64_t(bytes_.size()) || !source.take(std::size_t(sizes[b]), compressed)) {
            reason = shortData;
            return false;
        }
        const std::size_t at = raw.size();
        // Each block is inflated straight into raw. uncompress must yield exactly the expected
        // size, or the array is refused.
        raw.resize(at + std::size_t(expected));
        uLongf got = uLongf(expected);
        if (uncompress(reinterpret_cast<Bytef*>(&raw[at]), &got, reinterpret_cast<const Bytef*>(compressed.data()),
                       uLong(compressed.size()))
                != Z_OK
            || got != expected) {
            reason = "the compressed data of array " + array.name + " is corrupt";
            return false;
        }
    }
    return true;
}

bool VtuFile::decode(const DataArrayInfo& array, std::size_t count, std::vector<double>& values,
                     std::string& reason) const
{
    const std::string tooFew = "the array " + array.name + " holds fewer than " + std::to_string(count) + " values";
    if (array.format == DataArrayInfo::Format::Ascii) {
        // Each value takes at least a character and a separator.
        if (count > std::size_t(array.end - array.begin) / 2 + 1) {
            reason = tooFew;
            return false;
        }
        values.resize(count);
        const char* p = bytes_.constData() + array.begin;
        const char* end = bytes_.constData() + array.end; // at '<' or the end: no number runs past it
        for (double& v : values) {
            // A failed scan, such as one reaching the '<' of the end tag, means the span holds too
            // few values.
            if (!scan::scanDouble(p, v) || p > end) {
                reason = tooFew;
                return false;
            }
        }
        return true;
    }
    std::string raw;
    if (!decodeBytes(array, raw, reason))
        return false;
    const std::size_t size = std::size_t(typeSize(array.type));
    // Bytes beyond count values are ignored.
    if (raw.size() / size < count) {
        reason = tooFew;
        return false;
    }
    values.resize(count);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(raw.data());
    for (std::size_t i = 0; i < count; ++i, b += size)
        values[i] = binaryValue(array.type, b, bigEndian_);
    return true;
}

std::optional<ContourData> VtuFile::read(const std::string& displacement, std::string& reason) const
{
    // Every array must fit the file: counts are checked before allocation
    // (a value takes at least a byte, or 1/kMaxInflation of one compressed).
    const std::uint64_t most = std::uint64_t(bytes_.size()) * std::uint64_t(compressed_ ? kMaxInflation : 1) + 64;
    if (nPoints_ < 1 || nCells_ < 1) {
        reason = "it holds no points or no cells";
        return std::nullopt;
    }
    // Example: an uncompressed 1 000-byte file allows most = 1 064, so at most 1 064 / 3 = 354
    // points, whatever their dimension.
    if (std::uint64_t(nPoints_) * 3 > most || std::uint64_t(nCells_) > most) {
        reason = "its point or cell count is larger than the file can hold";
        return std::nullopt;
    }
    if (points_->components != 3 && points_->components != 2) {
        reason = "its points have " + std::to_string(points_->components) + " coordinates";
        return std::nullopt;
    }
    std::vector<double> points, offsets, types, connectivity;
    if (!decode(*points_, nPoints_ * std::size_t(points_->components), points, reason)
        || !decode(*offsets_, nCells_, offsets, reason) || !decode(*types_, nCells_, types, reason))
        return std::nullopt;
    // The last offset is the length of connectivity. offsets was decoded to nCells_ ≥ 1 values, so
    // back() exists.
    const double connectivityCount = offsets.back();
    // The negated comparison also refuses NaN.
    if (!(connectivityCount >= 0.0) || connectivityCount > double(most)) {
        reason = "the last cell offset is not a valid connectivity size";
        return std::nullopt;
    }
    if (!decode(*connectivity_, std::size_t(connectivityCount), connectivity, reason))
        return std::nullopt;

    std::string chosen = displacement.empty() ? defaultDisplacement() : displacement;
    const DataArrayInfo* displacementArray = nullptr;
    std::vector<const DataArrayInfo*> componentArrays;
    for (const DataArrayInfo& a : pointData_) {
        // Only the first array that matches the chosen name and has 2 or 3 components becomes the
        // displacement. Every other point array, a same-named one included, becomes components.
        if (!chosen.empty() && a.name == chosen && (a.components == 2 || a.components == 3) && !displacementArray)
            displacementArray = &a;
        else
            componentArrays.push_back(&a);
    }
    // A chosen name that matches no vector array is an error, not a zero displacement.
    if (!chosen.empty() && !displacementArray) {
        reason = "it has no point vector \"" + chosen + "\" to take as the displacement";
        return std::nullopt;
    }
    if (componentArrays.empty()) {
        reason = "it has no point data to show";
        return std::nullopt;
    }

    ContourData data;
    data.nodes.resize(nPoints_);
    const std::size_t dim = std::size_t(points_->components);
    for (std::size_t i = 0; i < nPoints_; ++i) {
        ConNode& node = data.nodes[i];
        // Only x and y are kept; a third coordinate is dropped.
        node.x = points[i * dim];
        node.y = points[i * dim + 1];
        if (!std::isfinite(node.x) || !std::isfinite(node.y)) {
            reason = "point " + std::to_string(i) + " is not finite";
            return std::nullopt;
        }
    }
    if (displacementArray) {
        std::vector<double> u;
        const std::size_t k = std::size_t(displacementArray->components);
        if (!decode(*displacementArray, nPoints_ * k, u, reason))
            return std::nullopt;
        for (std::size_t i = 0; i < nPoints_; ++i) {
            // Only the first two components of the displacement are used.
            data.nodes[i].ux = u[i * k];
            data.nodes[i].uy = u[i * k + 1];
            if (!std::isfinite(data.nodes[i].ux) || !std::isfinite(data.nodes[i].uy)) {
                reason = "the displacement " + chosen + " is not finite at point " + std::to_string(i);
                return std::nullopt;
            }
        }
    }

    // Scalars first, in file order, then the other arrays' components: the
    // first component (a window's default) is a scalar where there is one.
    std::stable_partition(componentArrays.begin(), componentArrays.end(),
                          [](const DataArrayInfo* a) { return a->components == 1; });
    // Nodal values, component by component: values[c * nPoints + i].
    std::vector<double> nodal;
    for (const DataArrayInfo* a : componentArrays) {
        const std::size_t k = std::size_t(a->components);
        std::vector<double> v;
        if (!decode(*a, nPoints_ * k, v, reason))
            return std::nullopt;
        // Vectors of 2 or 3 components keep x and y, named _X and _Y. Other widths keep every
        // component, numbered from _1. Example: a 4-component "Stress" gives Stress_1 to Stress_4.
        const std::size_t kept = (k == 2 || k == 3) ? 2 : k;
        static const char* const xy[] = {"_X", "_Y"};
        for (std::size_t j = 0; j < kept; ++j) {
            data.componentNames.push_back(k == 1 ? a->name
                                                 : a->name + (kept == 2 ? std::string(xy[j]) : "_" + std::to_string(j + 1)));
            for (std::size_t i = 0; i < nPoints_; ++i) {
                const double value = v[i * k + j];
                if (!std::isfinite(value)) {
                    reason = "the point data " + a->name + " is not finite at point " + std::to_string(i);
                    return std::nullopt;
                }
                nodal.push_back(value);
            }
        }
    }
    // Then each element's own values: a cell array of one floating-point
    // component whose name no point array has (the solver's ErrorEstimate)
    // is a component constant over each element.
    const std::size_t nodalComponents = data.componentNames.size();
    std::vector<std::vector<double>> cellValues;
    for (const DataArrayInfo& a : cellData_) {
        const bool floating = a.type == "Float32" || a.type == "Float64";
        const bool taken = std::any_of(pointData_.begin(), pointData_.end(),
                                       [&a](const DataArrayInfo& p) { return p.name == a.name; });
        // Skipped here: cell arrays with more than one component, integer arrays, names a point
        // array has, and names already used as a component.
        if (a.components != 1 || !floating || taken ||
            std::find(data.componentNames.begin(), data.componentNames.end(), a.name) != data.componentNames.end())
            continue;
        std::vector<double> v;
        if (!decode(a, nCells_, v, reason))
            return std::nullopt;
        for (std::size_t c = 0; c < nCells_; ++c)
            if (!std::isfinite(v[c])) {
                reason = "the cell data " + a.name + " is not finite at cell " + std::to_string(c);
                return std::nullopt;
            }
        data.componentNames.push_back(a.name);
        cellValues.push_back(std::move(v));
    }
    const std::size_t nComponents = data.componentNames.size();

    data.elements.reserve(nCells_);
    double previous = 0.0;
    for (std::size_t c = 0; c < nCells_; ++c) {
        const double type = types[c];
        // A type must be a whole number in 0..255 before cellNodes sees it; anything else is
        // refused.
        const int nodes = (type == std::floor(type) && type >= 0 && type < 256) ? cellNodes(int(type)) : -1;
        if (nodes < 0) {
            reason = "cell " + std::to_string(c) + " is of VTK type " + std::to_string(int(std::fmin(std::fmax(type, -1), 1e9)))
                     + ", not a triangle or quadrilateral of 3, 4, 6 or 8 nodes";
            return std::nullopt;
        }
        const double offset = offsets[c];
        const double span = offset - previous;
        // Example: a 4-node cell after offset 8 must have offset 12. Cells that are skipped only
        // need a whole, non-negative span.
        const bool sized = nodes == 0 ? span >= 0 && span == std::floor(span) : span == double(nodes);
        // Bounding offset by connectivityCount keeps every index read below inside connectivity,
        // since each read lies between previous and offset.
        if (!sized || offset > connectivityCount) {
            reason = "the offset of cell " + std::to_string(c) + " does not match its type";
            return std::nullopt;
        }
        const std::size_t first = std::size_t(previous);
        previous = offset;
        if (nodes == 0)
            continue;
        ConElement element;
        element.nNodes = nodes;
        element.values.resize(std::size_t(nodes) * nComponents);
        for (int j = 0; j < nodes; ++j) {
            const double index = connectivity[first + std::size_t(j)];
            // The negated range test also refuses NaN indices.
            if (!(index >= 0 && index < double(nPoints_)) || index != std::floor(index)) {
                reason = "cell " + std::to_string(c) + " names a point outside the grid";
                return std::nullopt;
            }
            const std::size_t node = std::size_t(index);
            element.nodeIndex[std::size_t(j)] = std::int32_t(node);
            // Nodal components come from the shared nodal table. Cell components repeat the cell's
            // one value on each of its nodes.
            for (std::size_t k = 0; k < nodalComponents; ++k)
                element.values[std::size_t(j) * nComponents + k] = nodal[k * nPoints_ + node];
            for (std::size_t k = nodalComponents; k < nComponents; ++k)
                element.values[std::size_t(j) * nComponents + k] = cellValues[k - nodalComponents][c];
        }
        data.elements.push_back(std::move(element));
    }
    if (data.elements.empty()) {
        reason = "it has no triangle or quadrilateral cells";
        return std::nullopt;
    }
    // Node indices are held as int32, so larger point counts are refused.
    if (nPoints_ > std::size_t(std::numeric_limits<std::int32_t>::max())) {
        reason = "it has too many points";
        return std::nullopt;
    }
    return data;
}

} // namespace vtu
