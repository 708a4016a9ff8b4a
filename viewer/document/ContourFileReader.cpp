#include "ContourFileReader.h"

#include "ContourData.h"
#include "LineReader.h"
#include "ScanNumbers.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Fewest bytes a line of each kind can take, line end included: a node line
// is four numbers and three separators ("0 0 0 0"), an element line at least
// "3 1 2 3", a value line k numbers and k - 1 separators.
constexpr long long kMinNodeLine = 8;
constexpr long long kMinElementLine = 8;

bool knownNodeCount(int n)
{
    return n == 3 || n == 4 || n == 6 || n == 8;
}

// Can the bytes left hold the lines that the counts call for? Each name line
// takes at least its line end; the last line of the file may lack one.
bool countsFit(long long bytesLeft, int nComponents, int nNodes, int nElements)
{
    long long left = bytesLeft + 1;
    if (nComponents > left)
        return false;
    left -= nComponents;
    if (nNodes > left / kMinNodeLine)
        return false;
    left -= nNodes * kMinNodeLine;
    const long long perElement = kMinElementLine + 3 * 2 * (long long)nComponents;
    return nElements <= left / perElement;
}

class Reader {
public:
    explicit Reader(LineReader& in) : in_(in) {}

    bool readHeader(int& nComponents, int& nNodes, int& nElements)
    {
        if (!next() || std::strncmp(line_, "%1%", 3) != 0 || !next())
            return false;
        const char* p = line_;
        return scan::scanInt(p, nComponents) && scan::scanInt(p, nNodes)
            && scan::scanInt(p, nElements);
    }

    bool readNode(ConNode& node)
    {
        if (!next())
            return false;
        const char* p = line_;
        return finite(p, node.x) && finite(p, node.y) && finite(p, node.ux) && finite(p, node.uy);
    }

    bool readElement(ConElement& element, int nNodes, int nComponents)
    {
        if (!next())
            return false;
        const char* p = line_;
        int n = 0;
        if (!scan::scanInt(p, n) || !knownNodeCount(n))
            return false;
        element.nNodes = n;
        for (int j = 0; j < n; ++j) {
            int number = 0;
            if (!scan::scanInt(p, number) || number < 1 || number > nNodes)
                return false;
            element.nodeIndex[j] = number - 1;
        }
        element.values.resize(std::size_t(n) * std::size_t(nComponents));
        double* row = element.values.data();
        for (int j = 0; j < n; ++j, row += nComponents) {
            if (!readValues(row, nComponents))
                return false;
        }
        return true;
    }

private:
    bool next() { return in_.readLine(line_, LineReader::kLineBufferSize); }

    static bool finite(const char*& p, double& value)
    {
        return scan::scanDouble(p, value) && std::isfinite(value);
    }

    // k values, one from the start of each white-space separated token; the
    // rest of a token after its number is passed over.
    bool readValues(double* row, int k)
    {
        if (!next())
            return false;
        const char* p = line_;
        for (int c = 0; c < k; ++c) {
            if (c > 0)
                p = scan::skipToken(p); // a number ends within its token
            if (!finite(p, row[c]))
                return false;
        }
        return true;
    }

    LineReader& in_;
    char line_[LineReader::kLineBufferSize];
};

} // namespace

std::optional<ContourData> ContourFileReader::read(LineReader& in)
{
    Reader reader(in);
    int nComponents = 0, nNodes = 0, nElements = 0;
    if (!reader.readHeader(nComponents, nNodes, nElements))
        return std::nullopt;
    if (nComponents < 1 || nNodes < 1 || nElements < 1
        || !countsFit(in.bytesLeft(), nComponents, nNodes, nElements))
        return std::nullopt;

    std::vector<std::string> names(static_cast<std::size_t>(nComponents));
    for (std::string& name : names) {
        if (!in.readWholeLine(name))
            return std::nullopt;
    }
    std::vector<ConNode> nodes(static_cast<std::size_t>(nNodes));
    for (ConNode& node : nodes) {
        if (!reader.readNode(node))
            return std::nullopt;
    }
    std::vector<ConElement> elements(static_cast<std::size_t>(nElements));
    for (ConElement& element : elements) {
        if (!reader.readElement(element, nNodes, nComponents))
            return std::nullopt;
    }

    ContourData data;
    data.componentNames = std::move(names);
    data.nodes = std::move(nodes);
    data.elements = std::move(elements);
    return data;
}
