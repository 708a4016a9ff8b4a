// The texts of the value under the cursor and of a pinned probe.

#include "InspectTestMain.h"

#include "ProbeText.h"

#include <QTest>

#include <cmath>
#include <clocale>

using namespace inspect;

class ProbeTextTest : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the value format: a mantissa with four decimals, an upper-case E, a signed
    // exponent of at least two digits, no sign on negative zero, and "nan" and "-inf" for values
    // that are not finite.
    void values_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("the status bar's example") << 4.6713e6 << "4.6713E+06";
        QTest::newRow("negative, small") << -0.0012 << "-1.2000E-03";
        QTest::newRow("zero") << 0.0 << "0.0000E+00";
        QTest::newRow("negative zero") << -0.0 << "0.0000E+00";
        // 9.99996e5 is 9.99996 times 10^5, which rounds to 10.0000 at four decimals, so the
        // mantissa carries into the exponent and gives 1.0000E+06.
        QTest::newRow("rounds up into the next decade") << 9.99996e5 << "1.0000E+06";
        QTest::newRow("three exponent digits") << -2.5e-100 << "-2.5000E-100";
        QTest::newRow("one") << 1.0 << "1.0000E+00";
        QTest::newRow("not a number") << double(NAN) << "nan";
        QTest::newRow("infinite") << -double(INFINITY) << "-inf";
    }
    void values()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatProbeValue(value)), text);
    }

    void coordinates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 2.5 << 2 << "2.50";
        QTest::newRow("rounded") << 0.746 << 2 << "0.75";
        // -0.001 at two decimals rounds to zero and must print as "0.00", without a minus sign.
        QTest::newRow("a small negative rounds to zero") << -0.001 << 2 << "0.00";
        QTest::newRow("negative") << -12.3456 << 2 << "-12.35";
        QTest::newRow("large") << 123456.0 << 2 << "123456.00";
        QTest::newRow("four decimals") << 0.01234 << 4 << "0.0123";
    }
    void coordinates()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatCoordinate(value, decimals)), text);
    }

    void coordinateDecimals_data()
    {
        QTest::addColumn<double>("extent");
        QTest::addColumn<int>("decimals");
        // Extents of 1 and more, zero and NaN all expect 2 decimals; 0.5 expects 3 and 0.05
        // expects 4, and 1e-20 expects no more than 9.
        QTest::newRow("a model 5 wide") << 5.0 << 2;
        QTest::newRow("1 wide") << 1.0 << 2;
        QTest::newRow("2000 wide") << 2000.0 << 2;
        QTest::newRow("0.5 wide") << 0.5 << 3;
        QTest::newRow("0.05 wide") << 0.05 << 4;
        QTest::newRow("tiny") << 1e-20 << 9;
        QTest::newRow("no extent") << 0.0 << 2;
        QTest::newRow("not a number") << double(NAN) << 2;
    }
    void coordinateDecimals()
    {
        QFETCH(double, extent);
        QFETCH(int, decimals);
        QCOMPARE(inspect::coordinateDecimals(extent), decimals);
    }

    // The whole line, and a decimal point even where the locale uses a comma.
    void statusLine()
    {
        const std::string expected = "SIGXX = 4.6713E+06  at (2.50, 0.75)  element 12";
        QCOMPARE(QString::fromStdString(probeLine("SIGXX", 4.6713e6, Point{2.5, 0.75}, 11)),
                 QString::fromStdString(expected));
        // The locale name is copied because a later setlocale call may overwrite the string it
        // returned.
        const std::string previous = std::setlocale(LC_ALL, nullptr);
        // Where neither locale is installed, the check under a comma locale is skipped.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
            const std::string inLocale = probeLine("SIGXX", 4.6713e6, Point{2.5, 0.75}, 11);
            // The locale is restored before the comparison, since a failing QCOMPARE returns from
            // the test at once.
            std::setlocale(LC_ALL, previous.c_str());
            QCOMPARE(QString::fromStdString(inLocale), QString::fromStdString(expected));
        }
        // The element index passed is 0-based and printed 1-based, so 0 becomes "element 1" and 11
        // becomes "element 12"; the last argument asks for four decimals in the coordinates.
        QCOMPARE(QString::fromStdString(probeLine("UMAG", 0.0, Point{-0.004, 1e-3}, 0, 4)),
                 QString("UMAG = 0.0000E+00  at (-0.0040, 0.0010)  element 1"));
    }

    void probeLabel()
    {
        // Names are padded to the longest name so the "=" signs line up, and the lines are joined
        // by newlines with none after the last.
        QCOMPARE(QString::fromStdString(inspect::probeLabel({"SIGXX", "SIG1", "SIGVM", "UMAG"},
                                                            {4.6713e6, -1.5, 0.0, 2.5e-4})),
                 QString("SIGXX = 4.6713E+06\n"
                         "SIG1  = -1.5000E+00\n"
                         "SIGVM = 0.0000E+00\n"
                         "UMAG  = 2.5000E-04"));
        // Empty name and value lists give an empty text.
        QCOMPARE(QString::fromStdString(inspect::probeLabel({}, {})), QString());
    }
};

INSPECT_TEST_CLASS(ProbeTextTest);
#include "ProbeTextTest.moc"
