// Shape functions, the inverse map and the element under a point: fields are
// interpolated with each element's own shape functions, on the sides and at
// the nodes as inside, on the geometry as drawn.

#include "InspectTestMain.h"
#include "MeshFixtures.h"

#include "ElementLocator.h"
#include "ShapeFunctions.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace inspect;
using inspecttest::meshOf;
using inspecttest::rowValues;

Q_DECLARE_METATYPE(std::vector<inspect::Point>)

namespace {

// Distorted elements, nodes in file order (corners first), with curved sides
// for 6 and 8 nodes.
const std::vector<Point> kTriangle3 = {{0.0, 0.0}, {2.0, 0.3}, {0.4, 1.8}};
const std::vector<Point> kQuad4 = {{0.0, 0.0}, {3.0, 0.4}, {2.6, 2.5}, {-0.3, 2.0}};
const std::vector<Point> kTriangle6 = {{0.0, 0.0}, {2.0, 0.3}, {0.4, 1.8},
                                       {1.0, -0.15}, {1.3, 1.15}, {0.1, 0.9}};
const std::vector<Point> kQuad8 = {{0.0, 0.0},   {3.0, 0.4},  {2.6, 2.5},  {-0.3, 2.0},
                                   {1.6, -0.05}, {2.95, 1.4}, {1.2, 2.45}, {-0.05, 1.05}};

const std::vector<Point>& element(int count)
{
    return count == 3 ? kTriangle3 : count == 4 ? kQuad4 : count == 6 ? kTriangle6 : kQuad8;
}

double linear(Point p)
{
    return 7.0 - 2.5 * p.x + 4.25 * p.y;
}

std::vector<LocalPoint> samplePoints(int count)
{
    // Inside, on each side and at each corner.
    if (cornerCount(count) == 3)
        return {{1.0 / 3, 1.0 / 3}, {0.1, 0.7}, {0.6, 0.05}, {0.5, 0.0}, {0.5, 0.5}, {0.0, 0.3},
                {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {0.02, 0.97}};
    return {{0.0, 0.0},  {0.3, -0.6}, {-0.8, 0.9}, {0.95, 0.95}, {0.2, -1.0}, {1.0, 0.4},
            {-0.5, 1.0}, {-1.0, -0.7}, {-1.0, -1.0}, {1.0, 1.0}};
}

// One row per element type, column "count".
void elementTypes()
{
    QTest::addColumn<int>("count");
    for (int count : {3, 4, 6, 8})
        QTest::addRow("%d nodes", count) << count;
}

} // namespace

class InterpolationTest : public QObject {
    Q_OBJECT

private slots:
    // A field linear in x and y is reproduced exactly by every element type,
    // and the inverse map gives back the local point, also on the sides and
    // at the corners.
    void linearFieldIsExact_data()
    {
        elementTypes();
    }
    void linearFieldIsExact()
    {
        QFETCH(int, count);
        const std::vector<Point>& nodes = element(count);
        std::vector<double> values;
        for (Point p : nodes)
            values.push_back(linear(p));
        for (LocalPoint local : samplePoints(count)) {
            const Point p = toWorld(count, nodes.data(), local);
            const Inversion inversion = invert(count, nodes.data(), p);
            QVERIFY2(inversion.inside, qPrintable(QString("at (%1, %2)").arg(local.xi).arg(local.eta)));
            QVERIFY(std::fabs(inversion.local.xi - local.xi) < 1e-10);
            QVERIFY(std::fabs(inversion.local.eta - local.eta) < 1e-10);
            QVERIFY(std::fabs(interpolate(count, inversion.local, values.data()) - linear(p)) < 1e-11);
        }
    }

    // Quadrilaterals collapsed into triangles (two corners on one node, as
    // meshes of quadrilaterals have at a fan), where the map is singular
    // along the collapsed side: points up to and at the collapsed corner are
    // still found and interpolated exactly.
    void collapsedQuadrilaterals_data()
    {
        QTest::addColumn<std::vector<Point>>("nodes");
        QTest::newRow("4 nodes") << std::vector<Point>{{0, 0}, {2, 0.2}, {0.9, 1.7}, {0.9, 1.7}};
        QTest::newRow("8 nodes, the collapsed side's mid-side on the corner")
            << std::vector<Point>{{0, 0}, {2, 0.2}, {0.9, 1.7}, {0.9, 1.7},
                                  {1.0, 0.05}, {1.5, 0.95}, {0.9, 1.7}, {0.4, 0.9}};
        QTest::newRow("8 nodes, curved sides")
            << std::vector<Point>{{0, 0}, {2, 0.2}, {0.9, 1.7}, {0.9, 1.7},
                                  {1.0, -0.1}, {1.6, 1.0}, {0.9, 1.7}, {0.35, 0.95}};
    }
    void collapsedQuadrilaterals()
    {
        QFETCH(std::vector<Point>, nodes);
        const int count = int(nodes.size());
        std::vector<double> values;
        for (Point p : nodes)
            values.push_back(linear(p));
        const Point apex = nodes[2];
        for (Point p : {apex, Point{0.9, 1.69}, Point{0.9, 1.6}, Point{0.9, 1.699}, Point{1.0, 0.5},
                        toWorld(count, nodes.data(), LocalPoint{0.3, 0.999}),
                        toWorld(count, nodes.data(), LocalPoint{1.0, 0.9}),
                        toWorld(count, nodes.data(), LocalPoint{-1.0, 0.95})}) {
            const Inversion inversion = invert(count, nodes.data(), p);
            QVERIFY2(inversion.inside, qPrintable(QString("at (%1, %2)").arg(p.x).arg(p.y)));
            QVERIFY(std::fabs(interpolate(count, inversion.local, values.data()) - linear(p)) < 1e-9);
        }
        QVERIFY(!invert(count, nodes.data(), Point{0.9, 1.75}).inside);
    }

    // A strongly distorted 8-node element whose map folds over just beyond
    // its side 1-2 (xi = 1): Newton iterations towards a point on that side
    // settle on a second root outside the element, so the point is found
    // only from the side itself.
    void pointsOnTheSideOfAFoldingElement()
    {
        const Point nodes[8] = {{-0.592, -1.333}, {0.706, -0.606},  {0.936, 1.216},  {-1.315, 1.417},
                                {0.034, -1.217},  {0.355, -0.561}, {-0.069, 1.046}, {-1.321, 0.596}};
        for (LocalPoint local : {LocalPoint{1.0, -0.87}, LocalPoint{1.0, -0.95}, LocalPoint{1.0, -0.8},
                                 LocalPoint{1.0, 0.3}, LocalPoint{0.999999, -0.87}}) {
            const Inversion inversion = invert(8, nodes, toWorld(8, nodes, local));
            QVERIFY2(inversion.inside, qPrintable(QString("at (%1, %2)").arg(local.xi).arg(local.eta)));
            QVERIFY(std::fabs(inversion.local.xi - local.xi) < 1e-9);
            QVERIFY(std::fabs(inversion.local.eta - local.eta) < 1e-9);
        }
    }

    // The node order is corners first, then the mid-sides of the sides 0-1,
    // 1-2, ... : the element reaches out to a side's mid-side node, so a
    // point on a bulging side is inside and one just beyond it is not.
    void midSideNodesFollowTheCorners_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("side");
        for (int count : {6, 8}) {
            for (int side = 0; side < cornerCount(count); ++side)
                QTest::addRow("%d nodes, side %d", count, side) << count << side;
        }
    }
    void midSideNodesFollowTheCorners()
    {
        QFETCH(int, count);
        QFETCH(int, side);
        const int corners = cornerCount(count);
        // A straight-sided element; then side `side` bulges outward by 0.3.
        std::vector<Point> nodes(element(count).begin(), element(count).begin() + corners);
        for (int s = 0; s < corners; ++s) {
            const Point a = nodes[std::size_t(s)], b = nodes[std::size_t((s + 1) % corners)];
            nodes.push_back(Point{(a.x + b.x) / 2, (a.y + b.y) / 2});
        }
        const Point a = nodes[std::size_t(side)], b = nodes[std::size_t((side + 1) % corners)];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Outward normal of a side of a counter-clockwise element.
        const Point normal{(b.y - a.y) / length, -(b.x - a.x) / length};
        Point& mid = nodes[std::size_t(corners + side)];
        mid = Point{mid.x + 0.3 * normal.x, mid.y + 0.3 * normal.y};

        const Point onSide{mid.x - 0.01 * normal.x, mid.y - 0.01 * normal.y};
        const Point beyond{mid.x + 0.01 * normal.x, mid.y + 0.01 * normal.y};
        QVERIFY(invert(count, nodes.data(), onSide).inside);
        QVERIFY(!invert(count, nodes.data(), beyond).inside);
        // The box holds the whole bulge.
        QVERIFY(elementBox(count, nodes.data()).contains(mid));
    }

    // A two-element mesh per type, sharing a curved side, with a field that
    // is continuous but not linear: each node has one value. At every node
    // the probe gives that node's value; on the shared side both elements
    // give the same value; outside the model nothing is found.
    void sharedSidesAndNodes_data()
    {
        elementTypes();
    }
    void sharedSidesAndNodes()
    {
        QFETCH(int, count);
        Mesh mesh;
        if (count == 3) {
            // Triangles 0-1-2 and 1-3-2 share side 1-2.
            mesh = meshOf({{0, 0}, {2, 0.2}, {0.3, 1.8}, {2.4, 2.1}}, {{0, 1, 2}, {1, 3, 2}});
        } else if (count == 4) {
            mesh = meshOf({{0, 0}, {2, 0.2}, {2.2, 1.9}, {-0.1, 1.6}, {4.1, 0.1}, {4.3, 2.2}},
                          {{0, 1, 2, 3}, {1, 4, 5, 2}});
        } else if (count == 6) {
            // Shared curved side 1-2 through node 4.
            mesh = meshOf({{0, 0}, {2, 0.2}, {0.3, 1.8}, {1.0, -0.05}, {1.3, 1.2}, {0.1, 0.9},
                           {2.4, 2.1}, {2.3, 1.1}, {1.4, 2.0}},
                          {{0, 1, 2, 3, 4, 5}, {1, 6, 2, 7, 8, 4}});
        } else {
            // Shared curved side 1-2 through node 5.
            mesh = meshOf({{0, 0}, {2, 0.2}, {2.2, 1.9}, {-0.1, 1.6}, {1.0, 0.05}, {2.35, 1.0},
                           {1.0, 1.8}, {0.0, 0.8}, {4.1, 0.1}, {4.3, 2.2}, {3.0, 0.15}, {4.25, 1.1},
                           {3.2, 2.1}},
                          {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 8, 9, 2, 10, 11, 12, 5}});
        }
        const std::vector<double> values =
            rowValues(mesh, [&](std::size_t node) { return std::sin(1.0 + 3.0 * mesh.x(node)) + mesh.y(node) * mesh.y(node); });
        const Field field{values.data(), 1};
        const ElementLocator locator(mesh, 0.0);

        for (std::size_t node = 0; node < mesh.nodeCount(); ++node) {
            const Point p{mesh.x(node), mesh.y(node)};
            const Hit hit = locator.find(p);
            QVERIFY2(hit.found(), qPrintable(QString("node %1").arg(node + 1)));
            QVERIFY(std::fabs(locator.interpolate(hit, field) - (std::sin(1.0 + 3.0 * p.x) + p.y * p.y)) < 1e-12);
        }

        // Points along the shared side, as the first element maps it.
        const int corners = cornerCount(count);
        std::vector<Point> first(static_cast<std::size_t>(count)), second(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            first[std::size_t(j)] = locator.positions()[std::size_t(mesh.elementNodes(0)[j])];
            second[std::size_t(j)] = locator.positions()[std::size_t(mesh.elementNodes(1)[j])];
        }
        for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            // Side 1-2 of the first element.
            const LocalPoint onSide = corners == 3 ? LocalPoint{1.0 - t, t} : LocalPoint{1.0, -1.0 + 2.0 * t};
            const Point p = toWorld(count, first.data(), onSide);
            const Inversion a = invert(count, first.data(), p);
            const Inversion b = invert(count, second.data(), p);
            QVERIFY(a.inside && b.inside);
            const double va = interpolate(count, a.local, values.data() + mesh.firstRow(0));
            const double vb = interpolate(count, b.local, values.data() + mesh.firstRow(1));
            QVERIFY2(std::fabs(va - vb) < 1e-12, qPrintable(QString("t = %1: %2 and %3").arg(t).arg(va).arg(vb)));
            // The locator settles a shared side on the lower element.
            QCOMPARE(locator.find(p).element, 0);
        }

        const Box& box = locator.modelBox();
        for (Point p : {Point{box.xmin - 0.1, 1.0}, Point{box.xmax + 1.0, box.ymax + 1.0}, Point{1.0, -0.5},
                        Point{NAN, 1.0}, Point{1.0, INFINITY}})
            QVERIFY(!locator.find(p).found());
    }

    // The locator works on the geometry as drawn: with a factor, the
    // elements are where their deformed nodes put them.
    void deformedGeometry()
    {
        // Two unit squares side by side; the right one's free nodes move up by 1.
        const Mesh mesh = meshOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0, 0, 0.5}, {2, 1, 0, 0.5}},
                                 {{0, 1, 2, 3}, {1, 4, 5, 2}});
        const ElementLocator undeformed(mesh, 0.0);
        const ElementLocator deformed(mesh, 2.0);
        QCOMPARE(undeformed.find(Point{1.9, 0.5}).element, 1);
        QCOMPARE(deformed.find(Point{1.9, 0.5}).found(), false);
        QCOMPARE(deformed.find(Point{1.9, 1.5}).element, 1);
        QCOMPARE(undeformed.find(Point{1.9, 1.5}).found(), false);
        QCOMPARE(deformed.find(Point{0.5, 0.5}).element, 0);
    }

    // The grid index finds what a search through every element finds, on a
    // mesh of distorted 8-node and 6-node elements and points in and around it.
    void indexAgreesWithSearchingEveryElement()
    {
        Mesh mesh;
        const int nx = 12, ny = 7;
        std::mt19937 random(17);
        std::uniform_real_distribution<double> jitter(-0.12, 0.12);
        // Nodes of a (2 nx + 1) x (2 ny + 1) lattice, moved a little.
        auto id = [&](int i, int j) { return std::int32_t(j * (2 * nx + 1) + i); };
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                mesh.addNode(0.5 * i + jitter(random), 0.5 * j + jitter(random), jitter(random), jitter(random));
        for (int ey = 0; ey < ny; ++ey) {
            for (int ex = 0; ex < nx; ++ex) {
                const int i = 2 * ex, j = 2 * ey;
                if ((ex + ey) % 3 == 0) {
                    // Two 6-node triangles instead of a quadrilateral.
                    const std::int32_t t1[6] = {id(i, j), id(i + 2, j), id(i + 2, j + 2),
                                                id(i + 1, j), id(i + 2, j + 1), id(i + 1, j + 1)};
                    const std::int32_t t2[6] = {id(i, j), id(i + 2, j + 2), id(i, j + 2),
                                                id(i + 1, j + 1), id(i + 1, j + 2), id(i, j + 1)};
                    QVERIFY(mesh.addElement(6, t1));
                    QVERIFY(mesh.addElement(6, t2));
                } else {
                    const std::int32_t q[8] = {id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i, j + 2),
                                               id(i + 1, j), id(i + 2, j + 1), id(i + 1, j + 2), id(i, j + 1)};
                    QVERIFY(mesh.addElement(8, q));
                }
            }
        }
        for (double factor : {0.0, 1.5}) {
            const ElementLocator locator(mesh, factor);
            const std::vector<Point>& at = locator.positions();
            std::uniform_real_distribution<double> x(-1.0, 0.5 * 2 * nx + 1.0), y(-1.0, 0.5 * 2 * ny + 1.0);
            int inside = 0;
            for (int k = 0; k < 2000; ++k) {
                const Point p{x(random), y(random)};
                int expected = -1;
                for (std::size_t e = 0; e < mesh.elementCount() && expected < 0; ++e) {
                    Point nodes[8];
                    for (int n = 0; n < mesh.elementNodeCount(e); ++n)
                        nodes[n] = at[std::size_t(mesh.elementNodes(e)[n])];
                    if (invert(mesh.elementNodeCount(e), nodes, p).inside)
                        expected = int(e);
                }
                QCOMPARE(locator.find(p).element, expected);
                inside += expected >= 0;
            }
            QVERIFY(inside > 1000); // most points fall on the model
        }
    }
};

INSPECT_TEST_CLASS(InterpolationTest);
#include "InterpolationTest.moc"
