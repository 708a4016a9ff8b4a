/*
 * Checks the sparse stiffness store and the choice between sparse and dense solving against the
 * dense path, on models read from data files or built by modelgen. Each element's 16 by 16 block
 * is added to feSparseStiffness, and every upper-triangle entry is compared bit for bit with the
 * dense assembly. The expected column pattern is rebuilt from each element's free DOFs under two
 * node orders. Full runs on both paths must print the same report and contour digits. Solver
 * choice is checked on resolveSolverKind directly and on whole analyses just either side of its
 * threshold.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "analysis_run.h"
#include "dense_assembly.h"
#include "fatal_expect.h"
#include "feElement.h"
#include "feModel.h"
#include "feNode.h"
#include "feDof.h"
#include "feSolverKind.h"
#include "feSparseStiffness.h"
#include "modelgen.h"
#include "printed_numbers.h"
#include "program_run.h"
#include "utlMatrix.h"

namespace {

using solvertest::bits;

using modelgen::Model;

// A bar of four elements held in x at its left end and pulled to 0.01 at its
// right end, with one corner held in y: prescribed non-zero displacements.
Model pulledBar()
{
    // Starts from a four-element strip four long and clears its loads and supports, so the only
    // supports are the ones added below. Nodes at x exactly 0 and 4 are the two ends. Each
    // essential is a 1-based node, a direction (0 is x here) and a value.
    Model m = modelgen::cantilever(4, 1, 4.0, 1.0, 1000.0, 0.25, 0.0);
    m.loads.clear();
    m.essentials.clear();
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        if (m.nodes[n][0] == 0.0)
            m.essentials.push_back({int(n) + 1, 0, 0.0});
        if (m.nodes[n][0] == 4.0)
            m.essentials.push_back({int(n) + 1, 0, 0.01});
    }
    // The x supports alone leave the bar free to slide in y, so one node at (0, 0) is held in y to
    // make the system solvable.
    m.essentials.push_back({solvertest::nodeAt(m, 0.0, 0.0), 1, 0.0});
    return m;
}

// A label, streamed into every failure message so a failing model is named, paired with the
// model's input text.
struct NamedModel {
    const char* what;
    std::string text;
};

// Six models covering point loads, edge pressures, several mesh shapes and a prescribed non-zero
// displacement. The tests below loop over each of them.
std::vector<NamedModel> testModels()
{
    return {
        {"plate in tension (edge pressure, prescribed y)", solvertest::dataFile("plate_tension.txt")},
        {"two elements (point loads, edge pressure)", solvertest::dataFile("two_elements.txt")},
        {"cantilever 20 x 2", modelgen::toText(modelgen::cantilever(20, 2, 10.0, 1.0, 2.1e5, 0.3, 1.0))},
        {"plate with a hole (pressures)", modelgen::toText(modelgen::plateWithHole(6, 8, 1.0, 10.0, 2.1e5, 0.3, 1.0))},
        {"thick cylinder (internal pressure)", modelgen::toText(modelgen::thickCylinder(4, 6, 1.0, 2.0, 2.1e5, 0.3, 1.0))},
        {"bar pulled by a prescribed displacement", modelgen::toText(pulledBar())},
    };
}

// The comparison is on raw bit patterns, so any difference in an entry, even in the last bit,
// fails the model.
TEST(SparseStiffness, UpperTriangleIsTheDenseAssemblyBitForBit)
{
    for (const auto& m : testModels()) {
        const solvertest::DenseSystem dense = solvertest::assembleDense(m.text);
        feSparseStiffness sparse(*dense.model, dense.equations);
        // One 16 by 16 block and one 16-entry DOF array, refilled by each element's
        // computeStiffness before it is added.
        utlMatrix Ke(16, 16);
        feDof* dofs[16];
        for (int e = 0; e < dense.model->getNumElements(); ++e) {
            dense.model->getElement(e).computeStiffness(Ke, dofs);
            sparse.addElement(Ke, dofs, 16);
        }
        // A mismatch stops this model, because the loops below index up to dense.equations.
        ASSERT_EQ(sparse.getEquations(), dense.equations) << m.what;
        long long coupled = 0;
        for (int q = 0; q < dense.equations; ++q) {
            for (int p = 0; p <= q; ++p) {
                const double want = dense.K[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)];
                ASSERT_EQ(bits(sparse.entry(p, q)), bits(want)) << m.what << " (" << p << ", " << q << ")";
                // Counts the entries of the upper triangle that are non-zero in the dense matrix.
                coupled += want != 0.0;
            }
            EXPECT_EQ(sparse.diagonal(q), dense.K[static_cast<std::size_t>(q)][static_cast<std::size_t>(q)]);
        }
        // Only the couplings: no entry beyond those an element touches.
        EXPECT_GE(sparse.getNonZeros(), coupled) << m.what;
        // Stored entries may include couplings whose values sum to exactly zero, which the dense
        // count leaves out. At most a tenth more is allowed: with 1000 counted, up to 1100 stored.
        EXPECT_LE(sparse.getNonZeros(), coupled + coupled / 10) << m.what;
    }
}

// An element whose DOFs the pattern does not couple (here the first
// element's with one DOF of the last one's) is a fault of the program: the
// run stops with its message instead of adding anywhere else.
TEST(SparseStiffness, AnElementOutsideThePatternStopsTheRun)
{
    // A 20 by 2 cantilever, so the first and the last element are far apart along the strip and
    // share no node.
    const solvertest::DenseSystem dense =
        solvertest::assembleDense(modelgen::toText(modelgen::cantilever(20, 2, 10.0, 1.0, 2.1e5, 0.3, 1.0)));
    feModel& model = *dense.model;
    feSparseStiffness sparse(model, dense.equations);
    // The raw row form of the block. Its values don't matter here, since the add is expected to
    // stop before using them.
    double ke[16 * 16];
    feDof* dofs[16];
    feDof* last[16];
    model.getElement(0).computeStiffnessRows(ke, dofs);
    // Only the last element's DOF array is used. Its block overwrites ke, which is never checked.
    model.getElement(model.getNumElements() - 1).computeStiffnessRows(ke, last);
    // One DOF of the first element is swapped for one of the last element's, giving a pair the
    // pattern never holds.
    dofs[3] = last[3];
    EXPECT_FATAL_OUT(sparse.addElement(ke, dofs, 16), "Element DOFs outside the sparse stiffness pattern.");
}

// The pattern holds every pair p <= q of free DOFs that an element couples,
// each once, in increasing rows: built from the pairs of nodes where the
// equations go node by node (as the system numbers them), from the pairs
// of DOFs under any other numbering (here the nodes taken backwards).
TEST(SparseStiffness, PatternIsEveryPairOfAnElementsFreeDofs)
{
    for (const auto& m : testModels()) {
        for (const bool backwards : {false, true}) {
            // A fresh system for each order, because the numbering below overwrites the equations
            // the model was given.
            const solvertest::DenseSystem dense = solvertest::assembleDense(m.text);
            feModel& model = *dense.model;
            int equations = 0;
            // Numbers the equations node by node, forwards or backwards. Each assignEquation call
            // gets the running count and returns the updated one.
            for (int k = 0; k < model.getNumNodes(); ++k) {
                const int i = backwards ? model.getNumNodes() - 1 - k : k;
                for (int d = 0; d < 2; ++d)
                    equations = model.getNode(i).getDof(d).assignEquation(equations);
            }
            // For each column q, the sorted set of rows p it must hold.
            std::vector<std::set<int>> want(static_cast<std::size_t>(equations));
            for (int e = 0; e < model.getNumElements(); ++e) {
                const feElement& element = model.getElement(e);
                std::vector<int> free;
                // Only active DOFs have equations, so prescribed ones are left out of the pairs.
                for (int k = 0; k < element.getNumNodes(); ++k)
                    for (int d = 0; d < 2; ++d)
                        if (element.getNode(k).getDof(d).isActive())
                            free.push_back(element.getNode(k).getDof(d).getEquation());
                // Every pair p <= q inside one element. Sets drop the repeats that come from nodes
                // shared between elements.
                for (int q : free)
                    for (int p : free)
                        if (p <= q)
                            want[static_cast<std::size_t>(q)].insert(p);
            }
            // The pattern is built from the model under the numbering just assigned.
            const feSparseStiffness sparse(model, equations);
            // Column starts hold one entry per column plus an end marker, as in compressed-column
            // storage.
            ASSERT_EQ(sparse.colStart().size(), want.size() + 1) << m.what;
            for (std::size_t q = 0; q < want.size(); ++q) {
                // Column q's rows are rowIndex from colStart[q] up to colStart[q + 1]. Comparing
                // them with the sorted set checks the order, the absence of duplicates and the
                // absence of extra rows all at once.
                const std::vector<int> rows(sparse.rowIndex().begin() + sparse.colStart()[q],
                                            sparse.rowIndex().begin() + sparse.colStart()[q + 1]);
                ASSERT_EQ(rows, std::vector<int>(want[q].begin(), want[q].end()))
                    << m.what << (backwards ? ", nodes backwards" : "") << ", column " << q;
            }
        }
    }
}

// Runs every model through both paths and compares the numbers as printed, within 1e-9. An empty
// difference means they agree.
TEST(SparsePath, ReportAndContourFileAgreeWithTheDensePathToThePrintedDigits)
{
    for (const auto& m : testModels()) {
        const auto dense = solvertest::runFiles(m.text, feSolverKind::Dense);
        const auto sparse = solvertest::runFiles(m.text, feSolverKind::Sparse);
        ASSERT_EQ(dense.fatal, "") << m.what;
        ASSERT_EQ(sparse.fatal, "") << m.what;
        EXPECT_EQ(dense.solverUsed, feSolverKind::Dense);
        EXPECT_EQ(sparse.solverUsed, feSolverKind::Sparse);
        EXPECT_EQ(solvertest::printedDifference(dense.report, sparse.report, 1e-9), "") << m.what;
        EXPECT_EQ(solvertest::printedDifference(dense.contour, sparse.contour, 1e-9), "") << m.what;
    }
}

// Preparing before the echo (numbering, pattern, ordering started on a
// second thread) changes nothing the analysis gives: the same displacements
// to the last bit and the same stiffness block, on either path.
TEST(SparsePath, PreparedAnalysisIsTheSameToTheLastBit)
{
    const modelgen::Model model = modelgen::cantilever(40, 6, 8.0, 1.0, 1000.0, 0.25, 1.0);
    for (feSolverKind kind : {feSolverKind::Dense, feSolverKind::Sparse}) {
        const auto plain = solvertest::analyze(model, kind);
        // The third argument asks for the prepared analysis. The same model is also analysed
        // without it.
        const auto prepared = solvertest::analyze(model, kind, true);
        ASSERT_EQ(plain.fatal, "");
        ASSERT_EQ(prepared.fatal, "");
        EXPECT_EQ(prepared.solverUsed, kind);
        EXPECT_EQ(prepared.report, plain.report);
        // Both DOFs of every node must match bit for bit.
        for (int i = 0; i < plain.model->getNumNodes(); ++i)
            for (int d = 0; d < 2; ++d)
                EXPECT_EQ(solvertest::bits(prepared.model->getNode(i).getDof(d).getValue()),
                          solvertest::bits(plain.model->getNode(i).getDof(d).getValue()))
                    << "node " << i + 1 << " direction " << d << " " << solverKindName(kind);
    }
}

TEST(SolverChoice, AutoIsDenseUpToTwoThousandEquations)
{
    const struct {
        feSolverKind asked;
        int equations;
        feSolverKind taken;
    } cases[] = {
        {feSolverKind::Auto, 0, feSolverKind::Dense},
        {feSolverKind::Auto, 2000, feSolverKind::Dense},
        {feSolverKind::Auto, 2001, feSolverKind::Sparse},
        {feSolverKind::Auto, 1000000, feSolverKind::Sparse},
        {feSolverKind::Dense, 1000000, feSolverKind::Dense},
        {feSolverKind::Sparse, 12, feSolverKind::Sparse},
    };
    // Auto takes Dense at 2000 equations or fewer (zero included) and Sparse from 2001 on. An
    // explicit Dense or Sparse is kept whatever the count.
    for (const auto& c : cases)
        EXPECT_EQ(resolveSolverKind(c.asked, c.equations), c.taken) << c.equations;

    // A strip of 2,000 equations and one of 2,016.
    EXPECT_EQ(solvertest::analyze(modelgen::cantilever(125, 2, 125.0, 2.0, 2.1e5, 0.3, 1.0)).solverUsed,
              feSolverKind::Dense);
    // One more column of elements takes the same strip across the threshold in a whole analysis,
    // not only in resolveSolverKind.
    EXPECT_EQ(solvertest::analyze(modelgen::cantilever(126, 2, 126.0, 2.0, 2.1e5, 0.3, 1.0)).solverUsed,
              feSolverKind::Sparse);
}

// Names match exactly: case-sensitive, with no trimming of spaces, and an empty word is refused.
TEST(SolverChoice, NamesAreExactWords)
{
    const struct {
        const char* word;
        bool valid;
        feSolverKind kind;
    } cases[] = {
        {"dense", true, feSolverKind::Dense},   {"sparse", true, feSolverKind::Sparse},
        {"auto", true, feSolverKind::Auto},     {"Dense", false, feSolverKind::Auto},
        {"", false, feSolverKind::Auto},        {"sparse ", false, feSolverKind::Auto},
    };
    for (const auto& c : cases) {
        // Starts at Auto, so the refused words show that kind is still Auto after the call.
        feSolverKind kind = feSolverKind::Auto;
        EXPECT_EQ(parseSolverKind(c.word, kind), c.valid) << c.word;
        EXPECT_EQ(kind, c.kind) << c.word;
        if (c.valid) {
            // A valid word also comes back unchanged from solverKindName.
            EXPECT_STREQ(solverKindName(kind), c.word);
        }
    }
}

} // namespace
