// The sparse solve: its fill-reducing orderings (each a permutation of the
// equations that keeps a node's equations together, each solving the system
// to the same answer, the nested dissections with about the fill of the
// library's own best choice) and the residual check with its refinement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "feModel.h"
#include "feNumbering.h"
#include "Ordering.h"
#include "Cholesky.h"
#include "feSparseStiffness.h"
#include "Subtrees.h"
#include "model_text.h"
#include "modelgen.h"
#include "utlMatrix.h"

namespace {

using Ordering = sparse::Cholesky::Ordering;
using Method = sparse::ordering::Method;

// A model's sparse system as the solver builds it: prescribed DOFs out,
// equations numbered node by node, point loads, element matrices.
struct SparseSystem {
    std::unique_ptr<feModel> model = std::make_unique<feModel>();
    std::unique_ptr<feSparseStiffness> K;
    std::vector<double> f;
};

SparseSystem assemble(const std::string& text)
{
    SparseSystem s;
    std::istringstream in(text);
    feModel& m = *s.model;
    m.read(in);
    const int equations = numberEquations(m);
    s.f.assign(static_cast<std::size_t>(equations), 0.0);
    for (int i = 0; i < m.getNumPointBCs(); ++i) {
        const feDof& dof = m.getPointBC(i).getNode().getDof(m.getPointBC(i).getDirection());
        if (dof.isActive())
            s.f[static_cast<std::size_t>(dof.getEquation())] += m.getPointBC(i).getValue();
    }
    // A model loaded by edge pressures alone gets loads that vary from
    // equation to equation instead: these tests need a right-hand side, not
    // the model's own.
    if (std::all_of(s.f.begin(), s.f.end(), [](double v) { return v == 0.0; }))
        for (std::size_t i = 0; i < s.f.size(); ++i)
            s.f[i] = 1.0 + static_cast<double>(i % 7);
    s.K = std::make_unique<feSparseStiffness>(m, equations);
    utlMatrix Ke(16, 16);
    feDof* dofs[16];
    for (int e = 0; e < m.getNumElements(); ++e) {
        m.getElement(e).computeStiffness(Ke, dofs);
        s.K->addElement(Ke, dofs, 16);
    }
    return s;
}

// The operations of the factorization that an ordering leads to (the
// mesh's corner order given where there is one).
double factorFlops(const SparseSystem& s, Ordering ordering, const std::vector<int>* meshOrder = nullptr)
{
    sparse::Cholesky cholesky;
    cholesky.setOrdering(ordering);
    if (meshOrder)
        cholesky.setMeshCornerOrder(*meshOrder);
    EXPECT_EQ(cholesky.analyze(*s.K), sparse::Cholesky::Outcome::Factorized);
    return cholesky.getFactorFlops();
}

// A cantilever whose nodes have two, one or no free DOFs: clamped at the
// left end, held only in y along the bottom edge and only in x at the
// middle of the right end, loaded at the top right corner.
std::string partlyHeldModel()
{
    modelgen::Model m = modelgen::cantilever(12, 3, 6.0, 1.0, 2.1e5, 0.3, 1.0);
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const double x = m.nodes[n][0];
        const double y = m.nodes[n][1];
        if (y == 0.0 && x > 0.0)
            m.essentials.push_back({int(n) + 1, 1, 0.0});
        if (x == 6.0 && y == 0.5)
            m.essentials.push_back({int(n) + 1, 0, 0.0});
    }
    return modelgen::toText(m);
}

struct Case {
    const char* what;
    std::string text;
};

std::vector<Case> cases()
{
    return {
        {"cantilever 20 x 2", modelgen::toText(modelgen::cantilever(20, 2, 10.0, 1.0, 2.1e5, 0.3, 1.0))},
        {"nodes with two, one and no free DOFs", partlyHeldModel()},
        {"plate with a hole", modelgen::toText(modelgen::plateWithHole(6, 8, 1.0, 10.0, 2.1e5, 0.3, 1.0))},
        {"thick cylinder", modelgen::toText(modelgen::thickCylinder(4, 6, 1.0, 2.0, 2.1e5, 0.3, 1.0))},
    };
}

const Method kMethods[] = {Method::MinimumDegree, Method::NestedDissection, Method::CornerNestedDissection,
                           Method::Adaptive};

TEST(NodeOrdering, EveryMethodEliminatesEachNodesEquationsTogetherInDofOrder)
{
    for (const Case& c : cases()) {
        const SparseSystem s = assemble(c.text);
        const feSparseStiffness& K = *s.K;
        // The node grouping itself: every equation once, a node's in order.
        ASSERT_EQ(K.nodeEquations().size(), static_cast<std::size_t>(K.getEquations())) << c.what;
        int partly = 0;
        for (int a = 0; a < K.getNodes(); ++a) {
            const int count = K.nodeStart()[a + 1] - K.nodeStart()[a];
            ASSERT_TRUE(count == 1 || count == 2) << c.what;
            partly += count == 1;
            for (int k = K.nodeStart()[a]; k < K.nodeStart()[a + 1]; ++k)
                ASSERT_EQ(K.equationNode()[K.nodeEquations()[k]], a) << c.what;
        }
        if (std::string(c.what).find("one") != std::string::npos) {
            EXPECT_GT(partly, 0) << "the model should have nodes with one free DOF";
        }

        for (Method method : kMethods) {
            const std::vector<int> perm = sparse::ordering::order(K, method);
            std::vector<int> sorted = perm;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(static_cast<std::size_t>(K.getEquations()));
            for (int p = 0; p < K.getEquations(); ++p)
                all[static_cast<std::size_t>(p)] = p;
            ASSERT_EQ(sorted, all) << c.what << ", method " << static_cast<int>(method);
            for (std::size_t k = 0; k < perm.size();) {
                const int a = K.equationNode()[perm[k]];
                for (int j = K.nodeStart()[a]; j < K.nodeStart()[a + 1]; ++j, ++k)
                    ASSERT_EQ(perm[k], K.nodeEquations()[j]) << c.what << ", method " << static_cast<int>(method);
            }
        }
    }
}

TEST(NodeOrdering, EveryOrderingSolvesToTheSameDisplacements)
{
    const Ordering orderings[] = {Ordering::LibraryDefault, Ordering::NodeMinimumDegree,
                                  Ordering::NodeNestedDissection, Ordering::CornerNestedDissection,
                                  Ordering::NodeAdaptive, Ordering::Automatic};
    for (const Case& c : cases()) {
        const SparseSystem s = assemble(c.text);
        std::vector<double> reference;
        for (Ordering ordering : orderings) {
            sparse::Cholesky cholesky;
            cholesky.setOrdering(ordering);
            ASSERT_EQ(cholesky.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;
            std::vector<double> x(s.f.size());
            ASSERT_TRUE(cholesky.solve(s.f.data(), x.data()));
            if (reference.empty()) {
                reference = x;
                continue;
            }
            double largest = 0.0;
            for (double v : reference)
                largest = std::max(largest, std::abs(v));
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(x[i], reference[i], 1e-10 * largest) << c.what << ", ordering " << static_cast<int>(ordering);
        }
    }
}

// The corners' nested dissection from an order of the mesh's corners found
// before the equations were known: K's corners in that order, the corners
// without free DOFs left out. Where no corner lost all its DOFs both graphs
// are the same and so is the ordering; an order that misses a corner or
// holds one twice is not used.
// Each element's corner nodes by their index, element by element: corners
// [start[e] ... start[e + 1] - 1] are element e's, as the solver lists them
// for the mesh's ordering.
struct CornerLists {
    std::vector<int> start{0};
    std::vector<int> corners;
};

CornerLists cornerLists(const feModel& m)
{
    CornerLists lists;
    for (int e = 0; e < m.getNumElements(); ++e) {
        for (int k = 0; k < m.getElement(e).getNumNodes(); ++k)
            if (m.getElement(e).isCornerNode(k))
                lists.corners.push_back(m.getElement(e).getNode(k).getId() - 1);
        lists.start.push_back(static_cast<int>(lists.corners.size()));
    }
    return lists;
}

TEST(NodeOrdering, CornerOrderOfTheMeshServesTheEquations)
{
    auto meshCorners = [](const feModel& m) {
        const CornerLists lists = cornerLists(m);
        return sparse::ordering::meshCornerOrder(lists.start, lists.corners, m.getNumNodes());
    };
    // The left end of the cantilever is clamped; the plate and the cylinder
    // are held in one direction on their symmetry lines.
    const std::pair<Case, bool> cornersAllFree[] = {{cases()[0], false}, {cases()[2], true}, {cases()[3], true}};
    for (const auto& [c, allFree] : cornersAllFree) {
        const SparseSystem s = assemble(c.text);
        const feSparseStiffness& K = *s.K;
        std::vector<int> order = meshCorners(*s.model);
        ASSERT_FALSE(order.empty()) << c.what;
        const std::vector<int> plain = sparse::ordering::order(K, Method::CornerNestedDissection);
        const std::vector<int> given = sparse::ordering::order(K, Method::CornerNestedDissection, &order);
        std::vector<int> sorted = given;
        std::sort(sorted.begin(), sorted.end());
        for (int p = 0; p < K.getEquations(); ++p)
            ASSERT_EQ(sorted[static_cast<std::size_t>(p)], p) << c.what;
        if (allFree) {
            EXPECT_EQ(given, plain) << c.what;
        } else {
            EXPECT_NE(given, plain) << c.what;
        }

        sparse::Cholesky cholesky;
        cholesky.setOrdering(Ordering::CornerNestedDissection);
        cholesky.setMeshCornerOrder(order);
        ASSERT_EQ(cholesky.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;
        std::vector<double> x(s.f.size());
        ASSERT_TRUE(cholesky.solve(s.f.data(), x.data()));
        EXPECT_LT(cholesky.getResidual(), 1e-14) << c.what;

        std::vector<int> missing(order.begin() + 1, order.end());
        EXPECT_EQ(sparse::ordering::order(K, Method::CornerNestedDissection, &missing), plain) << c.what;
        std::vector<int> twice = order;
        twice.push_back(order.front());
        EXPECT_EQ(sparse::ordering::order(K, Method::CornerNestedDissection, &twice), plain) << c.what;
    }
    EXPECT_TRUE(sparse::ordering::meshCornerOrder({0, 1}, {5}, 3).empty());
}

// On a square mesh the nested dissections must come close to the library's
// own choice (which tries more than one ordering); placing an edge's node
// by the wrong end of the edge would double the separators and more than
// triple the operations.
TEST(NodeOrdering, NestedDissectionsGiveTheLibrarysFill)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(60, 60, 4.0, 1.0, 2.1e5, 0.3, 1.0)));
    auto flops = [&s](Ordering ordering) { return factorFlops(s, ordering); };
    const double library = flops(Ordering::LibraryDefault);
    EXPECT_LT(flops(Ordering::NodeNestedDissection), 1.25 * library);
    EXPECT_LT(flops(Ordering::CornerNestedDissection), 1.25 * library);
    EXPECT_LT(flops(Ordering::NodeMinimumDegree), 1.25 * library);
    EXPECT_LT(flops(Ordering::NodeAdaptive), 1.25 * library);
}

// A mesh of more than 20,000 corners is split at its top separator and its
// sides dissected at the same time: the order holds every corner once,
// comes out the same in every run, and keeps the library's fill.
TEST(NodeOrdering, LargeMeshesDissectedSideBySideTheSameEveryTime)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(150, 150, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    const feModel& m = *s.model;
    const auto [start, corners] = cornerLists(m);
    const std::vector<int> order = sparse::ordering::meshCornerOrder(start, corners, m.getNumNodes());
    ASSERT_EQ(order.size(), 151u * 151u);
    ASSERT_GE(order.size(), static_cast<std::size_t>(sparse::strategy::kSidesApartVertices));
    std::vector<int> sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<int> held = order;
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, sorted);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(sparse::ordering::meshCornerOrder(start, corners, m.getNumNodes()), order) << run;

    EXPECT_LT(factorFlops(s, Ordering::CornerNestedDissection, &order),
              1.25 * factorFlops(s, Ordering::LibraryDefault));
}

// A long mesh is cut straight across by its own levels before METIS sees
// its pieces: the order's last corners, the top separator, are the
// cross-section in the middle of the strip; the order holds every corner
// once and is the same in every run. Along a strip this narrow nested
// dissection costs half as much again as the library's minimum degree (a
// wrong order would cost many times that).
TEST(NodeOrdering, LongMeshesCutAcrossInTheMiddle)
{
    constexpr int kAlong = 2500;
    constexpr int kAcross = 8;
    const modelgen::Model strip = modelgen::cantilever(kAlong, kAcross, kAlong, kAcross, 2.1e5, 0.3, 1.0);
    const SparseSystem s = assemble(modelgen::toText(strip));
    const feModel& m = *s.model;
    const auto [start, corners] = cornerLists(m);
    const std::vector<int> order = sparse::ordering::meshCornerOrder(start, corners, m.getNumNodes());
    ASSERT_EQ(order.size(), static_cast<std::size_t>((kAlong + 1) * (kAcross + 1)));
    ASSERT_GE(order.size(), static_cast<std::size_t>(sparse::strategy::kSidesApartVertices));
    std::vector<int> held = order;
    std::sort(held.begin(), held.end());
    EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());

    const double middle = m.getNode(order.back()).getX();
    EXPECT_NEAR(middle, kAlong / 2.0, 1.0);
    for (std::size_t k = order.size() - (kAcross + 1); k < order.size(); ++k)
        EXPECT_EQ(m.getNode(order[k]).getX(), middle) << k;
    EXPECT_NE(m.getNode(order[order.size() - (kAcross + 2)]).getX(), middle);
    // Before it, one side whole, then the other.
    const std::size_t sides = order.size() - (kAcross + 1);
    const bool leftFirst = m.getNode(order.front()).getX() < middle;
    const auto firstSide = static_cast<std::size_t>(
        std::count_if(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sides),
                      [&](int node) { return (m.getNode(node).getX() < middle) == leftFirst; }));
    for (std::size_t k = 0; k < sides; ++k)
        ASSERT_EQ((m.getNode(order[k]).getX() < middle) == leftFirst, k < firstSide) << k;

    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(sparse::ordering::meshCornerOrder(start, corners, m.getNumNodes()), order) << run;
    EXPECT_LT(factorFlops(s, Ordering::CornerNestedDissection, &order),
              2.0 * factorFlops(s, Ordering::LibraryDefault));
}

// METIS draws from the C library's one random state: orderings worked out
// at the same time on several threads are the same as each worked out alone.
TEST(NodeOrdering, OrderingsAtTheSameTimeAreTheSameAsAlone)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(120, 60, 2.0, 1.0, 2.1e5, 0.3, 1.0)));
    using Method = sparse::ordering::Method;
    const std::vector<int> alone = sparse::ordering::order(*s.K, Method::NestedDissection);
    std::vector<int> together[3];
    {
        std::vector<std::thread> threads;
        for (auto& order : together)
            threads.emplace_back([&] { order = sparse::ordering::order(*s.K, Method::NestedDissection); });
        for (auto& thread : threads)
            thread.join();
    }
    for (const auto& order : together)
        EXPECT_EQ(order, alone);
}

// Along a long thin strip minimum degree is cheap per factor entry, and the
// adaptive ordering keeps it.
TEST(NodeOrdering, AdaptiveKeepsMinimumDegreeAlongAStrip)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(400, 2, 200.0, 1.0, 2.1e5, 0.3, 1.0)));
    EXPECT_EQ(sparse::ordering::order(*s.K, Method::Adaptive), sparse::ordering::order(*s.K, Method::MinimumDegree));
}

// On a square even the corners' elimination is costly, and the adaptive
// ordering goes to the corners' nested dissection without trying minimum
// degree on the whole node graph; it is the ordering the trial chose.
TEST(NodeOrdering, AdaptiveTakesNestedDissectionOnASquare)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(250, 250, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    const std::vector<int> adaptive = sparse::ordering::order(*s.K, Method::Adaptive);
    EXPECT_EQ(adaptive, sparse::ordering::order(*s.K, Method::CornerNestedDissection));
}

TEST(SparseResidual, AnAccurateSolutionIsLeftAsItIs)
{
    const SparseSystem s = assemble(cases()[0].text);
    sparse::Cholesky cholesky;
    ASSERT_EQ(cholesky.factorize(*s.K), sparse::Cholesky::Outcome::Factorized);
    std::vector<double> x(s.f.size());
    ASSERT_TRUE(cholesky.solve(s.f.data(), x.data()));
    EXPECT_LE(cholesky.getInitialResidual(), sparse::Cholesky::kResidualGoal);
    EXPECT_EQ(cholesky.getRefinements(), 0);
    EXPECT_EQ(cholesky.getResidual(), cholesky.getInitialResidual());
}

// A factor of a matrix that has since changed a little (here: one element's
// stiffness added again, scaled by 1e-7) solves with a residual far above
// the goal; refinement with that factor must bring the residual down to the
// goal and the solution to that of the changed matrix.
TEST(SparseResidual, RefinementBringsAnInexactSolveToTheGoal)
{
    for (const Case& c : cases()) {
        SparseSystem s = assemble(c.text);
        sparse::Cholesky stale;
        ASSERT_EQ(stale.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;

        utlMatrix Ke(16, 16);
        feDof* dofs[16];
        s.model->getElement(0).computeStiffness(Ke, dofs);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                Ke.SetCoeff(a, b, 1e-7 * Ke.GetCoeff(a, b));
        s.K->addElement(Ke, dofs, 16);
        // The changed entries without a new factorization.
        ASSERT_EQ(stale.load(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;

        std::vector<double> x(s.f.size());
        ASSERT_TRUE(stale.solve(s.f.data(), x.data()));
        EXPECT_GT(stale.getInitialResidual(), 1e-12) << c.what;
        EXPECT_LE(stale.getResidual(), sparse::Cholesky::kResidualGoal) << c.what;
        EXPECT_GE(stale.getRefinements(), 1) << c.what;

        sparse::Cholesky fresh;
        ASSERT_EQ(fresh.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;
        std::vector<double> want(s.f.size());
        ASSERT_TRUE(fresh.solve(s.f.data(), want.data()));
        double largest = 0.0;
        for (double v : want)
            largest = std::max(largest, std::abs(v));
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(x[i], want[i], 1e-10 * largest) << c.what;
    }
}

// The elimination tree of small graphs: a path eliminated from one end is a
// chain, from the middle outwards two branches; two pieces give a forest.
TEST(SubtreeSplit, EliminationTreeOfSmallGraphs)
{
    struct Row {
        const char* what;
        std::vector<std::vector<int>> neighbours; // by vertex
        std::vector<int> position;                 // of each vertex
        std::vector<int> parent;                   // by place
    };
    const std::vector<std::vector<int>> path = {{1}, {0, 2}, {1, 3}, {2, 4}, {3}};
    const Row rows[] = {
        {"path from one end", path, {0, 1, 2, 3, 4}, {1, 2, 3, 4, -1}},
        {"path, both ends first, middle last", path, {0, 2, 4, 3, 1}, {2, 3, 4, 4, -1}},
        {"two pieces", {{1}, {0}, {3}, {2}}, {0, 1, 2, 3}, {1, -1, 3, -1}},
        {"star, centre last", {{1, 2, 3}, {0}, {0}, {0}}, {3, 0, 1, 2}, {3, 3, 3, -1}},
    };
    for (const Row& row : rows) {
        std::vector<int> start = {0};
        std::vector<int> adjacency;
        for (const auto& list : row.neighbours) {
            adjacency.insert(adjacency.end(), list.begin(), list.end());
            start.push_back(static_cast<int>(adjacency.size()));
        }
        EXPECT_EQ(sparse::subtrees::eliminationTree(start, adjacency, row.position), row.parent) << row.what;
    }
}

// Where the tree splits: the path from the root down to where no subtree
// outweighs the rest becomes the separator; the subtrees off it go to the
// lighter half, heaviest first, each half in postorder.
TEST(SubtreeSplit, TreesSplitBelowTheirTopPath)
{
    struct Row {
        const char* what;
        std::vector<int> parent;
        std::vector<int> weight;
        bool splits;
        std::vector<int> first, second, separator;
    };
    const Row rows[] = {
        // 0 1 -> 2 and 3 4 -> 5 under the path 6 7
        {"two equal subtrees under a path", {2, 2, 6, 5, 5, 6, 7, -1}, {1, 1, 1, 1, 1, 1, 1, 1}, true,
         {0, 1, 2}, {3, 4, 5}, {6, 7}},
        {"a forest of two trees", {1, -1, 3, -1}, {1, 1, 1, 1}, true, {0, 1}, {2, 3}, {}},
        // 4 is heavy: its children 0..3 share out, 5 and 6 hang off the path.
        {"a heavy subtree is entered", {4, 4, 4, 4, 7, 7, 7, -1}, {2, 2, 2, 2, 1, 1, 1, 1}, true,
         {0, 2, 5}, {1, 3, 6}, {4, 7}},
        {"a chain has no halves", {1, 2, 3, -1}, {1, 1, 1, 1}, false, {}, {}, {}},
        {"one subtree far heavier than the other", {1, 2, 4, 4, -1}, {5, 5, 5, 1, 1}, false, {}, {}, {}},
        {"a separator too heavy", {2, 2, 3, -1}, {1, 1, 3, 3}, false, {}, {}, {}},
    };
    for (const Row& row : rows) {
        sparse::subtrees::TreeSplit split;
        ASSERT_EQ(sparse::subtrees::splitTree(row.parent, row.weight, 0.65, 5, split), row.splits) << row.what;
        if (!row.splits)
            continue;
        EXPECT_EQ(split.first, row.first) << row.what;
        EXPECT_EQ(split.second, row.second) << row.what;
        EXPECT_EQ(split.separator, row.separator) << row.what;
    }
}

// A factorization in two halves solves every model to the whole one's
// displacements, with the residual at the goal, and its pivots tell the
// same about the matrix.
TEST(SubtreeSplit, HalvesSolveToTheWholeFactorizationsDisplacements)
{
    std::vector<Case> all = cases();
    all.push_back({"square 40 x 40", modelgen::toText(modelgen::cantilever(40, 40, 1.0, 1.0, 2.1e5, 0.3, 1.0))});
    all.push_back({"strip 300 x 4", modelgen::toText(modelgen::cantilever(300, 4, 75.0, 1.0, 2.1e5, 0.3, 1.0))});
    for (const Case& c : all) {
        const SparseSystem s = assemble(c.text);
        // The library's supernodes, and supernodes cut as narrow as to
        // split the separator's block into several panels.
        for (const int width : {0, 8, sparse::strategy::kSupernodeWidth})
        for (Ordering ordering : {Ordering::CornerNestedDissection, Ordering::NodeMinimumDegree}) {
            sparse::Cholesky whole;
            whole.setOrdering(ordering);
            whole.setSubtrees(sparse::Cholesky::Subtrees::Never);
            ASSERT_EQ(whole.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;
            EXPECT_EQ(whole.getSeparator(), 0);
            std::vector<double> want(s.f.size());
            ASSERT_TRUE(whole.solve(s.f.data(), want.data()));

            sparse::Cholesky halves;
            halves.setOrdering(ordering);
            halves.setSubtrees(sparse::Cholesky::Subtrees::Always);
            halves.setSupernodeWidth(width);
            ASSERT_EQ(halves.factorize(*s.K), sparse::Cholesky::Outcome::Factorized) << c.what;
            EXPECT_GT(halves.getSeparator(), 0) << c.what << ", width " << width;
            EXPECT_NEAR(halves.getMinPivotRatio(), whole.getMinPivotRatio(), 1e-9) << c.what;
            std::vector<double> x(s.f.size());
            ASSERT_TRUE(halves.solve(s.f.data(), x.data()));
            EXPECT_LE(halves.getResidual(), sparse::Cholesky::kResidualGoal) << c.what;
            // Both at the residual goal: they differ by the rounding the
            // slender strip's condition magnifies (up to 4e-8 of the
            // largest displacement there), far below any fault.
            double largest = 0.0;
            for (double v : want)
                largest = std::max(largest, std::abs(v));
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(x[i], want[i], 1e-6 * largest) << c.what << ", equation " << i;
        }
    }
}

// Narrower supernodes store fewer values for the same factor: every
// solve gives the same displacements to the rounding, whole or in halves,
// and the halves the same to the last bit from run to run.
TEST(SubtreeSplit, NarrowSupernodesGiveTheSameDisplacementsInLessMemory)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(40, 40, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    auto solveWith = [&s](sparse::Cholesky::Subtrees subtrees, int width, double& entries) {
        sparse::Cholesky cholesky;
        cholesky.setOrdering(Ordering::CornerNestedDissection);
        cholesky.setSubtrees(subtrees);
        cholesky.setSupernodeWidth(width);
        EXPECT_EQ(cholesky.factorize(*s.K), sparse::Cholesky::Outcome::Factorized);
        entries = cholesky.getFactorNonZeros();
        std::vector<double> x(s.f.size());
        EXPECT_TRUE(cholesky.solve(s.f.data(), x.data()));
        EXPECT_LE(cholesky.getResidual(), sparse::Cholesky::kResidualGoal);
        return x;
    };
    double libraryEntries = 0.0;
    const std::vector<double> want = solveWith(sparse::Cholesky::Subtrees::Never, 0, libraryEntries);
    double largest = 0.0;
    for (double v : want)
        largest = std::max(largest, std::abs(v));
    for (auto subtrees : {sparse::Cholesky::Subtrees::Never, sparse::Cholesky::Subtrees::Always}) {
        double wide = 0.0;
        double narrow = 0.0;
        solveWith(subtrees, 0, wide);
        const std::vector<double> x = solveWith(subtrees, 8, narrow);
        EXPECT_LT(narrow, 0.9 * wide);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(x[i], want[i], 1e-9 * largest) << "equation " << i;
        double again = 0.0;
        const std::vector<double> y = solveWith(subtrees, 8, again);
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(double)), 0);
    }
}

// Each half's separator product is made in its own block and the two are
// added up once both are there: whichever half ends first (it varies from
// run to run), the displacements are the same to the last bit.
TEST(SubtreeSplit, SameDisplacementsToTheLastBitWhicheverHalfEndsFirst)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(60, 60, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    std::vector<double> first;
    for (int run = 0; run < 8; ++run) {
        sparse::Cholesky halves;
        halves.setOrdering(Ordering::CornerNestedDissection);
        halves.setSubtrees(sparse::Cholesky::Subtrees::Always);
        ASSERT_EQ(halves.factorize(*s.K), sparse::Cholesky::Outcome::Factorized);
        ASSERT_GT(halves.getSeparator(), 0);
        std::vector<double> x(s.f.size());
        ASSERT_TRUE(halves.solve(s.f.data(), x.data()));
        if (run == 0)
            first = x;
        else
            ASSERT_EQ(std::memcmp(x.data(), first.data(), x.size() * sizeof(double)), 0) << "run " << run;
    }
}

// The run starts the ordering of the mesh's nodes before the matrix's
// pattern is built, and the analysis waits for it: the same factor, to the
// last bit, as when the pattern was there from the start.
TEST(SubtreeSplit, AnalysisStartedBeforeThePatternGivesTheSameDisplacements)
{
    const SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(40, 40, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    const int equations = s.K->getEquations();
    auto solver = [] {
        auto cholesky = std::make_unique<sparse::Cholesky>();
        cholesky->setOrdering(Ordering::CornerNestedDissection);
        cholesky->setSubtrees(sparse::Cholesky::Subtrees::Always);
        return cholesky;
    };
    auto whole = solver();
    ASSERT_EQ(whole->factorize(*s.K), sparse::Cholesky::Outcome::Factorized);
    std::vector<double> want(s.f.size());
    ASSERT_TRUE(whole->solve(s.f.data(), want.data()));

    feSparseStiffness later(*s.model, equations, feSparseStiffness::PatternLater{});
    auto early = solver();
    sparse::Cholesky::Outcome analysed = sparse::Cholesky::Outcome::OutOfMemory;
    std::thread ordering([&] { analysed = early->analyze(later); });
    later.buildPattern();
    utlMatrix Ke(16, 16);
    feDof* dofs[16];
    for (int e = 0; e < s.model->getNumElements(); ++e) {
        s.model->getElement(e).computeStiffness(Ke, dofs);
        later.addElement(Ke, dofs, 16);
    }
    ordering.join();
    ASSERT_EQ(analysed, sparse::Cholesky::Outcome::Factorized);
    EXPECT_EQ(later.colStart(), s.K->colStart());
    EXPECT_EQ(later.rowIndex(), s.K->rowIndex());
    ASSERT_EQ(early->factorize(later), sparse::Cholesky::Outcome::Factorized);
    EXPECT_EQ(early->getSeparator(), whole->getSeparator());
    std::vector<double> x(s.f.size());
    ASSERT_TRUE(early->solve(s.f.data(), x.data()));
    EXPECT_EQ(std::memcmp(x.data(), want.data(), x.size() * sizeof(double)), 0);

    // Where the ordering runs on the run's own thread (no second one could
    // be started), the analysis builds the pattern itself.
    feSparseStiffness alone(*s.model, equations, feSparseStiffness::PatternLater{});
    auto self = solver();
    ASSERT_EQ(self->analyze(alone), sparse::Cholesky::Outcome::Factorized);
    EXPECT_EQ(alone.rowIndex(), s.K->rowIndex());
    EXPECT_EQ(self->getSeparator(), whole->getSeparator());
}

// Left to itself the solver splits models of kSubtreeEquations and more,
// never smaller ones, and never when the user chose the BLAS's threads.
TEST(SubtreeSplit, AutomaticHalvesForLargeModelsOnThreadsOfItsOwnChoice)
{
    const SparseSystem large = assemble(modelgen::toText(modelgen::cantilever(160, 160, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    ASSERT_GE(large.K->getEquations(), sparse::strategy::kHalvesEquations);
    const SparseSystem small = assemble(cases()[0].text);
    auto separator = [](const SparseSystem& s) {
        sparse::Cholesky cholesky;
        cholesky.setOrdering(Ordering::CornerNestedDissection);
        EXPECT_EQ(cholesky.analyze(*s.K), sparse::Cholesky::Outcome::Factorized);
        return cholesky.getSeparator();
    };
    EXPECT_GT(separator(large), 0);
    EXPECT_EQ(separator(small), 0);
}

// A structure free to move has a singular stiffness: in halves too the
// factorization fails or its pivots collapse.
TEST(SubtreeSplit, HalvesFindASingularMatrix)
{
    modelgen::Model free = modelgen::cantilever(30, 30, 1.0, 1.0, 2.1e5, 0.3, 1.0);
    free.essentials.clear();
    const SparseSystem s = assemble(modelgen::toText(free));
    sparse::Cholesky halves;
    halves.setOrdering(Ordering::CornerNestedDissection);
    halves.setSubtrees(sparse::Cholesky::Subtrees::Always);
    const auto outcome = halves.factorize(*s.K);
    if (outcome == sparse::Cholesky::Outcome::Factorized) {
        EXPECT_GT(halves.getSeparator(), 0);
        EXPECT_LT(halves.getMinPivotRatio(), 1e-8);
    } else {
        EXPECT_EQ(outcome, sparse::Cholesky::Outcome::NotPositiveDefinite);
    }
}

// Loading changed entries keeps both halves' factors, and refinement against
// the new matrix brings the solution to its goal, as with the whole factor.
TEST(SubtreeSplit, RefinementWorksOnTheHalves)
{
    SparseSystem s = assemble(modelgen::toText(modelgen::cantilever(40, 40, 1.0, 1.0, 2.1e5, 0.3, 1.0)));
    sparse::Cholesky stale;
    stale.setOrdering(Ordering::CornerNestedDissection);
    stale.setSubtrees(sparse::Cholesky::Subtrees::Always);
    ASSERT_EQ(stale.factorize(*s.K), sparse::Cholesky::Outcome::Factorized);
    utlMatrix Ke(16, 16);
    feDof* dofs[16];
    s.model->getElement(s.model->getNumElements() / 2).computeStiffness(Ke, dofs);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
            Ke.SetCoeff(a, b, 1e-7 * Ke.GetCoeff(a, b));
    s.K->addElement(Ke, dofs, 16);
    ASSERT_EQ(stale.load(*s.K), sparse::Cholesky::Outcome::Factorized);
    std::vector<double> x(s.f.size());
    ASSERT_TRUE(stale.solve(s.f.data(), x.data()));
    EXPECT_GT(stale.getInitialResidual(), 1e-12);
    EXPECT_LE(stale.getResidual(), sparse::Cholesky::kResidualGoal);
}

// A second BLAS thread goes to the factorizations whose supernodes are large
// enough to keep it busy: the squares, not the long strips, whatever their
// size (operations and factor entries of the cantilevers measured).
TEST(SparseCholesky, ThreadsOnlyForFactorizationsOfLargeFronts)
{
    struct Row {
        const char* what;
        double flops;
        double entries;
        bool threads;
    };
    const Row rows[] = {
        {"square 577 x 577", 275.6e9, 360.2e6, true},
        {"square 365 x 365", 69.0e9, 133.0e6, true},
        {"strip 3636 x 91", 62.0e9, 257.4e6, false},
        {"strip 1455 x 91", 29.2e9, 110.1e6, false},
        {"strip 364 x 91", 5.8e9, 25.3e6, false},
        {"square 182 x 182, too small to gain", 7.6e9, 26.7e6, false},
        {"dense block of many operations per entry, too small", 1e9, 1e6, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sparse::strategy::blasThreadsFor(row.flops, row.entries) > 1, row.threads) << row.what;
}

} // namespace
