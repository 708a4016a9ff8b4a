// Derived components (which a file offers, and their values per element-node
// row) and the extremes of a component.

#include "InspectTestMain.h"
#include "MeshFixtures.h"

#include "DerivedComponents.h"
#include "Extremes.h"

#include <QTest>

#include <cmath>

using namespace inspect;
using inspecttest::meshOf;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

const std::vector<std::string> kSolverNames = {"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"};

// A 4-node and a 3-node element sharing the nodes 1 and 2, listed in an order
// that is not the node order, with node displacements (ux, uy).
Mesh twoElements()
{
    return meshOf({{0, 0, 3.0, 4.0}, {1, 0, -1.0, 0.0}, {1, 1, 0.0, -2.0}, {0, 1, 6.0, 8.0}, {2, 0.5, 0.5, 0.0}},
                  {{3, 0, 1, 2}, {1, 4, 2}});
}

} // namespace

class ComponentsTest : public QObject {
    Q_OBJECT

private slots:
    void offeredComponents_data()
    {
        QTest::addColumn<std::vector<std::string>>("fileNames");
        QTest::addColumn<std::vector<std::string>>("offered");
        QTest::newRow("the solver's file") << kSolverNames
                                           << std::vector<std::string>{"SIGVM", "UX", "UY", "UMAG", "SIG3"};
        QTest::newRow("stresses in another order")
            << std::vector<std::string>{"SIGXY", "SIGZZ", "SIGYY", "SIGXX"}
            << std::vector<std::string>{"SIGVM", "UX", "UY", "UMAG", "SIG1", "SIG3"};
        QTest::newRow("no SIGXY") << std::vector<std::string>{"SIGXX", "SIGYY", "SIGZZ", "SIG1"}
                                  << std::vector<std::string>{"UX", "UY", "UMAG"};
        QTest::newRow("a name with a trailing blank")
            << std::vector<std::string>{"SIGXX", "SIGYY", "SIGZZ", "SIGXY "}
            << std::vector<std::string>{"UX", "UY", "UMAG"};
        QTest::newRow("lower case") << std::vector<std::string>{"sigxx", "sigyy", "sigzz", "sigxy"}
                                    << std::vector<std::string>{"UX", "UY", "UMAG"};
        QTest::newRow("the earlier solver's single component")
            << std::vector<std::string>{"SIG1"} << std::vector<std::string>{"UX", "UY", "UMAG"};
        QTest::newRow("the file has its own UX, SIGVM and SIG3")
            << std::vector<std::string>{"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "UX", "SIGVM", "SIG3"}
            << std::vector<std::string>{"UY", "UMAG", "SIG1"};
    }
    void offeredComponents()
    {
        QFETCH(std::vector<std::string>, fileNames);
        QFETCH(std::vector<std::string>, offered);
        QCOMPARE(derivedComponentNames(fileNames), offered);

        // A component that is not offered is not computed.
        const Mesh mesh = twoElements();
        const std::vector<double> zeros(mesh.rowCount() * fileNames.size(), 0.0);
        std::vector<Field> fields;
        for (std::size_t k = 0; k < fileNames.size(); ++k)
            fields.push_back(Field{zeros.data() + k, fileNames.size()});
        std::vector<double> out;
        for (const char* name : {"SIGVM", "SIG1", "SIG3"}) {
            const bool isOffered = std::count(offered.begin(), offered.end(), name) > 0;
            QCOMPARE(computeDerivedComponent(name, mesh, fileNames, fields, out), isOffered);
            QCOMPARE(out.size(), isOffered ? mesh.rowCount() : 0);
        }
        QVERIFY(!computeDerivedComponent("SIGXX", mesh, fileNames, fields, out));
        QVERIFY(!computeDerivedComponent("TAU", mesh, fileNames, fields, out));
    }

    // Von Mises stress of each row from that row's stresses, read from the
    // solver's layout (the five components of a row side by side).
    void vonMisesValues()
    {
        const Mesh mesh = twoElements();
        QCOMPARE(mesh.rowCount(), std::size_t(7));
        // SIGXX, SIGYY, SIGZZ, SIGXY, SIG1 per row, and the von Mises stress by hand.
        const double rows[7][5] = {{100, 0, 0, 0, 100},   {0, 0, 0, 50, 50},   {100, 100, 100, 0, 100},
                                   {30, -20, 0, 10, 32},  {-80, -80, 0, 0, 0}, {0, 0, 0, 0, 0},
                                   {200, 100, 50, -40, 0}};
        const double expected[7] = {100.0, 50.0 * std::sqrt(3.0), 0.0, std::sqrt(2200.0), 80.0, 0.0,
                                    std::sqrt(0.5 * (100.0 * 100 + 50 * 50 + 150 * 150) + 3 * 1600.0)};
        std::vector<Field> fields;
        for (std::size_t k = 0; k < 5; ++k)
            fields.push_back(Field{&rows[0][0] + k, 5});
        std::vector<double> out;
        QVERIFY(computeDerivedComponent("SIGVM", mesh, kSolverNames, fields, out));
        for (std::size_t r = 0; r < 7; ++r)
            QVERIFY2(std::fabs(out[r] - expected[r]) < 1e-12 * (1.0 + expected[r]), qPrintable(QString("row %1").arg(r)));
    }

    // SIG1 and SIG3 of each row: the in-plane principal stresses, with
    // SIGZZ as the third where it is not zero.
    void principalValues()
    {
        const Mesh mesh = twoElements();
        const std::vector<std::string> names = {"SIGXY", "SIGZZ", "SIGYY", "SIGXX"};
        // SIGXY, SIGZZ, SIGYY, SIGXX per row; SIG1 and SIG3 by hand.
        const double rows[7][4] = {
            {0, 0, 0, 100},      // uniaxial tension: 100 and 0
            {40, 0, -30, 30},    // plane stress: 0 +- sqrt(30^2 + 40^2)
            {0, 0, -50, -80},    // plane stress, both compressive: -50, -80 (no 0 among them)
            {0, 60, -50, -80},   // plane strain, SIGZZ the largest: 60, -80
            {0, -90, -50, -80},  // SIGZZ the smallest: -50, -90
            {0, -60, -50, -80},  // SIGZZ between: -50, -80
            {5, 300, 20, -10},   // axisymmetric disc, hoop stress largest: 300, 5 - sqrt(225 + 25)
        };
        const double expected[7][2] = {{100, 0},    {50, -50},  {-50, -80}, {60, -80},
                                        {-50, -90}, {-50, -80}, {300, 5.0 - std::sqrt(250.0)}};
        std::vector<Field> fields;
        for (std::size_t k = 0; k < 4; ++k)
            fields.push_back(Field{&rows[0][0] + k, 4});
        std::vector<double> largest, smallest;
        QVERIFY(computeDerivedComponent("SIG1", mesh, names, fields, largest));
        QVERIFY(computeDerivedComponent("SIG3", mesh, names, fields, smallest));
        for (std::size_t r = 0; r < 7; ++r) {
            QVERIFY2(std::fabs(largest[r] - expected[r][0]) < 1e-12 * 300, qPrintable(QString("SIG1 row %1").arg(r)));
            QVERIFY2(std::fabs(smallest[r] - expected[r][1]) < 1e-12 * 300, qPrintable(QString("SIG3 row %1").arg(r)));
        }
    }

    // UX, UY, UMAG: each row takes its own node's displacement.
    void displacementValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::vector<double>>("expected");
        // Rows: element 0 nodes 3, 0, 1, 2; element 1 nodes 1, 4, 2.
        QTest::newRow("UX") << "UX" << std::vector<double>{6, 3, -1, 0, -1, 0.5, 0};
        QTest::newRow("UY") << "UY" << std::vector<double>{8, 4, 0, -2, 0, 0, -2};
        QTest::newRow("UMAG") << "UMAG" << std::vector<double>{10, 5, 1, 2, 1, 0.5, 2};
    }
    void displacementValues()
    {
        QFETCH(QString, name);
        QFETCH(std::vector<double>, expected);
        std::vector<double> out;
        QVERIFY(computeDerivedComponent(name.toStdString(), twoElements(), {"SIG1"}, {Field{nullptr, 1}}, out));
        QCOMPARE(out, expected);
    }

    // Extremes on a fixture where the extreme value stands in several rows:
    // the lowest node number wins, and of its rows the lowest element's.
    void extremes()
    {
        // Elements: 0 = nodes 3, 0, 1, 2; 1 = nodes 1, 4, 2.
        const Mesh mesh = twoElements();
        // Largest value 9 at node 2 in element 0 (row 3), at node 4 (row 5)
        // and at node 2 in element 1 (row 6): node 2 of element 0. Smallest -4
        // at node 3 (row 0) and node 1 in element 1 (row 4): node 1.
        const std::vector<double> values = {-4.0, 1.0, 2.0, 9.0, -4.0, 9.0, 9.0};
        const Extremes found = findExtremes(mesh, Field{values.data(), 1});
        QVERIFY(found.found);
        QCOMPARE(found.max.value, 9.0);
        QCOMPARE(found.max.node, 2);
        QCOMPARE(found.max.element, 0);
        QCOMPARE(found.max.localNode, 3);
        QCOMPARE(found.max.row, std::size_t(3));
        QCOMPARE(found.min.value, -4.0);
        QCOMPARE(found.min.node, 1);
        QCOMPARE(found.min.element, 1);
        QCOMPARE(found.min.localNode, 0);
        QCOMPARE(found.min.row, std::size_t(4));
        for (std::size_t row = 0; row < mesh.rowCount(); ++row)
            QCOMPARE(mesh.elementOfRow(row), std::size_t(row < 4 ? 0 : 1));

        // The same mesh with its elements the other way round: the same nodes.
        const Mesh reversed = meshOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0.5}}, {{1, 4, 2}, {3, 0, 1, 2}});
        const std::vector<double> reorderedValues = {-4.0, 9.0, 9.0, -4.0, 1.0, 2.0, 9.0};
        const Extremes again = findExtremes(reversed, Field{reorderedValues.data(), 1});
        QCOMPARE(again.max.node, 2);
        QCOMPARE(again.max.element, 0);
        QCOMPARE(again.min.node, 1);
        QCOMPARE(again.min.element, 0);

        // Rows that are not numbers are passed over; with none left nothing is found.
        const std::vector<double> gaps = {NAN, 1.0, 2.0, NAN, NAN, -3.0, NAN};
        const Extremes partial = findExtremes(mesh, Field{gaps.data(), 1});
        QCOMPARE(partial.max.value, 2.0);
        QCOMPARE(partial.min.node, 4);
        const std::vector<double> none(7, NAN);
        QVERIFY(!findExtremes(mesh, Field{none.data(), 1}).found);
    }
};

INSPECT_TEST_CLASS(ComponentsTest);
#include "ComponentsTest.moc"
