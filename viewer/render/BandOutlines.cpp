#include "BandOutlines.h"

#include "ContourBanding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <tuple>

namespace {

// Boundary walk of an element: the corners come first in the node list and
// the mid-side nodes after them, so the walk alternates the two groups.
const int kWalk3[] = {0, 1, 2};
const int kWalk4[] = {0, 1, 2, 3};
const int kWalk6[] = {0, 3, 1, 4, 2, 5};
const int kWalk8[] = {0, 4, 1, 5, 2, 6, 3, 7};

// A point of a band piece: a node (its index) or a crossing (node -1).
struct PiecePoint {
    double x, y;
    int node;
};

// A directed edge between two nodes of one band, stored under its lower node.
struct NodeEdge {
    int lo, hi, band;
    bool forward; // runs lo -> hi
};

// A directed edge by its end points.
struct PointEdge {
    int band;
    double x0, y0, x1, y1;
};

bool startsBefore(const PointEdge& a, const PointEdge& b)
{
    return std::tie(a.band, a.x0, a.y0, a.x1, a.y1) < std::tie(b.band, b.x0, b.y0, b.x1, b.y1);
}

// One end of a walk edge, for the canonical order of the edge's ends.
struct End {
    double x, y, v;
};

// The point on the edge where the linear value equals level, worked out
// from the lower end so that both elements sharing the edge agree: with
// a the lower end and b the other, P = t a + (1 - t) b, t = (vb - L) / (vb - va).
// A level equal to an end's value gives that end itself.
PiecePoint crossing(const End& i, const End& j, double level)
{
    if (level == i.v)
        return PiecePoint{i.x, i.y, -1};
    if (level == j.v)
        return PiecePoint{j.x, j.y, -1};
    const bool iFirst = std::tie(i.x, i.y, i.v) < std::tie(j.x, j.y, j.v);
    const End& a = iFirst ? i : j;
    const End& b = iFirst ? j : i;
    const double t = (b.v - level) / (b.v - a.v);
    const double s = 1.0 - t;
    return PiecePoint{t * a.x + s * b.x, t * a.y + s * b.y, -1};
}

class Merger {
public:
    Merger(int nNodes, int nLevels) : pieces_(std::size_t(nLevels)), nNodes_(nNodes) {}

    // One band piece, its points in order around it.
    void addPiece(int band, std::vector<PiecePoint>& piece)
    {
        // Consecutive equal points (a crossing on a vertex) make no edge.
        auto last = std::unique(piece.begin(), piece.end(),
                                [](const PiecePoint& a, const PiecePoint& b) { return a.x == b.x && a.y == b.y; });
        while (last - piece.begin() > 1 && (last - 1)->x == piece.front().x && (last - 1)->y == piece.front().y)
            --last;
        const std::size_t n = std::size_t(last - piece.begin());
        if (n < 3)
            return;
        // Anticlockwise (positive area by the shoelace formula), so that
        // pieces that overlap (a folded deformed shape) add up.
        double twiceArea = 0.0;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
            twiceArea += piece[j].x * piece[i].y - piece[i].x * piece[j].y;
        if (twiceArea < 0.0)
            std::reverse(piece.begin(), last);
        for (std::size_t i = 0; i < n; ++i) {
            const PiecePoint& a = piece[i];
            const PiecePoint& b = piece[(i + 1) % n];
            if (a.node >= 0 && b.node >= 0 && a.node != b.node)
                nodeEdges_.push_back(NodeEdge{std::min(a.node, b.node), std::max(a.node, b.node), band, a.node < b.node});
            else
                pointEdges_.push_back(PointEdge{band, a.x, a.y, b.x, b.y});
        }
    }

    std::vector<BandRegion> finish(const std::vector<WorldPoint>& positions, int nLevels)
    {
        cancelNodeEdges(positions);
        return chain(nLevels);
    }

    std::vector<std::vector<PiecePoint>> pieces_; // per band, reused for each element

private:
    // Edges between two nodes cancel with the same edge of the same band
    // run the other way: grouped by their lower node (a counting sort), each
    // group holding the few edges of one node.
    void cancelNodeEdges(const std::vector<WorldPoint>& positions)
    {
        std::vector<int> first(std::size_t(nNodes_) + 1, 0);
        for (const NodeEdge& e : nodeEdges_)
            ++first[std::size_t(e.lo) + 1];
        std::partial_sum(first.begin(), first.end(), first.begin());
        std::vector<NodeEdge> grouped(nodeEdges_.size());
        {
            std::vector<int> next(first.begin(), first.end() - 1);
            for (const NodeEdge& e : nodeEdges_)
                grouped[std::size_t(next[std::size_t(e.lo)]++)] = e;
        }
        nodeEdges_.clear();
        nodeEdges_.shrink_to_fit();
        std::vector<char> alive(grouped.size(), 1);
        for (int node = 0; node < nNodes_; ++node) {
            const int end = first[std::size_t(node) + 1];
            for (int i = first[std::size_t(node)]; i < end; ++i) {
                if (!alive[std::size_t(i)])
                    continue;
                const NodeEdge& a = grouped[std::size_t(i)];
                for (int j = i + 1; j < end; ++j) {
                    const NodeEdge& b = grouped[std::size_t(j)];
                    if (alive[std::size_t(j)] && b.hi == a.hi && b.band == a.band && b.forward != a.forward) {
                        alive[std::size_t(i)] = alive[std::size_t(j)] = 0;
                        break;
                    }
                }
                if (alive[std::size_t(i)]) {
                    const WorldPoint& p = positions[std::size_t(a.forward ? a.lo : a.hi)];
                    const WorldPoint& q = positions[std::size_t(a.forward ? a.hi : a.lo)];
                    pointEdges_.push_back(PointEdge{a.band, p.x, p.y, q.x, q.y});
                }
            }
        }
    }

    // The edges left, sorted by band and start point: those that still
    // cancel by their points (pieces whose shared edge ends at a crossing),
    // then the rest followed end to start into rings. In every band each
    // point has as many edges in as out, so a ring started anywhere returns
    // to its first point.
    std::vector<BandRegion> chain(int nLevels)
    {
        std::vector<PointEdge>& edges = pointEdges_;
        std::sort(edges.begin(), edges.end(), startsBefore);
        std::vector<char> used(edges.size(), 0);
        const auto from = [&edges](int band, double x, double y) {
            const PointEdge key{band, x, y, 0.0, 0.0};
            return std::equal_range(edges.begin(), edges.end(), key, [](const PointEdge& a, const PointEdge& b) {
                       return std::tie(a.band, a.x0, a.y0) < std::tie(b.band, b.x0, b.y0);
                   });
        };
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (used[i])
                continue;
            const PointEdge& e = edges[i];
            const auto range = from(e.band, e.x1, e.y1);
            for (auto it = range.first; it != range.second; ++it) {
                const std::size_t j = std::size_t(it - edges.begin());
                if (!used[j] && it->x1 == e.x0 && it->y1 == e.y0) {
                    used[i] = used[j] = 1;
                    break;
                }
            }
        }

        std::vector<BandRegion> bands{std::size_t(nLevels)};
        struct Ring {
            int band;
            double firstY;
            std::vector<double> x, y;
        };
        std::vector<Ring> rings;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (used[i])
                continue;
            Ring ring{edges[i].band, edges[i].y0, {}, {}};
            const double x0 = edges[i].x0, y0 = edges[i].y0;
            std::size_t at = i;
            while (true) {
                used[at] = 1;
                const PointEdge& e = edges[at];
                ring.x.push_back(e.x0);
                ring.y.push_back(e.y0);
                if (e.x1 == x0 && e.y1 == y0)
                    break;
                const auto range = from(e.band, e.x1, e.y1);
                auto it = range.first;
                while (it != range.second && used[std::size_t(it - edges.begin())])
                    ++it;
                if (it == range.second)
                    break; // cannot happen with balanced edges; the fill closes the ring
                at = std::size_t(it - edges.begin());
            }
            rings.push_back(std::move(ring));
        }
        // Consecutive rings near each other, so that the joins between them
        // when filled together stay short.
        std::stable_sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) {
            return std::tie(a.band, a.firstY) < std::tie(b.band, b.firstY);
        });
        for (const Ring& ring : rings) {
            BandRegion& region = bands[std::size_t(ring.band)];
            region.x.insert(region.x.end(), ring.x.begin(), ring.x.end());
            region.y.insert(region.y.end(), ring.y.begin(), ring.y.end());
            region.ringStart.push_back(int(region.x.size()));
            const auto [left, right] = std::minmax_element(ring.x.begin(), ring.x.end());
            const auto [bottom, top] = std::minmax_element(ring.y.begin(), ring.y.end());
            region.box.insert(region.box.end(), {*left, *right, *bottom, *top});
        }
        return bands;
    }

    int nNodes_;
    std::vector<NodeEdge> nodeEdges_;
    std::vector<PointEdge> pointEdges_;
};

} // namespace

const int* elementBoundaryWalk(int nNodes)
{
    switch (nNodes) {
    case 3:
        return kWalk3;
    case 4:
        return kWalk4;
    case 6:
        return kWalk6;
    case 8:
        return kWalk8;
    default:
        return nullptr;
    }
}

BandOutlines makeBandOutlines(const ContourData& data, const std::vector<WorldPoint>& positions,
                              const double* rows, int nLevels, const double* levels)
{
    BandOutlines out;
    if (nLevels < 1)
        return out;
    // Non-finite levels would give non-finite crossings everywhere: every
    // element is then banded by itself.
    if (!std::all_of(levels, levels + nLevels, [](double level) { return std::isfinite(level); })) {
        out.bands.resize(std::size_t(nLevels));
        for (int e = 0; e < data.nElements(); ++e)
            out.looseElements.push_back(e);
        return out;
    }
    Merger merger(data.nNodes(), nLevels);
    std::vector<int> touched;
    std::size_t firstRow = 0;
    for (int e = 0; e < data.nElements(); ++e) {
        const ConElement& element = data.elements[std::size_t(e)];
        const std::size_t row = firstRow;
        firstRow += std::size_t(element.nNodes);
        const int* walk = elementBoundaryWalk(element.nNodes);
        if (!walk)
            continue;
        const int count = element.nNodes;
        PiecePoint point[ConElement::kMaxNodes];
        End end[ConElement::kMaxNodes];
        int band[ConElement::kMaxNodes];
        bool finite = true;
        for (int p = 0; p < count; ++p) {
            const int node = element.nodeIndex[std::size_t(walk[p])];
            const WorldPoint& w = positions[std::size_t(node)];
            const double v = rows[row + std::size_t(walk[p])];
            finite = finite && std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(v);
            point[p] = PiecePoint{w.x, w.y, node};
            end[p] = End{w.x, w.y, v};
            band[p] = FindBand(v, nLevels, levels);
        }
        if (!finite) {
            out.looseElements.push_back(e);
            continue;
        }
        // The walk, vertex by vertex, as ContourBander walks it: each vertex
        // to its band, each level between the bands of an edge's ends to the
        // bands on both sides of it.
        touched.clear();
        bool crossingsFinite = true;
        const auto append = [&](int k, const PiecePoint& p) {
            std::vector<PiecePoint>& piece = merger.pieces_[std::size_t(k)];
            if (piece.empty())
                touched.push_back(k);
            piece.push_back(p);
            crossingsFinite = crossingsFinite && std::isfinite(p.x) && std::isfinite(p.y);
        };
        for (int p = 0; p < count; ++p) {
            const int q = (p + 1) % count;
            const int bi = band[p], bj = band[q];
            append(bi, point[p]);
            if (bi < bj) {
                for (int k = bi; k < bj; ++k) {
                    const PiecePoint c = crossing(end[p], end[q], levels[k]);
                    append(k, c);
                    if (levels[k] != end[q].v) // else the crossing is vertex q, which band k+1 gets itself
                        append(k + 1, c);
                }
            } else if (bi > bj) {
                for (int k = bi; k > bj; --k) {
                    const PiecePoint c = crossing(end[p], end[q], levels[k - 1]);
                    if (levels[k - 1] != end[p].v) // else the crossing is vertex p, already in band k
                        append(k, c);
                    append(k - 1, c);
                }
            }
        }
        // A crossing can overflow where values span nearly the whole
        // range of doubles: such an element is banded by itself.
        if (!crossingsFinite)
            out.looseElements.push_back(e);
        for (const int k : touched) {
            if (crossingsFinite)
                merger.addPiece(k, merger.pieces_[std::size_t(k)]);
            merger.pieces_[std::size_t(k)].clear();
        }
    }
    out.bands = merger.finish(positions, nLevels);
    bool any = false;
    for (const BandRegion& region : out.bands)
        for (std::size_t r = 0; r + 4 <= region.box.size(); r += 4) {
            if (!any) {
                out.left = region.box[r];
                out.right = region.box[r + 1];
                out.bottom = region.box[r + 2];
                out.top = region.box[r + 3];
                any = true;
            }
            out.left = std::min(out.left, region.box[r]);
            out.right = std::max(out.right, region.box[r + 1]);
            out.bottom = std::min(out.bottom, region.box[r + 2]);
            out.top = std::max(out.top, region.box[r + 3]);
        }
    return out;
}
