// The analysis kinds and the loads of the analysis-data section against
// closed-form solutions: thick cylinders (Lame), rotating discs, a column
// under its own weight, heated plates, a wall under water pressure, a
// cantilever under an end shear traction, and the thickness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis_run.h"
#include "feResults.h"
#include "modelgen.h"

namespace {

using modelgen::Block;
using modelgen::Model;
using modelgen::Point;
using solvertest::Analysis;

std::string withSection(const Model& model, const std::string& records)
{
    return modelgen::toText(model) + "*ANALYSIS-DATA 1\n" + records + "*END\n";
}

std::string real(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The analysed model's averaged nodal results.
struct Solved {
    Analysis analysis;
    results::AnalysisResults r;
};

Solved solve(const std::string& text)
{
    Solved s{solvertest::analyze(text), {}};
    if (s.analysis.fatal.empty()) {
        fatal::ScopedThrowingHandler throwing;
        s.r = recoverResults(*s.analysis.model);
    }
    return s;
}

// The reactions K u - f at the prescribed DOFs, summed: forces in x and y
// and their moment about the origin.
struct Sums {
    double fx = 0.0, fy = 0.0, moment = 0.0;
};

Sums reactionSums(const feModel& model)
{
    std::unordered_map<const feDof*, std::pair<const feNode*, int>> owner;
    for (int i = 0; i < model.getNumNodes(); ++i)
        for (int d = 0; d < 2; ++d)
            owner[&model.getNode(i).getDof(d)] = {&model.getNode(i), d};
    std::unordered_map<const feDof*, double> reaction;
    double ke[16 * 16];
    feDof* dofs[16];
    for (int e = 0; e < model.getNumElements(); ++e) {
        const feElement& element = model.getElement(e);
        element.computeStiffnessRows(ke, dofs);
        const int n = element.getNumDofs();
        for (int a = 0; a < n; ++a)
            if (!dofs[a]->isActive())
                for (int b = 0; b < n; ++b)
                    reaction[dofs[a]] += ke[a * n + b] * dofs[b]->getValue();
    }
    model.forEachLoad([&](const feNode& at, int direction, double value) {
        const feDof& dof = at.getDof(direction);
        if (!dof.isActive())
            reaction[&dof] -= value;
    });
    Sums s;
    for (const auto& [dof, value] : reaction) {
        const auto [node, d] = owner.at(dof);
        (d == 0 ? s.fx : s.fy) += value;
        s.moment += d == 0 ? -node->getY() * value : node->getX() * value;
    }
    return s;
}

Sums appliedSums(const feModel& model)
{
    std::unordered_map<const feDof*, const feNode*> owner;
    for (int i = 0; i < model.getNumNodes(); ++i)
        for (int d = 0; d < 2; ++d)
            owner[&model.getNode(i).getDof(d)] = &model.getNode(i);
    Sums s;
    model.forEachLoad([&](const feNode& at, int direction, double value) {
        const feDof& dof = at.getDof(direction);
        const feNode* node = owner.at(&dof);
        const bool x = &dof == &node->getDof(0);
        (x ? s.fx : s.fy) += value;
        s.moment += x ? -node->getY() * value : node->getX() * value;
    });
    return s;
}

// A rectangle [x0, x1] x [y0, y1] of nx by ny elements.
Block rectangle(Model& m, int nx, int ny, double x0, double x1, double y0, double y1)
{
    return modelgen::addBlock(m, nx, ny, [=](double u, double v) {
        return Point{x0 + u * (x1 - x0), y0 + v * (y1 - y0)};
    });
}

// ---------------------------------------------------------------------------
// Thick cylinder of radii a and b under internal pressure p (Lame):
// sigma_r = A - B / r^2, sigma_theta = A + B / r^2, A = p a^2 / (b^2 - a^2),
// B = A b^2; sigma_z = 0 in plane stress, nu (sigma_r + sigma_theta) with no
// axial strain (plane strain, and the axisymmetric cylinder held between
// two planes). The nodal stresses, extrapolated from the Gauss points and
// averaged, are within a few percent of p where they vary fastest, at the
// bore; the displacements within 0.1 %.
TEST(AnalysisKinds, ThickCylinderUnderInternalPressureFollowsLame)
{
    const double a = 1.0, b = 2.0, p = 100.0, E = 1000.0, nu = 0.3;
    const double A = p * a * a / (b * b - a * a);
    const double B = A * b * b;
    struct Case {
        const char* kind;
        bool axisymmetric;
        double sigmaZ; // in units of nu (sigma_r + sigma_theta) = 2 nu A
        double radialU; // u(r) = (c1 A r + c2 B / r) / E with (c1, c2):
        double c1, c2;
    };
    const Case cases[] = {
        {"PLANE-STRESS", false, 0.0, 0, 1.0 - nu, 1.0 + nu},
        {"PLANE-STRAIN", false, 1.0, 0, (1.0 + nu) * (1.0 - 2.0 * nu), 1.0 + nu},
        {"AXISYMMETRIC", true, 1.0, 0, (1.0 + nu) * (1.0 - 2.0 * nu), 1.0 + nu},
    };
    for (const Case& c : cases) {
        Model m;
        std::vector<int> line; // nodes along the radius: y = 0 (plane), z = 0 (axisymmetric)
        if (!c.axisymmetric) {
            m = modelgen::thickCylinder(12, 6, a, b, E, nu, p);
            for (std::size_t i = 0; i < m.nodes.size(); ++i)
                if (std::abs(m.nodes[i][1]) < 1e-12)
                    line.push_back(static_cast<int>(i) + 1);
        } else {
            // r from a to b, z from 0 to 0.5, held in z on both ends.
            m.title = "Axisymmetric thick cylinder";
            m.E = E;
            m.nu = nu;
            const Block blk = rectangle(m, 12, 2, a, b, 0.0, 0.5);
            for (int i = 0; i <= 24; ++i) {
                m.essentials.push_back({blk.id(i, 0), 1, 0.0});
                m.essentials.push_back({blk.id(i, 4), 1, 0.0});
                line.push_back(blk.id(i, 0));
            }
            for (int ev = 0; ev < 2; ++ev)
                m.pressures.push_back({blk.id(0, 2 * ev + 2), blk.id(0, 2 * ev + 1), blk.id(0, 2 * ev), p});
        }
        const Solved s = solve(withSection(m, std::string("KIND ") + c.kind + "\n"));
        ASSERT_EQ(s.analysis.fatal, "") << c.kind;
        ASSERT_FALSE(line.empty());
        for (int id : line) {
            const std::size_t i = static_cast<std::size_t>(id - 1);
            const double r = m.nodes[i][0];
            const double sr = A - B / (r * r);
            const double st = A + B / (r * r);
            const double hoop = c.axisymmetric ? s.r.nodal.zz[i] : s.r.nodal.yy[i];
            const double axial = c.axisymmetric ? s.r.nodal.yy[i] : s.r.nodal.zz[i];
            EXPECT_NEAR(s.r.nodal.xx[i], sr, 0.03 * p) << c.kind << " r = " << r;
            EXPECT_NEAR(hoop, st, 0.03 * p) << c.kind << " r = " << r;
            EXPECT_NEAR(axial, c.sigmaZ * nu * (sr + st), 0.03 * p) << c.kind << " r = " << r;
            const double u = (c.c1 * A * r + c.c2 * B / r) / E;
            EXPECT_NEAR(s.r.ux[i], u, 1e-3 * u) << c.kind << " r = " << r;
        }
    }
}

// A disc of outer radius b spinning at omega, free at its rim (plane
// stress): with a central hole of radius a (the plane-stress model, rotating
// about the origin)
//   sigma_r = (3 + nu)/8 rho w^2 (a^2 + b^2 - a^2 b^2 / r^2 - r^2)
//   sigma_t = (3 + nu)/8 rho w^2 (a^2 + b^2 + a^2 b^2 / r^2) - (1 + 3 nu)/8 rho w^2 r^2
// and a = 0 for the solid one (the axisymmetric model, a thin disc whose
// half thickness is held on its mid-plane).
TEST(AnalysisKinds, RotatingDiscFollowsTheClosedForm)
{
    const double b = 1.0, E = 2.0e5, nu = 0.3, rho = 7.8, omega = 40.0;
    const double q = rho * omega * omega;
    for (const bool axisymmetric : {false, true}) {
        const double a = axisymmetric ? 0.0 : 0.2;
        Model m;
        std::vector<int> line;
        std::string records = "DENSITY 1 " + real(rho) + "\n";
        if (!axisymmetric) {
            m = modelgen::thickCylinder(16, 8, a, b, E, nu, 0.0);
            m.pressures.clear();
            for (std::size_t i = 0; i < m.nodes.size(); ++i)
                if (std::abs(m.nodes[i][1]) < 1e-12)
                    line.push_back(static_cast<int>(i) + 1);
            records += "ROTATION " + real(omega) + " 0 0\n";
        } else {
            m.title = "Solid spinning disc";
            m.E = E;
            m.nu = nu;
            const Block blk = rectangle(m, 16, 1, 0.0, b, 0.0, 0.01);
            for (int i = 0; i <= 32; ++i) {
                m.essentials.push_back({blk.id(i, 0), 1, 0.0});
                line.push_back(blk.id(i, 0));
            }
            for (int j = 0; j <= 2; ++j)
                m.essentials.push_back({blk.id(0, j), 0, 0.0});
            records += "KIND AXISYMMETRIC\nROTATION " + real(omega) + " 0 0\n";
        }
        const Solved s = solve(withSection(m, records));
        ASSERT_EQ(s.analysis.fatal, "") << axisymmetric;
        const double scale = (3.0 + nu) / 8.0 * q * b * b;
        for (int id : line) {
            const std::size_t i = static_cast<std::size_t>(id - 1);
            const double r = m.nodes[i][0];
            const double ab = r > 0.0 ? a * a * b * b / (r * r) : 0.0;
            const double sr = (3.0 + nu) / 8.0 * q * (a * a + b * b - ab - r * r);
            const double st = (3.0 + nu) / 8.0 * q * (a * a + b * b + ab) - (1.0 + 3.0 * nu) / 8.0 * q * r * r;
            const double hoop = axisymmetric ? s.r.nodal.zz[i] : s.r.nodal.yy[i];
            EXPECT_NEAR(s.r.nodal.xx[i], sr, 0.03 * scale) << axisymmetric << " r = " << r;
            EXPECT_NEAR(hoop, st, 0.03 * scale) << axisymmetric << " r = " << r;
        }
    }
}

// A column of width w (radius w when axisymmetric) and height H on a
// roller base, under its own weight rho g: SIGYY = -rho g (H - y), the rest
// zero, everywhere; the reactions carry the weight. With Nu = 0 the base
// stays flat, the displacements are quadratic and the elements represent
// them exactly.
TEST(AnalysisKinds, ColumnUnderItsOwnWeightHasLinearStressAndCarriesItsWeight)
{
    const double w = 1.0, H = 6.0, rho = 2.5, g = 9.81;
    struct Case {
        const char* records;
        double weight; // per unit of the model's thickness measure
    };
    const Case cases[] = {
        {"", rho * g * w * H},
        {"THICKNESS 1 3\n", 3.0 * rho * g * w * H},
        {"KIND PLANE-STRAIN\n", rho * g * w * H},
        {"KIND AXISYMMETRIC\n", rho * g * H * w * w / 2.0}, // per radian
    };
    for (const Case& c : cases) {
        const bool axisymmetric = std::string(c.records).find("AXI") != std::string::npos;
        Model m;
        m.title = "Column";
        m.E = 3.0e4;
        m.nu = 0.0;
        const Block blk = rectangle(m, 2, 6, 0.0, w, 0.0, H);
        for (int i = 0; i <= 4; ++i)
            m.essentials.push_back({blk.id(i, 0), 1, 0.0});
        if (axisymmetric)
            for (int j = 0; j <= 12; ++j)
                m.essentials.push_back({blk.id(0, j), 0, 0.0});
        else
            m.essentials.push_back({blk.id(0, 0), 0, 0.0});
        const std::string records =
            std::string(c.records) + "DENSITY 1 " + real(rho) + "\nACCELERATION 0 " + real(-g) + "\n";
        const Solved s = solve(withSection(m, records));
        ASSERT_EQ(s.analysis.fatal, "") << c.records;
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            const double y = m.nodes[i][1];
            EXPECT_NEAR(s.r.nodal.yy[i], -rho * g * (H - y), 1e-9 * rho * g * H) << c.records << " node " << i + 1;
            EXPECT_NEAR(s.r.nodal.xx[i], 0.0, 1e-9 * rho * g * H) << c.records << " node " << i + 1;
            EXPECT_NEAR(s.r.nodal.xy[i], 0.0, 1e-9 * rho * g * H) << c.records << " node " << i + 1;
        }
        const Sums applied = appliedSums(*s.analysis.model);
        const Sums reactions = reactionSums(*s.analysis.model);
        EXPECT_NEAR(applied.fy, -c.weight, 1e-12 * c.weight) << c.records;
        EXPECT_NEAR(reactions.fy, c.weight, 1e-9 * c.weight) << c.records;
        EXPECT_NEAR(reactions.fx, 0.0, 1e-9 * c.weight) << c.records;
    }
}

// A plate heated by dT. Free (held against rigid motion only): no stress,
// and it expands by alpha dT (plane stress, axisymmetric), (1 + nu) alpha dT
// in plane with SIGZZ = -E alpha dT (plane strain). Clamped all round:
// SIGXX = SIGYY = -E alpha dT / (1 - nu) (plane stress), -E alpha dT /
// (1 - 2 nu) with SIGZZ the same (plane strain, axisymmetric).
TEST(AnalysisKinds, HeatedPlateExpandsFreelyOrIsStressedWhenClamped)
{
    const double E = 200.0, nu = 0.3, alpha = 1e-3, dT = 50.0, L = 2.0;
    const double e = alpha * dT;
    struct Case {
        const char* kind;
        bool clamped;
        double strain;  // free: the in-plane expansion
        double sigma;   // clamped: SIGXX = SIGYY
        double sigmaZ;
    };
    const Case cases[] = {
        {"PLANE-STRESS", false, e, 0.0, 0.0},
        {"PLANE-STRAIN", false, (1.0 + nu) * e, 0.0, -E * e},
        {"AXISYMMETRIC", false, e, 0.0, 0.0},
        {"PLANE-STRESS", true, 0.0, -E * e / (1.0 - nu), 0.0},
        {"PLANE-STRAIN", true, 0.0, -E * e / (1.0 - 2.0 * nu), -E * e / (1.0 - 2.0 * nu)},
        {"AXISYMMETRIC", true, 0.0, -E * e / (1.0 - 2.0 * nu), -E * e / (1.0 - 2.0 * nu)},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.kind) + (c.clamped ? " clamped" : " free");
        const bool axisymmetric = std::string(c.kind) == "AXISYMMETRIC";
        Model m;
        m.title = "Heated plate";
        m.E = E;
        m.nu = nu;
        const Block blk = rectangle(m, 3, 3, 0.0, L, 0.0, L);
        if (c.clamped) {
            for (int k = 0; k <= 6; ++k)
                for (int id : {blk.id(0, k), blk.id(6, k), blk.id(k, 0), blk.id(k, 6)})
                    for (int d = 0; d < 2; ++d)
                        m.essentials.push_back({id, d, 0.0});
        } else if (axisymmetric) {
            for (int j = 0; j <= 6; ++j)
                m.essentials.push_back({blk.id(0, j), 0, 0.0});
            m.essentials.push_back({blk.id(0, 0), 1, 0.0});
        } else {
            m.essentials.push_back({blk.id(0, 0), 0, 0.0});
            m.essentials.push_back({blk.id(0, 0), 1, 0.0});
            m.essentials.push_back({blk.id(6, 0), 1, 0.0});
        }
        const Solved s = solve(withSection(m, std::string("KIND ") + c.kind + "\nEXPANSION 1 " + real(alpha) +
                                                  "\nTEMPERATURE " + real(dT) + "\n"));
        ASSERT_EQ(s.analysis.fatal, "") << what;
        const double tolerance = 1e-9 * E * e;
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            EXPECT_NEAR(s.r.nodal.xx[i], c.sigma, tolerance) << what << " node " << i + 1;
            EXPECT_NEAR(s.r.nodal.yy[i], c.sigma, tolerance) << what << " node " << i + 1;
            EXPECT_NEAR(s.r.nodal.zz[i], c.sigmaZ, tolerance) << what << " node " << i + 1;
            EXPECT_NEAR(s.r.nodal.xy[i], 0.0, tolerance) << what << " node " << i + 1;
            EXPECT_NEAR(s.r.ux[i], c.strain * m.nodes[i][0], 1e-9 * e * L) << what << " node " << i + 1;
            EXPECT_NEAR(s.r.uy[i], c.strain * m.nodes[i][1], 1e-9 * e * L) << what << " node " << i + 1;
        }
    }
}

// A free beam whose temperature change varies linearly through its depth,
// given node by node, bends without any stress (plane stress).
TEST(AnalysisKinds, LinearNodeTemperaturesBendAFreeBeamWithoutStress)
{
    const double E = 1000.0, alpha = 2e-5, k = 30.0; // dT = k y
    Model m;
    m.title = "Beam with a temperature gradient";
    m.E = E;
    m.nu = 0.3;
    const Block blk = rectangle(m, 8, 2, 0.0, 8.0, -0.5, 0.5);
    m.essentials.push_back({blk.id(0, 2), 0, 0.0});
    m.essentials.push_back({blk.id(0, 2), 1, 0.0});
    m.essentials.push_back({blk.id(16, 2), 1, 0.0});
    std::string records = "EXPANSION 1 " + real(alpha) + "\nTEMPERATURE 1000\n";
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        records += "NODE-TEMPERATURE " + std::to_string(i + 1) + " " + real(k * m.nodes[i][1]) + "\n";
    const Solved s = solve(withSection(m, records));
    ASSERT_EQ(s.analysis.fatal, "");
    const double scale = E * alpha * k;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        EXPECT_NEAR(s.r.nodal.xx[i], 0.0, 1e-9 * scale) << "node " << i + 1;
        EXPECT_NEAR(s.r.nodal.yy[i], 0.0, 1e-9 * scale) << "node " << i + 1;
        EXPECT_NEAR(s.r.nodal.xy[i], 0.0, 1e-9 * scale) << "node " << i + 1;
    }
    // Curvature alpha k: the mid-span rises by alpha k L^2 / 8 over the
    // supports.
    const double rise = alpha * k * 64.0 / 8.0;
    EXPECT_NEAR(s.r.uy[static_cast<std::size_t>(blk.id(8, 2) - 1)], rise, 1e-6 * rise);
}

// A wall of height H holding water on its face x = 0: the pressure
// gamma (H - y) as a traction varying linearly along each edge, given as
// normal/tangential or as x/y components. The base carries the resultant
// gamma H^2 / 2 and its moment gamma H^3 / 6.
TEST(AnalysisKinds, HydrostaticTractionOnAWallIsCarriedByItsBase)
{
    const double H = 4.0, gamma = 10.0, t = 2.0;
    for (const char* components : {"NT", "XY"}) {
        for (const char* kind : {"PLANE-STRESS", "PLANE-STRAIN"}) {
            const std::string what = std::string(components) + " " + kind;
            Model m;
            m.title = "Wall";
            m.E = 3.0e4;
            m.nu = 0.2;
            const Block blk = rectangle(m, 2, 8, 0.0, 1.0, 0.0, H);
            for (int i = 0; i <= 4; ++i)
                for (int d = 0; d < 2; ++d)
                    m.essentials.push_back({blk.id(i, 0), d, 0.0});
            std::string records = std::string("KIND ") + kind + "\nTHICKNESS 1 " + real(t) + "\n";
            for (int ev = 0; ev < 8; ++ev) {
                // Down the face, as the element runs round: the water is on
                // the left of that way, and pushes in +x.
                records += "TRACTION " + std::to_string(blk.id(0, 2 * ev + 2)) + " " +
                           std::to_string(blk.id(0, 2 * ev + 1)) + " " + std::to_string(blk.id(0, 2 * ev)) + " " +
                           components;
                for (int j : {2 * ev + 2, 2 * ev + 1, 2 * ev})
                    records += " " + real(gamma * (H - m.nodes[static_cast<std::size_t>(blk.id(0, j) - 1)][1])) + " 0";
                records += "\n";
            }
            const Solved s = solve(withSection(m, records));
            ASSERT_EQ(s.analysis.fatal, "") << what;
            const double force = t * gamma * H * H / 2.0;
            const double moment = t * gamma * H * H * H / 6.0;
            const Sums applied = appliedSums(*s.analysis.model);
            EXPECT_NEAR(applied.fx, force, 1e-12 * force) << what;
            EXPECT_NEAR(applied.fy, 0.0, 1e-12 * force) << what;
            EXPECT_NEAR(applied.moment, -moment, 1e-12 * moment) << what;
            const Sums reactions = reactionSums(*s.analysis.model);
            EXPECT_NEAR(reactions.fx, -force, 1e-9 * force) << what;
            EXPECT_NEAR(reactions.fy, 0.0, 1e-9 * force) << what;
            EXPECT_NEAR(reactions.moment, moment, 1e-9 * moment) << what;
        }
    }
}

// A cantilever loaded at its free end by a shear traction P / h: the
// consistent forces are those of the stored cantilever's point loads, and
// the tip deflects by P L^3 / (3 E I) + P L / (k G A), k = 5/6.
TEST(AnalysisKinds, ShearTractionOnACantileverEndGivesTheBeamDeflection)
{
    const int nx = 20, ny = 4;
    const double L = 10.0, h = 1.0, E = 1000.0, nu = 0.3, P = 1.0;
    const Model pointLoaded = modelgen::cantilever(nx, ny, L, h, E, nu, P);
    const Analysis reference = solvertest::analyze(pointLoaded);
    ASSERT_EQ(reference.fatal, "");
    Model m;
    m.title = "Cantilever";
    m.E = E;
    m.nu = nu;
    const Block blk = modelgen::addBlock(m, nx, ny, [&](double u, double v) { return Point{u * L, (v - 0.5) * h}; });
    for (int j = 0; j <= 2 * ny; ++j)
        for (int d = 0; d < 2; ++d)
            m.essentials.push_back({blk.id(0, j), d, 0.0});
    const int tip = blk.id(2 * nx, ny);
    const double I = h * h * h / 12.0;
    const double G = E / (2.0 * (1.0 + nu));
    const double beam = P * L * L * L / (3.0 * E * I) + P * L / (5.0 / 6.0 * G * h);
    // The components are (0, -P / h) both ways: the end runs up, as the
    // element goes round, so the tangential one is positive in +y.
    for (const char* components : {"XY", "NT"}) {
        std::string records;
        for (int ev = 0; ev < ny; ++ev) {
            records += "TRACTION " + std::to_string(blk.id(2 * nx, 2 * ev)) + " " +
                       std::to_string(blk.id(2 * nx, 2 * ev + 1)) + " " + std::to_string(blk.id(2 * nx, 2 * ev + 2)) +
                       " " + components;
            for (int k = 0; k < 3; ++k)
                records += " 0 " + real(-P / h);
            records += "\n";
        }
        const Analysis a = solvertest::analyze(withSection(m, records));
        ASSERT_EQ(a.fatal, "") << components;
        EXPECT_NEAR(a.u(tip, 1), reference.u(tip, 1), 1e-12 * beam) << components;
        EXPECT_NEAR(-a.u(tip, 1), beam, 0.01 * beam) << components;
    }
}

// "TRACTION a b c NT p 0 p 0 p 0" is the edge pressure p on a-b-c in every
// kind: the same nodal forces over the thickness, or per radian.
TEST(AnalysisKinds, NormalTractionEqualsTheEdgePressureInEveryKind)
{
    for (const char* records : {"THICKNESS 1 2.5\n", "KIND PLANE-STRAIN\n", "KIND AXISYMMETRIC\n"}) {
        Model m = modelgen::thickCylinder(2, 3, 1.0, 2.0, 1000.0, 0.3, 7.5);
        std::string tractions;
        for (const auto& e : m.pressures)
            tractions += "TRACTION " + std::to_string(e.first) + " " + std::to_string(e.middle) + " " +
                         std::to_string(e.second) + " NT " + real(e.pressure) + " 0 " + real(e.pressure) + " 0 " +
                         real(e.pressure) + " 0\n";
        const Analysis pressed = solvertest::analyze(withSection(m, records));
        m.pressures.clear();
        const Analysis pulled = solvertest::analyze(withSection(m, records + tractions));
        ASSERT_EQ(pressed.fatal, "") << records;
        ASSERT_EQ(pulled.fatal, "") << records;
        auto loads = [](const feModel& model) {
            std::vector<double> f(2 * static_cast<std::size_t>(model.getNumNodes()), 0.0);
            std::unordered_map<const feDof*, std::size_t> slot;
            for (int i = 0; i < model.getNumNodes(); ++i)
                for (int d = 0; d < 2; ++d)
                    slot[&model.getNode(i).getDof(d)] = 2 * static_cast<std::size_t>(i) + d;
            model.forEachLoad([&](const feNode& at, int d, double v) { f[slot.at(&at.getDof(d))] += v; });
            return f;
        };
        const auto expected = loads(*pressed.model);
        const auto got = loads(*pulled.model);
        double largest = 0.0;
        for (double v : expected)
            largest = std::max(largest, std::abs(v));
        ASSERT_GT(largest, 0.0);
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(got[k], expected[k], 1e-13 * largest) << records << " entry " << k;
    }
}

// Edge pressures act over the thickness: a plate under an edge pressure
// alone moves the same whatever its thickness.
TEST(AnalysisKinds, EdgePressuresActOverTheThickness)
{
    const Model m = modelgen::thickCylinder(4, 4, 1.0, 2.0, 1000.0, 0.3, 10.0);
    const Analysis unit = solvertest::analyze(withSection(m, ""));
    ASSERT_EQ(unit.fatal, "");
    const Analysis thick = solvertest::analyze(withSection(m, "THICKNESS 1 4\n"));
    ASSERT_EQ(thick.fatal, "");
    for (int id = 1; id <= unit.model->getNumNodes(); ++id)
        for (int d = 0; d < 2; ++d)
            EXPECT_NEAR(thick.u(id, d), unit.u(id, d), 1e-12 * std::abs(unit.u(id, d)) + 1e-18) << id;
}

// SIG1 takes SIGZZ where it is a principal stress that may be the largest
// (plane strain, axisymmetry); in plane stress it stays the in-plane one.
TEST(AnalysisKinds, LargestPrincipalCountsSigzzOutsidePlaneStress)
{
    const double E = 100.0, nu = 0.3, alpha = 1e-3;
    const struct {
        const char* kind;
        bool clamped;
        double dT;
        double sig1;
    } cases[] = {
        // Held all round and heated: SIGXX = SIGYY = -E alpha dT / (1 - nu)
        // < 0 = SIGZZ, and SIG1 is the in-plane value.
        {"PLANE-STRESS", true, 10.0, -E * alpha * 10.0 / (1.0 - nu)},
        // Free in plane and cooled: SIGXX = SIGYY = 0 < SIGZZ = -E alpha dT.
        {"PLANE-STRAIN", false, -10.0, E * alpha * 10.0},
    };
    for (const auto& c : cases) {
        Model m;
        m.title = "Plate";
        m.E = E;
        m.nu = nu;
        const Block blk = rectangle(m, 1, 1, 1.0, 2.0, 0.0, 1.0);
        if (c.clamped) {
            for (int k = 0; k <= 2; ++k)
                for (int id : {blk.id(0, k), blk.id(2, k), blk.id(k, 0), blk.id(k, 2)})
                    for (int d = 0; d < 2; ++d)
                        m.essentials.push_back({id, d, 0.0});
        } else {
            m.essentials = {{blk.id(0, 0), 0, 0.0}, {blk.id(0, 0), 1, 0.0}, {blk.id(2, 0), 1, 0.0}};
        }
        const Solved s = solve(withSection(m, std::string("KIND ") + c.kind + "\nEXPANSION 1 " + real(alpha) +
                                                  "\nTEMPERATURE " + real(c.dT) + "\n"));
        ASSERT_EQ(s.analysis.fatal, "") << c.kind;
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            EXPECT_NEAR(s.r.sig1[i], c.sig1, 1e-9) << c.kind << " node " << i + 1;
    }
}

// Plane stress of thickness t under the same point loads: every
// displacement is 1 / t of that of unit thickness, the stresses too.
TEST(AnalysisKinds, ThicknessDividesDisplacementsUnderPointLoads)
{
    const Model m = modelgen::cantilever(8, 2, 4.0, 1.0, 1000.0, 0.25, 1.0);
    const Analysis unit = solvertest::analyze(m);
    ASSERT_EQ(unit.fatal, "");
    for (const double t : {0.5, 2.0, 10.0}) {
        for (const char* kind : {"PLANE-STRESS", "PLANE-STRAIN"}) {
            const Analysis thick = solvertest::analyze(
                withSection(m, std::string("KIND ") + kind + "\nTHICKNESS 1 " + real(t) + "\n"));
            ASSERT_EQ(thick.fatal, "") << t;
            const Analysis thin = solvertest::analyze(withSection(m, std::string("KIND ") + kind + "\n"));
            for (int id = 1; id <= unit.model->getNumNodes(); ++id)
                for (int d = 0; d < 2; ++d)
                    EXPECT_NEAR(thick.u(id, d), thin.u(id, d) / t, 1e-12 * std::abs(thin.u(id, d)) + 1e-15)
                        << kind << " t = " << t << " node " << id;
        }
    }
}

} // namespace
