/*
 * Checks vistram::parseBatchCommand and vistram::findComponent by calling them directly, without
 * starting the program. Each data-driven slot pairs a _data function, which QtTest runs first to
 * add named rows, with a slot that fetches one row at a time. Command lines without --export give
 * Action::Window. An export fills a BatchCommand with its output, input, component, factor, flags
 * and size. Help and version take precedence over the rest of the line, and usage errors come back
 * as a one-line message. findComponent answers with an optional index: -1 for none, empty when
 * nothing matches.
 */
#include "ExportCommandTest.h"

#include "BatchCommand.h"

#include <QTest>

using vistram::BatchCommand;
using Action = BatchCommand::Action;

void ExportCommandTest::windowCommandLinesStayTheViewers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("files") << QStringList{"a.con", "b.con"};
    QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "a.con"};
    // Once -- is given, the words after it are file names, so --export and -h there start neither
    // an export nor help; --exported is not read as --export.
    QTest::newRow("after --, options are file names") << QStringList{"--", "--export", "x.png", "-h"};
    QTest::newRow("an option of another name") << QStringList{"--exported", "a.con"};
}

void ExportCommandTest::windowCommandLinesStayTheViewers()
{
    QFETCH(QStringList, arguments);
    QCOMPARE(vistram::parseBatchCommand(arguments).action, Action::Window);
}

void ExportCommandTest::exportRequests()
{
    // With only an output and an input every other field keeps its default: no component, no
    // factor, all flags off, 960 x 640 and a caption.
    const BatchCommand plain = vistram::parseBatchCommand({"--export", "out.png", "finite.con"});
    QCOMPARE(plain.action, Action::Export);
    QCOMPARE(plain.output, QString("out.png"));
    QCOMPARE(plain.input, QString("finite.con"));
    QVERIFY(plain.component.isEmpty());
    QVERIFY(!plain.undeformed && !plain.factor && !plain.noMesh && !plain.nodeNumbers && !plain.elementNumbers);
    QCOMPARE(plain.size, QSize(960, 640));
    QVERIFY(plain.caption);

    // Options may come before --export and take their value after = or as the next word; the size
    // may be written with an upper-case X, and 2.5e3 reads as 2500. value_or(-1.0) makes an empty
    // factor fail the comparison.
    const BatchCommand full = vistram::parseBatchCommand({"finite.con", "--export=plot.svg", "--component", "SIGYY",
                                                          "--factor", "2.5e3", "--node-numbers",
                                                          "--element-numbers", "--size=1200X400"});
    QCOMPARE(full.action, Action::Export);
    QCOMPARE(full.output, QString("plot.svg"));
    QCOMPARE(full.input, QString("finite.con"));
    QCOMPARE(full.component, QString("SIGYY"));
    QCOMPARE(full.factor.value_or(-1.0), 2500.0);
    QVERIFY(full.nodeNumbers && full.elementNumbers && !full.noMesh && !full.undeformed);
    QCOMPARE(full.size, QSize(1200, 400));

    const BatchCommand bare = vistram::parseBatchCommand({"--export", "p.pdf", "a.con", "--undeformed", "--no-mesh",
                                                          "--size", "151x1", "--no-caption"});
    QCOMPARE(bare.action, Action::Export);
    QVERIFY(bare.undeformed && bare.noMesh && !bare.caption);
    // 151 x 1 is accepted, while the usage rows refuse 150 x 100 and 400 x 0: 151 is the least
    // width taken and a height of 1 is enough.
    QCOMPARE(bare.size, QSize(151, 1));
}

void ExportCommandTest::helpAndVersionWin()
{
    QCOMPARE(vistram::parseBatchCommand({"-h"}).action, Action::Help);
    QCOMPARE(vistram::parseBatchCommand({"--help"}).action, Action::Help);
    // --help after a complete export line still gives Help, and --version with a file still gives
    // Version.
    QCOMPARE(vistram::parseBatchCommand({"--export", "x.png", "a.con", "--help"}).action, Action::Help);
    QCOMPARE(vistram::parseBatchCommand({"-V"}).action, Action::Version);
    QCOMPARE(vistram::parseBatchCommand({"--version", "a.con"}).action, Action::Version);
    QVERIFY(vistram::helpText().contains("--export OUT"));
}

void ExportCommandTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Each row adds one option to this valid export line, so that the option alone makes the
    // error; reason is a part the message must contain.
    const QStringList base{"--export", "x.png", "a.con"};
    QTest::newRow("no file") << QStringList{"--export", "x.png"} << "needs a contour data file";
    QTest::newRow("two files") << QStringList{"--export", "x.png", "a.con", "b.con"} << "one contour data file";
    QTest::newRow("no picture name") << QStringList{"--export=", "a.con"} << "name of the picture file";
    QTest::newRow("two pictures") << QStringList{"--export", "x.png", "--export", "y.png", "a.con"}
                                  << "more than once";
    QTest::newRow("option without --export") << QStringList{"--component", "SIGXX", "a.con"}
                                             << "--component belongs to --export";
    QTest::newRow("unknown option") << base + QStringList{"--colour"} << "Unknown option 'colour'";
    QTest::newRow("value missing") << base + QStringList{"--size"} << "Missing value after '--size'";
    QTest::newRow("flag with a value") << base + QStringList{"--no-mesh=1"} << "no-mesh";
    QTest::newRow("empty component") << base + QStringList{"--component="} << "--component needs";
    // The factor must be a finite number of at least 0: big, -1, 2e30, inf and nan are all refused
    // with the same message.
    QTest::newRow("factor not a number") << base + QStringList{"--factor", "big"} << "--factor needs a number";
    QTest::newRow("factor negative") << base + QStringList{"--factor", "-1"} << "--factor needs a number";
    QTest::newRow("factor beyond 1e30") << base + QStringList{"--factor", "2e30"} << "--factor needs a number";
    QTest::newRow("factor infinite") << base + QStringList{"--factor", "inf"} << "--factor needs a number";
    QTest::newRow("factor not a number (nan)") << base + QStringList{"--factor", "nan"} << "--factor needs a number";
    QTest::newRow("factor and undeformed") << base + QStringList{"--factor", "3", "--undeformed"} << "--undeformed";
    QTest::newRow("numbers without mesh") << base + QStringList{"--no-mesh", "--element-numbers"} << "--no-mesh";
    QTest::newRow("size no legend room") << base + QStringList{"--size", "150x100"} << "--size needs";
    QTest::newRow("size too wide") << base + QStringList{"--size", "10001x100"} << "--size needs";
    QTest::newRow("size too high") << base + QStringList{"--size", "400x10001"} << "--size needs";
    QTest::newRow("size zero height") << base + QStringList{"--size", "400x0"} << "--size needs";
    QTest::newRow("size one number") << base + QStringList{"--size", "400"} << "--size needs";
    QTest::newRow("size negative") << base + QStringList{"--size", "-400x300"} << "--size needs";
    // An eleven-digit width is refused like any other size out of range.
    QTest::newRow("size huge digits") << base + QStringList{"--size", "99999999999x300"} << "--size needs";
}

void ExportCommandTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const BatchCommand command = vistram::parseBatchCommand(arguments);
    QCOMPARE(command.action, Action::UsageError);
    QVERIFY2(command.error.contains(reason), qPrintable(command.error));
    // The error is a single line, with no newline in it.
    QVERIFY(!command.error.contains('\n'));
}

void ExportCommandTest::findComponent_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    // An empty optional is mapped to -2 by value_or in findComponent below.
    QTest::addColumn<int>("expected"); // -2: not found
    const QStringList stresses{"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1"};
    QTest::newRow("name") << stresses << "SIGYY" << 1;
    // A name matches in any case, and a number counts from 1 (5 gives 4; 0 and 6 give nothing). An
    // exact name takes precedence over a number or over none. A name that matches two components
    // when case is ignored finds nothing (sx among Sx and SX), but the exact SX gives 1.
    QTest::newRow("name in another case") << stresses << "sigxy" << 3;
    QTest::newRow("number") << stresses << "5" << 4;
    QTest::newRow("number 1 is the first") << stresses << "1" << 0;
    QTest::newRow("number 0") << stresses << "0" << -2;
    QTest::newRow("number past the last") << stresses << "6" << -2;
    QTest::newRow("none") << stresses << "none" << -1;
    QTest::newRow("NONE") << stresses << "NONE" << -1;
    QTest::newRow("unknown name") << stresses << "SIGMA" << -2;
    QTest::newRow("a name that is a number wins") << QStringList{"B", "1"} << "1" << 1;
    QTest::newRow("a component named none wins") << QStringList{"A", "none"} << "none" << 1;
    QTest::newRow("two names alike but for case") << QStringList{"Sx", "SX"} << "sx" << -2;
    QTest::newRow("exact case among them") << QStringList{"Sx", "SX"} << "SX" << 1;
    QTest::newRow("mesh-only file") << QStringList{"DUM"} << "DUM" << 0;
    QTest::newRow("no components") << QStringList{} << "1" << -2;
}

void ExportCommandTest::findComponent()
{
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(int, expected);
    QCOMPARE(vistram::findComponent(wanted, names).value_or(-2), expected);
}
