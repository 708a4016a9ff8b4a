// Contour banding of single polygons: the band rule at the levels, the
// crossings on rising and falling edges, the order of the callbacks, and
// buffers that stop allocating once grown.

#include "ViewerTestMain.h"

#include "replaced_allocation.h"
#include "ContourBanding.h"

#include <QTest>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct Pt {
    double x, y;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

struct BandPolygon {
    int band;
    std::vector<Pt> points;
};

using Bands = std::vector<BandPolygon>;

void record(void* user, const int& count, const double* x, const double* y, const int& band)
{
    BandPolygon polygon{band, {}};
    for (int i = 0; i < count; ++i)
        polygon.points.push_back(Pt{x[i], y[i]});
    static_cast<Bands*>(user)->push_back(polygon);
}

void ignore(void*, const int&, const double*, const double*, const int&) {}

// One polygon through the vertices in list order.
Bands split(const std::vector<Pt>& vertices, const std::vector<double>& values,
            const std::vector<double>& levels, std::vector<int> order = {})
{
    if (order.empty()) {
        order.resize(vertices.size());
        std::iota(order.begin(), order.end(), 0);
    }
    std::vector<double> x, y;
    for (const Pt& p : vertices) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    Bands bands;
    ContourBander bander;
    bander.ContourPolygon(int(order.size()), order.data(), x.data(), y.data(), values.data(),
                          int(levels.size()), levels.data(), record, &bands);
    return bands;
}

std::vector<int> bandIndices(const Bands& bands)
{
    std::vector<int> k;
    for (const BandPolygon& b : bands)
        k.push_back(b.band);
    return k;
}

// Shoelace area of a band polygon.
double area(const std::vector<Pt>& p)
{
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& q = p[(i + 1) % p.size()];
        a += p[i].x * q.y - q.x * p[i].y;
    }
    return std::fabs(a) / 2.0;
}

std::vector<double> tenLevels()
{
    std::vector<double> levels;
    for (int i = 1; i <= 10; ++i)
        levels.push_back(i);
    return levels;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<double>)

class BandingTest : public QObject {
    Q_OBJECT

private slots:
    void findBand_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("band");
        // Levels 1, 2, ..., 10: the upper bounds of bands 0 ... 9.
        QTest::newRow("below the lowest level") << 0.5 << 0;
        QTest::newRow("far below the range") << -1e9 << 0;
        QTest::newRow("on the lowest level: band above") << 1.0 << 1;
        QTest::newRow("inside a middle band") << 4.5 << 4;
        QTest::newRow("on a middle level: band above") << 5.0 << 5;
        QTest::newRow("on the second highest level: top band") << 9.0 << 9;
        QTest::newRow("on the top level") << 10.0 << 9;
        QTest::newRow("above the range") << 1e9 << 9;
    }

    void findBand()
    {
        QFETCH(double, value);
        QFETCH(int, band);
        const std::vector<double> levels = tenLevels();
        QCOMPARE(FindBand(value, 10, levels.data()), band);
    }

    // A component of one value everywhere has all its levels equal to it:
    // that value is in the top band. One level makes one band.
    void findBandOnEqualOrSingleLevels()
    {
        const std::vector<double> equal(10, 3.0);
        QCOMPARE(FindBand(3.0, 10, equal.data()), 9);
        QCOMPARE(FindBand(2.0, 10, equal.data()), 0);
        const double one = 3.0;
        QCOMPARE(FindBand(-1.0, 1, &one), 0);
        QCOMPARE(FindBand(7.0, 1, &one), 0);
    }

    // Values 0, 5, 10 with levels 5 and 10: the rising edge meets level 5 at
    // the vertex of value 5 itself, which therefore goes to band 0 only.
    void triangleThroughALevelVertex()
    {
        const Pt a{0, 0}, b{2, 0}, c{0, 2};
        const Bands bands = split({a, b, c}, {0, 5, 10}, {5, 10});
        const Pt mid{0, 1}; // the closing edge from 10 back to 0 crosses 5 halfway
        QCOMPARE(bands.size(), std::size_t(2));
        QCOMPARE(bands[0].band, 0);
        QVERIFY(bands[0].points == (std::vector<Pt>{a, b, mid}));
        QCOMPARE(bands[1].band, 1);
        QVERIFY(bands[1].points == (std::vector<Pt>{b, c, mid}));
    }

    // A vertex exactly on a level between two lower neighbours: the band
    // above gets a polygon of that single vertex; the band below gets the
    // vertex from both edges.
    void singleVertexBand()
    {
        const Pt a{0, 0}, b{1, 1}, c{2, 0};
        const Bands bands = split({a, b, c}, {0, 5, 0}, {5, 10});
        QCOMPARE(bandIndices(bands), (std::vector<int>{0, 1}));
        QVERIFY(bands[0].points == (std::vector<Pt>{a, b, b, c}));
        QVERIFY(bands[1].points == (std::vector<Pt>{b}));
    }

    // One callback per band from the lowest vertex band to the highest, the
    // bands between included, in ascending order.
    void elementAcrossSeveralBands()
    {
        const Bands bands = split({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.5, 3.5, 9.5, 4}, tenLevels());
        QCOMPARE(bandIndices(bands), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    // A linear field on the unit square, value 10 x: each of the ten bands is
    // a strip of area 0.1, so the band outlines must be proper polygons.
    void bandsOfALinearFieldTileTheSquare()
    {
        const Bands bands = split({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 10, 10, 0}, tenLevels());
        QCOMPARE(bands.size(), std::size_t(10));
        for (const BandPolygon& b : bands)
            QVERIFY2(std::fabs(area(b.points) - 0.1) < 1e-12, qPrintable(QString::number(b.band)));
    }

    // Falling and rising edges over several levels within one triangle.
    void crossingsInterpolateLinearly()
    {
        const Bands bands = split({{0, 0}, {4, 0}, {0, 4}}, {0, 4, 2}, {1, 2, 3, 4});
        QCOMPARE(bandIndices(bands), (std::vector<int>{0, 1, 2, 3}));
        // Band 0: vertex (0,0), the crossing of 1 on the bottom edge, and the
        // crossing of 1 on the closing edge from value 2 down to 0.
        QVERIFY(bands[0].points == (std::vector<Pt>{{0, 0}, {1, 0}, {0, 2}}));
        // Band 3 holds only the vertex of value 4 (the top band) and the
        // crossing of 3 on either side of it.
        QVERIFY(bands[3].points == (std::vector<Pt>{{3, 0}, {4, 0}, {2, 2}}));
    }

    // Inside one band: the polygon's own vertices in walk order, mid-side
    // nodes included.
    void elementInsideOneBand()
    {
        // Eight-node square, corners first, walked corner, mid-side, corner...
        const std::vector<Pt> nodes{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}};
        const Bands bands = split(nodes, std::vector<double>(8, 4.5), tenLevels(), {0, 4, 1, 5, 2, 6, 3, 7});
        QCOMPARE(bandIndices(bands), std::vector<int>{4});
        QVERIFY(bands[0].points
                == (std::vector<Pt>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}));
    }

    // A component with one value everywhere: all levels equal it and the
    // whole polygon lies in the top band.
    void allValuesEqualGiveTheTopBand()
    {
        const Bands bands = split({{0, 0}, {1, 0}, {0, 1}}, {7, 7, 7}, std::vector<double>(10, 7.0));
        QCOMPARE(bandIndices(bands), std::vector<int>{9});
        QCOMPARE(bands[0].points.size(), std::size_t(3));
    }

    void valuesOutsideTheRangeUseTheEndBands()
    {
        QCOMPARE(bandIndices(split({{0, 0}, {1, 0}, {0, 1}}, {-5, -6, -7}, tenLevels())), std::vector<int>{0});
        QCOMPARE(bandIndices(split({{0, 0}, {1, 0}, {0, 1}}, {50, 60, 70}, tenLevels())), std::vector<int>{9});
    }

    // Once the buffers have grown to the largest polygon and level count,
    // splitting allocates nothing, whatever the polygon.
    void steadyStateAllocatesNothing()
    {
        ContourBander bander;
        const double x[8] = {0, 2, 2, 0, 1, 2, 1, 0};
        const double y[8] = {0, 0, 2, 2, 0, 1, 2, 1};
        const int walk8[8] = {0, 4, 1, 5, 2, 6, 3, 7};
        const int walk3[3] = {0, 1, 2};
        const std::vector<double> levels = tenLevels();
        double values[8] = {0, 10, 3, 7, 5, 9, 1, 6};
        bander.ContourPolygon(8, walk8, x, y, values, 10, levels.data(), ignore, nullptr);
        const int vertexCapacity = bander.vertexCapacity();

        const long before = testsupport::allocationCount();
        for (int round = 0; round < 1000; ++round) {
            values[round % 8] = (round * 37 % 110) / 10.0;
            bander.ContourPolygon(8, walk8, x, y, values, 10, levels.data(), ignore, nullptr);
            bander.ContourPolygon(3, walk3, x, y, values, 10, levels.data(), ignore, nullptr);
            bander.ContourPolygon(8, walk8, x, y, values, 4, levels.data(), ignore, nullptr);
        }
        QCOMPARE(testsupport::allocationCount() - before, 0L);
        QCOMPARE(bander.vertexCapacity(), vertexCapacity);

        // A larger polygon grows the buffers once.
        double big[12] = {};
        int order[12];
        std::iota(order, order + 12, 0);
        bander.ContourPolygon(12, order, big, big, big, 10, levels.data(), ignore, nullptr);
        QCOMPARE(bander.vertexCapacity(), 12);
    }
};

VIEWER_TEST_CLASS(BandingTest);
#include "BandingTest.moc"
