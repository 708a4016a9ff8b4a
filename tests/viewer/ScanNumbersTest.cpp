// Numbers in contour files are scanned as the C conversions "%lf" and "%d"
// scan them in the C locale: every case holds scan::scanDouble to strtod and
// scan::scanInt to strtol (with the int range), on what they accept, where
// they stop and the value they give.

#include "ViewerTestMain.h"

#include "CLocale.h"
#include "ScanNumbers.h"

#include <QTest>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Empty when scanDouble agrees with strtod on text; else what differs.
QString doubleDisagreement(const char* text)
{
    char* cEnd = nullptr;
    const double expected = strtod_l(text, &cEnd, cLocale());
    const bool cScanned = cEnd != text;
    const char* p = text;
    double value = 0.0;
    const bool scanned = scan::scanDouble(p, value);
    const auto describe = [&](bool ok, double v, const char* end) {
        return ok ? QString("%1 after %2 characters").arg(v, 0, 'g', 17).arg(end - text) : QString("no number");
    };
    const bool same = scanned == cScanned
                      && (!scanned || (p == cEnd && (std::memcmp(&value, &expected, sizeof value) == 0
                                                     || (std::isnan(value) && std::isnan(expected)))));
    if (same)
        return QString();
    return QString("\"%1\": %2, the C conversion: %3")
        .arg(text, describe(scanned, value, p), describe(cScanned, expected, cEnd));
}

} // namespace

class ScanNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void doublesAsTheCConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char* text :
             {"1", "-1", "+1", " \t\r\n\v\f2.5", ".5", "-.5", "5.", "1e5", "1E+005", "-1.2345e-003", " 2.1000e+005",
              "1e", "1e+", "1.5e-x", "0x1p3", "0X1.8P1", "-0x10", "0x", "inf", "-Infinity", "nan", "NAN(123)",
              "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308", "0.1000000000000000055511151231257827",
              "123456789012345678901234567890", "1,5", "1.5.5", "2,5e3", ".", "-", "+-1", "-+1", "--1", "", "   ",
              "abc", "0", "-0", "00012", "1_000", "9007199254740993", "1.7976931348623157e308",
              "1.7976931348623159e308",
              // where the short exact path of the solver's numbers ends
              "-0.0000e+000", "1e22", "1e23", "-9.9999e+026", "1.2345e-018", "1.2345e-019", "1234567890123456",
              "9007199254740992", "9007199254740993e-5", "9999999999999999999", "0.0000000000000000001",
              "0.000000000000000000001234", "12345.678901234567e-3", "1e0009", "0e99999", "7.5E-1x",
              "3.0000e+0000001"})
            QTest::newRow(text) << QByteArray(text);
    }

    void doublesAsTheCConversion()
    {
        QFETCH(QByteArray, text);
        const QString disagreement = doubleDisagreement(text.constData());
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    }

    // As the solver prints them (four decimals, three exponent digits) and
    // as the writer does (the shortest form that reads back), and with many
    // digits, over the whole range of double and, twice as often, over the
    // magnitudes results have (10^-30 to 10^30).
    void printedDoublesAsTheCConversion()
    {
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
        std::uniform_int_distribution<int> exponent(-30, 30);
        char text[64];
        for (int i = 0; i < 90000; ++i) {
            double v = 0.0;
            if ((i / 3) % 3 != 0) {
                v = mantissa(rng) * std::pow(10.0, exponent(rng));
            } else {
                do {
                    const std::uint64_t bits = rng();
                    std::memcpy(&v, &bits, sizeof v);
                } while (!std::isfinite(v));
            }
            switch (i % 3) {
            case 0:
                std::snprintf(text, sizeof text, "%12.4e", v);
                break;
            case 1:
                *std::to_chars(text, text + sizeof text - 1, v).ptr = '\0';
                break;
            default:
                std::snprintf(text, sizeof text, "%.25g", v);
                break;
            }
            const QString disagreement = doubleDisagreement(text);
            if (!disagreement.isEmpty())
                QFAIL(qPrintable(disagreement));
        }
    }

    void intsAsTheCConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char* text : {"0", "-0", "+7", " \t12x", "2147483647", "-2147483648", "2147483648", "-2147483649",
                                 "99999999999999999999", "+-1", "", "-", "0x10", "  -12  ", "3.5", "007"})
            QTest::newRow(text) << QByteArray(text);
    }

    void intsAsTheCConversion()
    {
        QFETCH(QByteArray, text);
        char* cEnd = nullptr;
        errno = 0;
        const long expected = strtol_l(text.constData(), &cEnd, 10, cLocale());
        const bool cScanned = cEnd != text.constData() && errno != ERANGE && expected >= INT_MIN && expected <= INT_MAX;
        const char* p = text.constData();
        int value = 0;
        QCOMPARE(scan::scanInt(p, value), cScanned);
        if (cScanned) {
            QCOMPARE(value, int(expected));
            QCOMPARE(p, static_cast<const char*>(cEnd));
        } else {
            QCOMPARE(p, text.constData());
        }
    }
};

VIEWER_TEST_CLASS(ScanNumbersTest);
#include "ScanNumbersTest.moc"
