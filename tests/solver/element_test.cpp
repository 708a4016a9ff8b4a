/*
 * These tests check the eight-node quadrilateral that ElementFixture builds from four corners.
 * They cover the Jacobian on regular and bad geometry, the symmetry and rigid-body rows of the
 * stiffness, the exact energy of a uniform strain, bit-for-bit agreement with the matrix-library
 * formula, exact stresses for linear fields at Gauss points and nodes, nodal extrapolation,
 * bandwidth and centre stress. Stiffness computes an element's matrix and DOF pointers once. bits
 * compares exact bit patterns, so it also tells apart signed zeros and the order of rounding.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include "bit_pattern.h"
#include "element_fixture.h"
#include "feGaussRule.h"
#include "utlMatrix.h"
#include "utlVector.h"

namespace {

using solvertest::bits;

using solvertest::Corners;
using solvertest::ElementFixture;
using solvertest::kUnitSquare;

// A general convex quadrilateral with straight edges: the serendipity element
// then still reproduces every linear displacement field exactly.
constexpr Corners kSkewed = {{{0.2, -0.1}, {2.3, 0.4}, {1.9, 1.7}, {-0.3, 1.2}}};

// The in-class initialisers run before the constructor body, so K is already 16 by 16 (8 nodes
// times 2 DOFs) when the element fills it.
struct Stiffness {
    explicit Stiffness(const ElementFixture& f) { f.element->computeStiffness(K, dofs); }
    utlMatrix K{16, 16};
    feDof* dofs[16] = {};
};

// This is the signed area through the corners, positive when they are anticlockwise. For the unit
// square the cross terms are 0, 1, 1 and 0, so twice is 2 and the area is 1. It counts straight
// edges only.
double shoelaceArea(const Corners& c)
{
    double twice = 0.0;
    for (int k = 0; k < 4; ++k)
        twice += c[k][0] * c[(k + 1) % 4][1] - c[(k + 1) % 4][0] * c[k][1];
    return twice / 2.0;
}

TEST(Quad8, UnitSquareHasQuarterJacobianAndAFreeFloatingStiffness)
{
    ElementFixture f(kUnitSquare);
    const feGaussRule rule;
    utlMatrix B(4, 16);
    // The parent square of area 4 maps onto the unit square of area 1, so detJ is 1/4 at all nine
    // points.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double detJ = 0.0;
            f.element->computeBMatrix(rule.getPoint(i), rule.getPoint(j), B, detJ);
            EXPECT_NEAR(detJ, 0.25, 1e-15);
        }
    }
    EXPECT_NEAR(f.element->getMinJacobian(), 0.25, 1e-15);

    const Stiffness s(f);
    for (int a = 0; a < 16; ++a) {
        EXPECT_GT(s.K.GetCoeff(a, a), 0.0);
        double rowSum = 0.0;
        for (int b = 0; b < 16; ++b) {
            EXPECT_NEAR(s.K.GetCoeff(a, b), s.K.GetCoeff(b, a), 1e-10) << a << "," << b;
            rowSum += s.K.GetCoeff(a, b);
        }
        // A rigid translation costs no energy.
        EXPECT_NEAR(rowSum, 0.0, 1e-10) << a;
    }
    // Node n's x DOF sits at 2n and its y DOF at 2n+1, the order in which assembly reads the rows.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(s.dofs[2 * n], &f.nodes[n]->getDof(0));
        EXPECT_EQ(s.dofs[2 * n + 1], &f.nodes[n]->getDof(1));
    }
}

TEST(Quad8, StrainEnergyOfAUniformStrainIsExact)
{
    // u^T K u = area * eps^T D eps for ux = e1 x + g y, uy = e2 y: checks
    // integration, Jacobian, B and D together.
    const double E = 1000.0, nu = 0.25, e1 = 2e-3, e2 = -1e-3, g = 3e-3;
    // Plane stress gives a = E / (1 - nu^2) and G = a (1 - nu) / 2 = 400. The density is a (4e-6 -
    // 1e-6 + 1e-6) + 400 * 9e-6, about 4.267e-3 + 3.6e-3 = 7.867e-3. u^T K u carries no factor
    // 1/2.
    const double a = E / (1 - nu * nu);
    const double density = a * (e1 * e1 + 2 * nu * e1 * e2 + e2 * e2) + a * (1 - nu) / 2 * g * g;
    for (const Corners& c : {kUnitSquare, kSkewed}) {
        ElementFixture f(c, E, nu);
        f.displace([&](double x, double y) { return std::array<double, 2>{e1 * x + g * y, e2 * y}; });
        const Stiffness s(f);
        utlVector u(16), Ku(16);
        // Reading u through the element's own DOF pointers keeps its order the same as K's rows.
        for (int k = 0; k < 16; ++k)
            u.SetCoeff(k, s.dofs[k]->getValue());
        s.K.Mult(u, Ku);
        double energy = 0.0;
        for (int k = 0; k < 16; ++k)
            energy += u.GetCoeff(k) * Ku.GetCoeff(k);
        // The tolerance is relative: 1e-9 of the expected energy.
        EXPECT_NEAR(energy, shoelaceArea(c) * density, 1e-12 * shoelaceArea(c) * density * 1e3);
    }
}

// The element's own loops must give, to the last bit (signs of zeros
// included), what its formula gives through the matrix library's products:
// Ke = sum of (B^T (D B)) detJ w_i w_j, stress = D (B u).
TEST(Quad8, StiffnessAndStressesAreThoseOfTheMatrixProducts)
{
    ElementFixture f(kSkewed, 2.1e5, 0.3);
    // Node 3 is the mid-side of the second edge, moved off the straight edge. The field is not
    // reproduced exactly here, but a bitwise comparison does not need that.
    f.nodes[3]->setCoords(2.25, 1.0); // a curved edge
    f.displace([](double x, double y) { return std::array<double, 2>{1e-3 * x * y - 2e-4 * y, -3e-4 * x * x}; });
    const feMaterial& material = f.element->getMaterial();
    const feGaussRule rule;

    utlMatrix expected(16, 16);
    utlMatrix B(4, 16), D(4, 4), DB(4, 16), Bt(16, 4), K(16, 16);
    utlVector u(16), strain(4), stress(4);
    for (int k = 0; k < 16; ++k)
        u.SetCoeff(k, f.nodes[k / 2]->getDof(k % 2).getValue());
    feStress expectedStress[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double detJ = 0.0;
            f.element->computeBMatrix(rule.getPoint(i), rule.getPoint(j), B, detJ);
            material.getDMatrix(D);
            D.Mult(B, DB);
            Bt.Trans(B);
            Bt.Mult(DB, K);
            // The weights are applied to each product entry and summed over i, then j. Bit-for-bit
            // equality holds only if the element rounds in this same order.
            const double factor = detJ * rule.getWeight(i) * rule.getWeight(j);
            for (int a = 0; a < 16; ++a)
                for (int b = 0; b < 16; ++b)
                    expected.AddCoeff(a, b, K.GetCoeff(a, b) * factor);
            B.Mult(u, strain);
            D.Mult(strain, stress);
            expectedStress[i][j] = feStress(stress.GetCoeff(0), stress.GetCoeff(1), stress.GetCoeff(2),
                                            stress.GetCoeff(3));
        }
    }

    const Stiffness s(f);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(bits(s.K.GetCoeff(a, b)), bits(expected.GetCoeff(a, b))) << a << "," << b;
    f.element->computeStresses();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const feStress& got = f.element->getGaussStress(i, j);
            const feStress& want = expectedStress[i][j];
            EXPECT_EQ(bits(got.getSigXX()), bits(want.getSigXX())) << i << j;
            EXPECT_EQ(bits(got.getSigYY()), bits(want.getSigYY())) << i << j;
            EXPECT_EQ(bits(got.getSigZZ()), bits(want.getSigZZ())) << i << j;
            EXPECT_EQ(bits(got.getSigXY()), bits(want.getSigXY())) << i << j;
        }
    }
}

TEST(Quad8, ClockwiseOrDistortedElementsHaveNoPositiveJacobian)
{
    const Corners clockwise = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    // The clockwise corner order flips the mapping, so detJ is -0.25 at every point.
    EXPECT_NEAR(ElementFixture(clockwise).element->getMinJacobian(), -0.25, 1e-15);
    // A re-entrant corner folds part of the element over itself.
    const Corners dart = {{{0, 0}, {2, 0}, {0.3, 0.3}, {0, 2}}};
    // The third corner lies inside the triangle of the others, so the mapping folds and detJ turns
    // negative somewhere.
    EXPECT_LT(ElementFixture(dart).element->getMinJacobian(), 0.0);
    const Corners flat = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
    // All the nodes lie on y = 0, so the y derivatives vanish and detJ is exactly zero.
    EXPECT_EQ(ElementFixture(flat).element->getMinJacobian(), 0.0);
}

struct StressField {
    const char* what;
    std::array<double, 2> (*u)(double, double);
    std::array<double, 4> stress; // xx, yy, zz, xy for E = 1000, nu = 0.25
};

void expectStress(const feStress& s, const std::array<double, 4>& expected, const char* what)
{
    EXPECT_NEAR(s.getSigXX(), expected[0], 1e-9) << what;
    EXPECT_NEAR(s.getSigYY(), expected[1], 1e-9) << what;
    EXPECT_NEAR(s.getSigZZ(), expected[2], 1e-9) << what;
    EXPECT_NEAR(s.getSigXY(), expected[3], 1e-9) << what;
}

TEST(Quad8, LinearFieldsGiveTheirExactStressAtGaussPointsAndNodes)
{
    // a = E / (1 - nu^2) = 1066.67; G = a (1 - nu) / 2 = 400.
    const double a = 1000.0 / (1 - 0.0625);
    // For the stretch, SigXX = 1.0667 and SigYY = nu * SigXX = 0.2667. For the shear, gamma = 2e-3
    // + 0.5e-3, so SigXY = 400 * 2.5e-3 = 1. SigZZ stays 0 in every case.
    const StressField fields[] = {
        {"translation", [](double, double) { return std::array<double, 2>{0.3, -0.2}; }, {0, 0, 0, 0}},
        {"small rotation", [](double x, double y) { return std::array<double, 2>{-1e-3 * y, 1e-3 * x}; },
         {0, 0, 0, 0}},
        {"stretch in x", [](double x, double) { return std::array<double, 2>{1e-3 * x, 0.0}; },
         {a * 1e-3, a * 0.25e-3, 0, 0}},
        {"shear", [](double x, double y) { return std::array<double, 2>{2e-3 * y, 0.5e-3 * x}; },
         {0, 0, 0, 400 * 2.5e-3}},
    };
    for (const Corners& c : {kUnitSquare, kSkewed}) {
        for (const auto& field : fields) {
            ElementFixture f(c);
            f.displace(field.u);
            f.element->computeStresses();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    expectStress(f.element->getGaussStress(i, j), field.stress, field.what);
            feStress atNodes[8];
            // Eight nodal values come back in node order and must match the Gauss values because
            // the field is constant.
            f.element->getNodalStresses(atNodes);
            for (const feStress& s : atNodes)
                expectStress(s, field.stress, field.what);
        }
    }
}

TEST(Quad8, NodalStressesFollowALinearStressField)
{
    // ux = x^2 / 2 on the unit square gives SigXX = a x (linear): the
    // least-squares plane through the Gauss values reproduces it at the nodes.
    ElementFixture f(kUnitSquare, 1.0, 0.0);
    f.displace([](double x, double) { return std::array<double, 2>{x * x / 2, 0.0}; });
    f.element->computeStresses();
    feStress atNodes[8];
    f.element->getNodalStresses(atNodes);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(atNodes[k].getSigXX(), f.nodes[k]->getX(), 1e-6) << k;
}

TEST(Quad8, BandwidthSpansTheEquationNumbers)
{
    const struct {
        const char* what;
        // With first = 10, DOF k gets equation 10 + k, so the span 10 to 25 has width 16.
        int first;     // equation of DOF 0 of node 0, the others follow
        int prescribed; // element DOF numbered -1 instead, or -1 for none
        int width;
    } cases[] = {
        {"equations 4 to 19", 4, -1, 16},
        {"equations 10 to 25", 10, -1, 16},
        {"a prescribed DOF inside the span does not count", 10, 7, 16},
        {"the first DOF prescribed: from the second to the last", 10, 0, 15},
        {"the last DOF prescribed: from the first to the one before", 10, 15, 15},
    };
    for (const auto& c : cases) {
        ElementFixture f(kUnitSquare);
        for (int k = 0; k < 16; ++k) {
            feDof& dof = f.nodes[k / 2]->getDof(k % 2);
            if (k == c.prescribed)
                dof.deactivate();
            // A deactivated DOF still keeps -1 after this call, as the entities tests show, so the
            // span shrinks only at its ends.
            dof.assignEquation(c.first + k);
        }
        EXPECT_EQ(f.element->getBandwidth(), c.width) << c.what;
    }
}

TEST(Quad8, CentreStressIsTheMiddleGaussPoint)
{
    ElementFixture f(kUnitSquare, 1000.0, 0.0);
    f.displace([](double x, double y) { return std::array<double, 2>{1e-3 * x + 1e-3 * x * y, -2e-3 * y}; });
    f.element->computeStresses();
    const feStress centre = f.element->getCentreStress();
    const feStress& middle = f.element->getGaussStress(1, 1);
    EXPECT_EQ(bits(centre.getSigXX()), bits(middle.getSigXX()));
    EXPECT_EQ(bits(centre.getSigYY()), bits(middle.getSigYY()));
    // This check compares by value, so a zero of either sign passes.
    EXPECT_EQ(centre.getSigZZ(), 0.0);
    EXPECT_EQ(bits(centre.getSigXY()), bits(middle.getSigXY()));
    // At the centre (0.5, 0.5): exx = 1e-3 (1 + y), eyy = -2e-3.
    EXPECT_NEAR(centre.getSigXX(), 1.5, 1e-12);
    EXPECT_NEAR(centre.getSigYY(), -2.0, 1e-12);
}

} // namespace
