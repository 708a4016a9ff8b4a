// What of a mesh and its labels can be read: the model's outer boundary,
// whether the element outlines are large enough on screen, and labels that do
// not overlap.

#include "InspectTestMain.h"
#include "MeshFixtures.h"

#include "LabelDeclutter.h"
#include "MeshDensity.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

using namespace inspect;
using inspecttest::meshOf;

Q_DECLARE_METATYPE(inspect::LabelRect)
Q_DECLARE_METATYPE(inspect::Box)
Q_DECLARE_METATYPE(std::vector<inspect::PinnedLabel>)

namespace {

// Whether a and b come closer than gap (touching at gap apart is clear).
bool overlaps(const inspect::LabelRect& a, const inspect::LabelRect& b, double gap)
{
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

} // namespace

class ReadabilityTest : public QObject {
    Q_OBJECT

private slots:
    // A mixed mesh: an 8-node square (nodes 0-7), a 6-node triangle on its
    // right side (1, 8, 2 with mid-sides 14, 15, 5), a 4-node square on its
    // top (3, 2, 11, 10) and over that a 4-node element collapsed into a
    // triangle (10, 11, 12, 12). Nodes 9 and 13 belong to no element.
    void boundaryOfMixedMesh()
    {
        const Mesh mesh = meshOf(
            {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}, {4, 0}, {3.2, 1.1},
             {0, 4}, {2, 4}, {2, 5}, {0, 5}, {3, 0}, {3, 1}},
            {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 8, 2, 14, 15, 5}, {3, 2, 11, 10}, {10, 11, 12, 12}});
        const std::vector<BoundaryEdge> edges = boundaryEdges(mesh);

        using Row = std::tuple<int, int, std::vector<std::int32_t>>; // element, side, nodes
        std::vector<Row> got;
        for (const BoundaryEdge& edge : edges)
            got.emplace_back(edge.element, edge.side, std::vector<std::int32_t>(edge.nodes, edge.nodes + edge.count));
        const std::vector<Row> expected = {
            {0, 0, {0, 4, 1}},  // 8-node bottom, curved: corner, mid-side, corner
            {0, 3, {3, 7, 0}},  // 8-node left
            {1, 0, {1, 14, 8}}, // triangle bottom
            {1, 1, {8, 15, 2}}, // triangle's slanted side
            {2, 1, {2, 11}},    // 4-node right
            {2, 3, {10, 3}},    // 4-node left
            {3, 1, {11, 12}},   // the collapsed element's free sides; its side
            {3, 3, {12, 10}},   // 2 runs from node 12 to node 12 and is no side
        };
        // Not boundary: 1-2, shared by the 8-node square and the 6-node
        // triangle; 2-3, shared by the 8-node and the 4-node square although
        // only one of them has a mid-side node there; 11-10, shared by the
        // 4-node square and the collapsed element in the opposite direction.
        QCOMPARE(got, expected);
    }

    // Held to the definition, side by side: a side is boundary when no other
    // side joins its two corners. Random triangles and quadrilaterals
    // (collapsed ones too) on few nodes, so that sides are shared, some by
    // more than two elements and many at one node; last, a fan of 40
    // triangles round node 0.
    void boundaryAsItsDefinition()
    {
        std::mt19937 rng(5);
        for (int round = 0; round < 60; ++round) {
            const bool fan = round == 59;
            const int nodeCount = fan ? 41 : 4 + int(rng() % 10);
            std::vector<inspecttest::NodeSpec> nodes;
            for (int n = 0; n < nodeCount; ++n)
                nodes.push_back({double(n), double(n * n % 7)});
            std::vector<std::vector<std::int32_t>> elements;
            for (int e = 0; e < (fan ? 40 : 1 + int(rng() % 30)); ++e) {
                if (fan) {
                    elements.push_back({0, e + 1, (e + 1) % 40 + 1});
                    continue;
                }
                std::vector<std::int32_t> element(3 + rng() % 2);
                for (std::int32_t& node : element)
                    node = std::int32_t(rng() % std::uint32_t(nodeCount));
                elements.push_back(element);
            }
            const Mesh mesh = meshOf(nodes, elements);

            using Side = std::pair<int, int>; // element, side
            auto corners = [&](Side side) {
                const std::vector<std::int32_t>& element = elements[std::size_t(side.first)];
                const std::int32_t a = element[std::size_t(side.second)];
                const std::int32_t b = element[(std::size_t(side.second) + 1) % element.size()];
                return std::pair<std::int32_t, std::int32_t>(std::min(a, b), std::max(a, b));
            };
            std::vector<Side> all, expected;
            for (int e = 0; e < int(elements.size()); ++e)
                for (int s = 0; s < int(elements[std::size_t(e)].size()); ++s)
                    if (corners({e, s}).first != corners({e, s}).second)
                        all.push_back({e, s});
            for (const Side& side : all)
                if (std::count_if(all.begin(), all.end(), [&](Side other) { return corners(other) == corners(side); })
                    == 1)
                    expected.push_back(side);
            std::vector<Side> got;
            for (const BoundaryEdge& edge : boundaryEdges(mesh))
                got.push_back({edge.element, edge.side});
            QCOMPARE(got, expected);
        }
    }

    // One decision for the whole view from the median element on view: a
    // fine part (three 1 x 1 elements, one 1 x 6) and a coarse part (two 10 x 10).
    void readableMesh_data()
    {
        QTest::addColumn<double>("pixelsPerUnit");
        QTest::addColumn<Box>("view");
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<double>("typical");
        const Box all{};
        QTest::newRow("the fine part decides") << 1.0 << all << false << 1.0;
        QTest::newRow("zoomed in to 4 pixels") << 4.0 << all << true << 4.0;
        QTest::newRow("just under 4 pixels") << 3.9 << all << false << 3.9;
        QTest::newRow("only the coarse part on view") << 1.0 << Box{95, -5, 200, 50} << true << 10.0;
        QTest::newRow("a view touching one fine element") << 1.0 << Box{-50, -50, 0, 0} << false << 1.0;
        QTest::newRow("a view that meets no element: all count") << 1.0 << Box{500, 500, 600, 600} << false << 1.0;
    }
    void readableMesh()
    {
        QFETCH(double, pixelsPerUnit);
        QFETCH(Box, view);
        QFETCH(bool, outlined);
        QFETCH(double, typical);
        const std::vector<Box> boxes = {{0, 0, 1, 1},     {1, 0, 2, 1},       {2, 0, 3, 1},     Box{},
                                        {3, 0, 4, 6},     {100, 0, 110, 10}, {110, 0, 120, 10}};
        // y grows downwards on a device: the scale's sign does not matter.
        const MeshVisibility visibility = inspect::readableMesh(boxes, pixelsPerUnit, -pixelsPerUnit, view);
        QCOMPARE(visibility.outlined, outlined);
        QCOMPARE(visibility.hidden(), !outlined);
        QCOMPARE(visibility.typicalPixels, typical);
    }
    void readableMeshWithoutElements()
    {
        const MeshVisibility visibility = inspect::readableMesh({}, 1.0, 1.0);
        QVERIFY(visibility.outlined);
    }

    void labelCases_data()
    {
        QTest::addColumn<std::vector<LabelRect>>("rects");
        QTest::addColumn<std::vector<char>>("kept");
        const LabelRect a{0, 0, 10, 4};
        QTest::newRow("the first label is kept") << std::vector<LabelRect>{a} << std::vector<char>{1};
        QTest::newRow("an overlapping later label is dropped")
            << std::vector<LabelRect>{a, {9, 3, 19, 7}} << std::vector<char>{1, 0};
        QTest::newRow("touching labels are both kept")
            << std::vector<LabelRect>{a, {10, 0, 20, 4}, {0, 4, 10, 8}, {10, 4, 20, 8}}
            << std::vector<char>{1, 1, 1, 1};
        QTest::newRow("a dropped label does not block")
            << std::vector<LabelRect>{a, {8, 0, 18, 4}, {16, 0, 26, 4}} << std::vector<char>{1, 0, 1};
        QTest::newRow("a label inside a larger one is dropped")
            << std::vector<LabelRect>{{0, 0, 100, 100}, {40, 40, 45, 42}} << std::vector<char>{1, 0};
        QTest::newRow("a large label over kept small ones is dropped")
            << std::vector<LabelRect>{{40, 40, 45, 42}, {0, 0, 100, 100}, {200, 0, 201, 1}}
            << std::vector<char>{1, 0, 1};
        QTest::newRow("reversed and non-finite rectangles are not kept")
            << std::vector<LabelRect>{{5, 0, 0, 4}, {0, 4, 5, 0}, {NAN, 0, 5, 5}, {0, 0, INFINITY, 5}, a}
            << std::vector<char>{0, 0, 0, 0, 1};
        QTest::newRow("no labels") << std::vector<LabelRect>{} << std::vector<char>{};
    }
    void labelCases()
    {
        QFETCH(std::vector<LabelRect>, rects);
        QFETCH(std::vector<char>, kept);
        QCOMPARE(declutterLabels(rects), kept);
    }

    // Many labels of mixed sizes crowded on a plot, as node numbers of a
    // dense mesh are: the kept ones are pairwise disjoint, and every dropped
    // one overlaps a label kept before it (nothing is dropped needlessly).
    void crowdedLabels()
    {
        std::mt19937 random(21);
        std::uniform_real_distribution<double> x(0.0, 960.0), y(0.0, 640.0);
        std::uniform_int_distribution<int> digits(1, 6);
        std::vector<LabelRect> rects;
        for (int i = 0; i < 3000; ++i) {
            const double left = x(random), top = y(random);
            rects.push_back(LabelRect{left, top, left + 7.0 * digits(random), top + 12.0});
        }
        rects.push_back(LabelRect{100, 100, 700, 500}); // one very large label among them

        const std::vector<char> kept = declutterLabels(rects);
        auto overlap = [](const LabelRect& a, const LabelRect& b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        int keptCount = 0;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            bool blocked = false;
            for (std::size_t j = 0; j < i; ++j) {
                if (kept[j] && overlap(rects[i], rects[j])) {
                    blocked = true;
                    break;
                }
            }
            QVERIFY2(bool(kept[i]) == !blocked, qPrintable(QString("label %1").arg(i)));
            keptCount += kept[i];
        }
        QVERIFY(keptCount > 200 && keptCount < 3000);
    }

    // Pinned labels beside their point, at the preferred corner when it is
    // free and inside the frame (200 x 100), else at the next: boxes 40 x 10
    // with their near corner 5 pixels from the point along both axes.
    void pinnedLabelCorners_data()
    {
        QTest::addColumn<std::vector<PinnedLabel>>("labels");
        QTest::addColumn<std::vector<LabelRect>>("obstacles");
        QTest::addColumn<std::vector<LabelRect>>("placed");
        auto at = [](double x, double y, LabelCorner preferred = LabelCorner::RightBelow) {
            return PinnedLabel{Point{x, y}, 40.0, 10.0, 5.0, preferred};
        };
        QTest::newRow("the preferred corner") << std::vector<PinnedLabel>{at(50, 50)} << std::vector<LabelRect>{}
                                              << std::vector<LabelRect>{{55, 55, 95, 65}};
        QTest::newRow("preferred above") << std::vector<PinnedLabel>{at(50, 50, LabelCorner::RightAbove)}
                                         << std::vector<LabelRect>{} << std::vector<LabelRect>{{55, 35, 95, 45}};
        QTest::newRow("at the right edge: on the left") << std::vector<PinnedLabel>{at(190, 50)}
                                                        << std::vector<LabelRect>{}
                                                        << std::vector<LabelRect>{{145, 55, 185, 65}};
        QTest::newRow("at the bottom edge: above") << std::vector<PinnedLabel>{at(50, 95)} << std::vector<LabelRect>{}
                                                   << std::vector<LabelRect>{{55, 80, 95, 90}};
        QTest::newRow("at the top edge, preferred above: below")
            << std::vector<PinnedLabel>{at(50, 3, LabelCorner::RightAbove)} << std::vector<LabelRect>{}
            << std::vector<LabelRect>{{55, 8, 95, 18}};
        QTest::newRow("in the top right corner: below on the left")
            << std::vector<PinnedLabel>{at(195, 3, LabelCorner::RightAbove)} << std::vector<LabelRect>{}
            << std::vector<LabelRect>{{150, 8, 190, 18}};
        QTest::newRow("two at one point") << std::vector<PinnedLabel>{at(50, 50), at(50, 50)}
                                          << std::vector<LabelRect>{}
                                          << std::vector<LabelRect>{{55, 55, 95, 65}, {55, 35, 95, 45}};
        QTest::newRow("neighbours: the second goes where the first is not")
            << std::vector<PinnedLabel>{at(50, 50, LabelCorner::RightAbove), at(60, 50, LabelCorner::RightAbove)}
            << std::vector<LabelRect>{} << std::vector<LabelRect>{{55, 35, 95, 45}, {65, 55, 105, 65}};
        QTest::newRow("a marker on the preferred corner")
            << std::vector<PinnedLabel>{at(50, 50)} << std::vector<LabelRect>{{70, 58, 80, 68}}
            << std::vector<LabelRect>{{55, 35, 95, 45}};
    }
    void pinnedLabelCorners()
    {
        QFETCH(std::vector<PinnedLabel>, labels);
        QFETCH(std::vector<LabelRect>, obstacles);
        QFETCH(std::vector<LabelRect>, placed);
        const LabelLayout layout = placeLabels(labels, {}, LabelRect{0, 0, 200, 100}, obstacles);
        QCOMPARE(layout.pinned.size(), placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const LabelRect& r = layout.pinned[i].rect;
            QVERIFY2(r.left == placed[i].left && r.top == placed[i].top && r.right == placed[i].right
                         && r.bottom == placed[i].bottom,
                     qPrintable(QStringLiteral("label %1 at %2,%3").arg(i).arg(r.left).arg(r.top)));
            QVERIFY(!layout.pinned[i].leader);
        }
    }

    // With its four corners taken, a label moves out to the nearest free
    // place and gets a leader line; numbers under a pinned label, a marker or
    // the frame's edge are dropped; a point beyond the frame has no label.
    void movedLabelsAndNumbers()
    {
        const LabelRect frame{0, 0, 200, 100};
        const PinnedLabel label{Point{100, 50}, 40.0, 10.0, 5.0, LabelCorner::RightBelow};
        const std::vector<LabelRect> markers = {{95, 45, 105, 55}, {45, 25, 155, 44}, {45, 56, 155, 75}};
        const std::vector<LabelRect> numbers = {
            {10, 10, 20, 18},   // free: drawn
            {12, 12, 22, 20},   // over the one before: dropped
            {96, 40, 104, 48},  // over a marker: dropped
            {195, 90, 205, 98}, // past the frame's edge: dropped
        };
        const LabelLayout layout = placeLabels({label}, numbers, frame, markers);
        const LabelRect& r = layout.pinned[0].rect;
        QVERIFY(layout.pinned[0].leader);
        QVERIFY(r.left >= 0 && r.top >= 0 && r.right <= 200 && r.bottom <= 100);
        for (const LabelRect& m : markers)
            QVERIFY(!overlaps(r, m, 2.0));
        const Point end = leaderEnd(r, label.anchor);
        QVERIFY(end.x >= r.left && end.x <= r.right && end.y >= r.top && end.y <= r.bottom);
        QCOMPARE(layout.numbers, (std::vector<char>{1, 0, 0, 0}));

        // A number where the label went is dropped for it.
        const LabelLayout again = placeLabels({label}, {r}, frame, markers);
        QCOMPARE(again.numbers, std::vector<char>{0});

        // A point beyond the frame (a probe out of a zoomed view) is not
        // labelled, and blocks no number.
        const PinnedLabel outside{Point{-30, 50}, 40.0, 10.0, 5.0, LabelCorner::RightBelow};
        const LabelLayout beyond = placeLabels({outside, label}, {{0, 40, 40, 60}}, frame, {});
        QVERIFY(!beyond.pinned[0].drawn && beyond.pinned[1].drawn);
        QCOMPARE(beyond.numbers, std::vector<char>{1});
    }

    // Many probes' and extremes' boxes crowded on a picture with numbers
    // among them: every pinned box inside the picture, clear of the others
    // and of the markers, beside its point unless it has a leader line; the
    // numbers drawn clear of everything and inside.
    void crowdedPinnedLabels()
    {
        std::mt19937 random(7);
        const LabelRect frame{0, 0, 810, 612};
        std::uniform_real_distribution<double> x(0.0, 810.0), y(0.0, 612.0);
        std::vector<PinnedLabel> labels;
        std::vector<LabelRect> markers;
        for (int i = 0; i < 14; ++i) {
            const bool probe = i % 2 == 0;
            const Point at{x(random), y(random)};
            labels.push_back(PinnedLabel{at, probe ? 140.0 : 126.0, probe ? 126.0 : 14.0, probe ? 11.0 : 9.0,
                                         probe ? LabelCorner::RightBelow : LabelCorner::RightAbove});
            const double reach = probe ? 8.0 : 6.0;
            markers.push_back(LabelRect{at.x - reach, at.y - reach, at.x + reach + 1, at.y + reach + 1});
        }
        std::vector<LabelRect> numbers;
        for (int i = 0; i < 2000; ++i) {
            const double left = x(random), top = y(random);
            numbers.push_back(LabelRect{left, top, left + 27, top + 14});
        }
        const LabelLayout layout = placeLabels(labels, numbers, frame, markers);
        auto within = [&frame](const LabelRect& r) {
            return r.left >= frame.left && r.top >= frame.top && r.right <= frame.right && r.bottom <= frame.bottom;
        };
        int moved = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const LabelRect& r = layout.pinned[i].rect;
            QVERIFY2(within(r), qPrintable(QString::number(i)));
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY2(!overlaps(r, layout.pinned[j].rect, 2.0), qPrintable(QStringLiteral("%1, %2").arg(i).arg(j)));
            for (const LabelRect& m : markers)
                QVERIFY(!overlaps(r, m, 2.0));
            const Point end = leaderEnd(r, labels[i].anchor);
            const double away = std::hypot(end.x - labels[i].anchor.x, end.y - labels[i].anchor.y);
            QCOMPARE(layout.pinned[i].leader, away > 2.0 * labels[i].offset);
            moved += layout.pinned[i].leader;
        }
        QVERIFY(moved > 0 && moved < int(labels.size()));
        int drawn = 0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (!layout.numbers[i])
                continue;
            ++drawn;
            QVERIFY(within(numbers[i]));
            for (const LabelPlace& place : layout.pinned)
                QVERIFY(!overlaps(numbers[i], place.rect, 0.0));
            for (const LabelRect& m : markers)
                QVERIFY(!overlaps(numbers[i], m, 0.0));
        }
        QVERIFY(drawn > 100);
    }

    // A picture with no free room left: each label still lies inside it, at
    // the place that overlaps least; one larger than the picture starts at
    // its top-left corner.
    void noRoomLeft()
    {
        const LabelRect frame{0, 0, 100, 40};
        const PinnedLabel big{Point{50, 20}, 90.0, 30.0, 5.0, LabelCorner::RightBelow};
        const LabelLayout layout = placeLabels({big, big}, {}, frame, {});
        for (const LabelPlace& place : layout.pinned)
            QVERIFY(place.rect.left >= 0 && place.rect.top >= 0 && place.rect.right <= 100 && place.rect.bottom <= 40);
        const PinnedLabel huge{Point{50, 20}, 300.0, 30.0, 5.0, LabelCorner::LeftAbove};
        const LabelRect r = placeLabels({huge}, {}, frame, {}).pinned[0].rect;
        QCOMPARE(r.left, 0.0);
        QVERIFY(r.top >= 0 && r.bottom <= 40);
    }
};

INSPECT_TEST_CLASS(ReadabilityTest);
#include "ReadabilityTest.moc"
