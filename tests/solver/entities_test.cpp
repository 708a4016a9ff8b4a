/*
 * These tests check nodes, DOFs and elements alone: a fresh node's defaults and coordinates,
 * numbering that skips inactive DOFs, the DOF's diagnostic line, and elements that share nodes
 * they do not own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "feElasticMaterial.h"
#include "feNode.h"
#include "feQuad8.h"

namespace {

TEST(Entities, FreshNodeHasTwoActiveDofsAtTheOrigin)
{
    feNode node(4);
    EXPECT_EQ(node.getId(), 4);
    EXPECT_EQ(node.getX(), 0.0);
    EXPECT_EQ(node.getY(), 0.0);
    for (int d = 0; d < 2; ++d) {
        EXPECT_TRUE(node.getDof(d).isActive());
        EXPECT_EQ(node.getDof(d).getEquation(), 0);
        EXPECT_EQ(node.getDof(d).getValue(), 0.0);
    }
    EXPECT_NE(&node.getDof(0), &node.getDof(1));
    node.setCoords(0.5, -2.0);
    EXPECT_EQ(node.getX(), 0.5);
    EXPECT_EQ(node.getY(), -2.0);
}

// assignEquation returns the next free number. An inactive DOF takes -1 and leaves the counter
// alone, so the numbers run 0, 1, 2, -1, 3, 4 and next ends at 5.
TEST(Entities, NumberingSkipsInactiveDofsWithoutGaps)
{
    feNode nodes[] = {feNode(1), feNode(2), feNode(3)};
    nodes[1].getDof(1).deactivate();
    int next = 0;
    for (auto& node : nodes)
        for (int d = 0; d < 2; ++d)
            next = node.getDof(d).assignEquation(next);
    const int expected[3][2] = {{0, 1}, {2, -1}, {3, 4}};
    for (int n = 0; n < 3; ++n)
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(nodes[n].getDof(d).getEquation(), expected[n][d]) << n << d;
    EXPECT_EQ(next, 5);
}

TEST(Entities, DofDiagnosticLine)
{
    feDof dof;
    dof.assignEquation(12);
    dof.setValue(-0.25);
    std::ostringstream active;
    dof.print(active);
    EXPECT_EQ(active.str(), " Eqn =     12 Active,  Value = -2.500e-001");

    // After deactivation even a new assignEquation gives -1, while the value set earlier is kept.
    dof.deactivate();
    dof.assignEquation(3);
    std::ostringstream fixed;
    dof.print(fixed);
    EXPECT_EQ(fixed.str(), " Eqn =     -1 Not Active,  Value = -2.500e-001");
}

TEST(Entities, ElementSharesNodesItDoesNotOwn)
{
    feElasticMaterial material(1, 1.0, 0.0, 0.0);
    std::unique_ptr<feNode> nodes[8];
    feNode* refs[8];
    for (int k = 0; k < 8; ++k) {
        nodes[k] = std::make_unique<feNode>(k + 1);
        refs[k] = nodes[k].get();
    }
    // Both elements hold the same node pointers, so destroying the first must leave the nodes
    // usable by the second.
    auto first = std::make_unique<feQuad8>(1, material, 8, refs);
    feQuad8 second(2, material, 8, refs);
    EXPECT_EQ(first->getNumNodes(), 8);
    // Each of the 8 nodes carries 2 DOFs.
    EXPECT_EQ(first->getNumDofs(), 16);

    first.reset();
    // The nodes outlive the element and the other element still reaches them.
    feNode* copied[8] = {};
    second.getNodes(copied);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(copied[k], nodes[k].get());
        EXPECT_EQ(second.getNode(k).getId(), k + 1);
    }
}

} // namespace
