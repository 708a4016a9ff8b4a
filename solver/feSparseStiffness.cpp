#include "feSparseStiffness.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

#include "backgroundtask.h"
#include "fatal.h"
#include "feModel.h"
#include "systemMemory.h"
#include "utlMatrixBase.h"

namespace {

// The equation numbers of an element's active DOFs, in element DOF order
// (x, y of each node in turn).
void activeEquations(const feElement& element, std::vector<int>& eqs)
{
    eqs.clear();
    for (int k = 0; k < element.getNumNodes(); ++k)
        for (int d = 0; d < 2; ++d) {
            const feDof& dof = element.getNode(k).getDof(d);
            if (dof.isActive())
                eqs.push_back(dof.getEquation());
        }
}

// For each of `keys` keys, the items coupled with it by an element: every
// element's items (items(element, out) lists them) pair up, each item a
// listed under each b >= a. List k is entry[start[k] ...], sorted, with
// its first distinct[k] entries each item once (the rest left over).
struct CoupledLists {
    std::vector<std::int64_t> start;
    std::vector<int> entry;
    std::vector<int> distinct;
};

template <class Items>
CoupledLists coupledLists(const feModel& model, std::size_t keys, Items items)
{
    CoupledLists lists;
    std::vector<int> around;
    // Count, with repeats, ...
    lists.start.assign(keys + 1, 0);
    for (int e = 0; e < model.getNumElements(); ++e) {
        items(model.getElement(e), around);
        for (int b : around)
            for (int a : around)
                if (a <= b)
                    ++lists.start[static_cast<std::size_t>(b) + 1];
    }
    for (std::size_t k = 0; k < keys; ++k)
        lists.start[k + 1] += lists.start[k];
    // ... list them ...
    lists.entry.resize(static_cast<std::size_t>(lists.start[keys]));
    std::vector<std::int64_t> next(lists.start.begin(), lists.start.end() - 1);
    for (int e = 0; e < model.getNumElements(); ++e) {
        items(model.getElement(e), around);
        for (int b : around)
            for (int a : around)
                if (a <= b)
                    lists.entry[static_cast<std::size_t>(next[static_cast<std::size_t>(b)]++)] = a;
    }
    // ... then sort each list and keep each item once (the second half of
    // the lists on a second thread).
    lists.distinct.resize(keys);
    auto sortLists = [&lists](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const auto first = lists.entry.begin() + lists.start[k];
            const auto last = lists.entry.begin() + lists.start[k + 1];
            std::sort(first, last);
            lists.distinct[k] = static_cast<int>(std::unique(first, last) - first);
        }
    };
    background::Task second([&sortLists, keys] { sortLists(keys / 2, keys); });
    sortLists(0, keys / 2);
    second.wait();
    return lists;
}

} // namespace

class feSparseStiffness::PatternBuild {
public:
    PatternBuild(feSparseStiffness& matrix, const feModel& model) : matrix_(matrix), model_(model) {}

    Pattern once()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (pattern_ == Pattern::Missing) {
            try {
                pattern_ = matrix_.buildColumns(model_) ? Pattern::Built : Pattern::TooLarge;
            } catch (const std::bad_alloc&) {
                pattern_ = Pattern::OutOfMemory;
            }
        }
        return pattern_;
    }

private:
    feSparseStiffness& matrix_;
    const feModel& model_;
    std::mutex mutex_;
    Pattern pattern_ = Pattern::Missing;
};

feSparseStiffness::feSparseStiffness(const feModel& model, int equations)
    : feSparseStiffness(model, equations, PatternLater{})
{
    buildPattern();
}

feSparseStiffness::feSparseStiffness(const feModel& model, int equations, PatternLater)
    : SymmetricMatrix(equations), build_(std::make_unique<PatternBuild>(*this, model))
{
    groupByNode(model);
}

feSparseStiffness::~feSparseStiffness() = default;

void feSparseStiffness::buildPattern()
{
    switch (build_->once()) {
    case Pattern::Built:
        return;
    case Pattern::TooLarge:
        fatal::fail("The stiffness matrix has too many nonzero entries for the sparse solver.");
    default:
        throw std::bad_alloc();
    }
}

void feSparseStiffness::awaitPattern() const
{
    if (build_->once() != Pattern::Built)
        throw std::bad_alloc();
}

bool feSparseStiffness::buildColumns(const feModel& model)
{
    // As the system numbers them, equation k is the k-th in node order.
    bool nodeOrder = true;
    for (std::size_t k = 0; k < nodeEquations_.size() && nodeOrder; ++k)
        nodeOrder = nodeEquations_[k] == static_cast<int>(k);
    if (nodeOrder)
        return buildColumnsByNode(model);

    // Each column's rows from the pairs of an element's free DOFs,
    // compacted in place.
    const auto n = static_cast<std::size_t>(std::max(equations_, 0));
    CoupledLists columns = coupledLists(model, n, activeEquations);
    std::vector<int>& rows = columns.entry;
    const std::vector<std::int64_t>& start = columns.start;
    const std::vector<int>& distinct = columns.distinct;
    colStart_.assign(n + 1, 0);
    std::int64_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const auto first = rows.begin() + start[j];
        const auto count = distinct[j];
        std::copy(first, first + count, rows.begin() + kept);
        kept += count;
        if (kept > INT_MAX)
            return false;
        colStart_[j + 1] = static_cast<int>(kept);
    }
    rows.resize(static_cast<std::size_t>(kept));
    rows.shrink_to_fit();
    rowIndex_ = std::move(rows);
    systemMemory::assignPresent(values_, rowIndex_.size(), 0.0);
    return true;
}

// An element couples every pair of its nodes: node column v lists the
// nodes u <= v coupled with v (a fraction of the DOF pairs: 36 instead of
// 136 for an element of eight nodes with two free DOFs each), and with the
// equations numbered node by node in node order, equation q of node v has
// the rows of every node u < v in that column and its own node's up to q.
bool feSparseStiffness::buildColumnsByNode(const feModel& model)
{
    // The nodes coupled with each node ...
    const auto nodes = static_cast<std::size_t>(getNodes());
    auto coupledNodes = [this](const feElement& element, std::vector<int>& around) {
        around.clear();
        for (int k = 0; k < element.getNumNodes(); ++k)
            for (int d = 0; d < 2; ++d) {
                const feDof& dof = element.getNode(k).getDof(d);
                if (dof.isActive()) {
                    around.push_back(equationNode_[static_cast<std::size_t>(dof.getEquation())]);
                    break;
                }
            }
    };
    const CoupledLists lists = coupledLists(model, nodes, coupledNodes);
    const std::vector<int>& coupled = lists.entry;
    const std::vector<std::int64_t>& start = lists.start;
    const std::vector<int>& distinct = lists.distinct;

    // ... and give each equation of node v the rows of the nodes before it
    // and its own node's up to itself.
    auto freeDofs = [this](int u) {
        return nodeStart_[static_cast<std::size_t>(u) + 1] - nodeStart_[static_cast<std::size_t>(u)];
    };
    const auto n = static_cast<std::size_t>(std::max(equations_, 0));
    colStart_.assign(n + 1, 0);
    std::int64_t total = 0;
    for (std::size_t v = 0; v < nodes; ++v) {
        int before = 0;
        for (int k = 0; k < distinct[v]; ++k) {
            const int u = coupled[static_cast<std::size_t>(start[v] + k)];
            if (u < static_cast<int>(v))
                before += freeDofs(u);
        }
        for (int q = nodeStart_[v]; q < nodeStart_[v + 1]; ++q) {
            total += before + (q - nodeStart_[v] + 1);
            if (total > INT_MAX)
                return false;
            colStart_[static_cast<std::size_t>(q) + 1] = static_cast<int>(total);
        }
    }
    systemMemory::assignPresent(rowIndex_, static_cast<std::size_t>(total), 0);
    for (std::size_t v = 0; v < nodes; ++v) {
        for (int q = nodeStart_[v]; q < nodeStart_[v + 1]; ++q) {
            auto at = static_cast<std::size_t>(colStart_[static_cast<std::size_t>(q)]);
            for (int k = 0; k < distinct[v]; ++k) {
                const int u = coupled[static_cast<std::size_t>(start[v] + k)];
                if (u < static_cast<int>(v))
                    for (int p = nodeStart_[static_cast<std::size_t>(u)]; p < nodeStart_[static_cast<std::size_t>(u) + 1]; ++p)
                        rowIndex_[at++] = p;
            }
            for (int p = nodeStart_[v]; p <= q; ++p)
                rowIndex_[at++] = p;
        }
    }
    systemMemory::assignPresent(values_, rowIndex_.size(), 0.0);
    return true;
}

void feSparseStiffness::groupByNode(const feModel& model)
{
    const auto n = static_cast<std::size_t>(std::max(equations_, 0));
    nodeStart_.assign(1, 0);
    nodeEquations_.clear();
    nodeEquations_.reserve(n);
    equationNode_.assign(n, -1);
    nodeNumber_.clear();
    for (int i = 0; i < model.getNumNodes(); ++i) {
        const int node = static_cast<int>(nodeStart_.size()) - 1;
        for (int d = 0; d < 2; ++d) {
            const feDof& dof = model.getNode(i).getDof(d);
            if (!dof.isActive())
                continue;
            const int p = dof.getEquation();
            if (p < 0 || p >= equations_ || equationNode_[static_cast<std::size_t>(p)] >= 0)
                fatal::fail("Node DOFs outside the sparse stiffness pattern.");
            equationNode_[static_cast<std::size_t>(p)] = node;
            nodeEquations_.push_back(p);
        }
        if (static_cast<int>(nodeEquations_.size()) > nodeStart_.back()) {
            nodeStart_.push_back(static_cast<int>(nodeEquations_.size()));
            nodeNumber_.push_back(i);
        }
    }
    if (nodeEquations_.size() != n)
        fatal::fail("Equations without a node in the sparse stiffness pattern.");
    describeMesh(model);
}

void feSparseStiffness::describeMesh(const feModel& model)
{
    // The node number of each model node's equations, kNoNode for a node
    // without free DOFs.
    auto nodeOf = [this](const feNode& node) {
        for (int d = 0; d < 2; ++d)
            if (node.getDof(d).isActive())
                return equationNode_[static_cast<std::size_t>(node.getDof(d).getEquation())];
        return kNoNode;
    };
    const int elements = model.getNumElements();
    elementCornerStart_.assign(1, 0);
    elementCornerStart_.reserve(static_cast<std::size_t>(elements) + 1);
    elementCorners_.clear();
    edgeEnds_.assign(2 * static_cast<std::size_t>(getNodes()), kNoNode);
    for (int e = 0; e < elements; ++e) {
        const feElement& element = model.getElement(e);
        const int count = element.getNumNodes();
        for (int k = 0; k < count; ++k) {
            const int node = nodeOf(element.getNode(k));
            if (node == kNoNode)
                continue;
            const auto at = 2 * static_cast<std::size_t>(node);
            if (element.isCornerNode(k)) {
                elementCorners_.push_back(node);
                edgeEnds_[at] = edgeEnds_[at + 1] = kCorner;
            } else if (edgeEnds_[at] != kCorner) {
                edgeEnds_[at] = nodeOf(element.getNode((k + count - 1) % count));
                edgeEnds_[at + 1] = nodeOf(element.getNode((k + 1) % count));
            }
        }
        elementCornerStart_.push_back(static_cast<int>(elementCorners_.size()));
    }
}

void feSparseStiffness::addElement(const utlMatrixBase& Ke, feDof* const* dofs, int n)
{
    std::vector<double> ke(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            ke[static_cast<std::size_t>(a * n + b)] = Ke.GetCoeff(a, b);
    addElement(ke.data(), dofs, n);
}

void feSparseStiffness::addElement(const double* ke, feDof* const* dofs, int n)
{
    // The element's free DOFs sorted by equation, so that each column's
    // entries are found in one pass down the column; then its entries are
    // added row by row, as the dense assembly adds them.
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    std::vector<int>& equation = scratchEquation_;
    std::vector<int>& byEquation = scratchOrder_;
    std::vector<std::size_t>& place = scratchPlace_;
    equation.resize(count);
    byEquation.resize(count);
    place.resize(count * count);
    int active = 0;
    for (int a = 0; a < n; ++a) {
        equation[a] = dofs[a]->isActive() ? dofs[a]->getEquation() : -1;
        if (equation[a] < 0)
            continue;
        int k = active++;
        for (; k > 0 && equation[byEquation[k - 1]] > equation[a]; --k)
            byEquation[k] = byEquation[k - 1];
        byEquation[k] = a;
    }
    for (int b = 0; b < n; ++b) {
        const int q = equation[b];
        if (q < 0)
            continue;
        auto at = static_cast<std::size_t>(colStart_[static_cast<std::size_t>(q)]);
        const auto end = static_cast<std::size_t>(colStart_[static_cast<std::size_t>(q) + 1]);
        for (int k = 0; k < active; ++k) {
            const int a = byEquation[k];
            const int p = equation[a];
            if (p > q)
                break;
            while (at < end && rowIndex_[at] < p)
                ++at;
            // The pattern comes from the same DOFs; a miss would be a fault
            // of the program, never of the model.
            if (at == end || rowIndex_[at] != p)
                fatal::fail("Element DOFs outside the sparse stiffness pattern.");
            place[static_cast<std::size_t>(a * n + b)] = at;
        }
    }
    for (int a = 0; a < n; ++a) {
        if (equation[a] < 0)
            continue;
        for (int b = 0; b < n; ++b)
            if (equation[b] >= 0 && equation[a] <= equation[b])
                values_[place[static_cast<std::size_t>(a * n + b)]] += ke[a * n + b];
    }
}

