/*
 * Runs the built Vistram through exporttest::runVistram and checks how it refuses exports.
 * initTestCase leaves an empty .con file and folders named folder.con, taken.png and taken.vtu in
 * the temporary folder, so that reading or writing under those names fails. Every refused row must
 * exit with its status, print nothing on standard output and exactly one line on standard error,
 * and leave no out* file behind. Further slots check that a refusal leaves an earlier picture or
 * grid unchanged and that help and version print and exit with status 0.
 */
#include "ExportErrorTest.h"

#include "ExportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using exporttest::dataFile;
using exporttest::runVistram;

void ExportErrorTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The file is opened for writing only and closed when it goes out of scope, leaving zero
    // bytes.
    QFile empty(dir_.filePath("empty.con"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    QVERIFY(QDir(dir_.path()).mkdir("folder.con"));
    QVERIFY(QDir(dir_.path()).mkdir("taken.png"));
    QVERIFY(QDir(dir_.path()).mkdir("taken.vtu"));
}

void ExportErrorTest::refusedExports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Relative names such as empty.con and folder.con point to what initTestCase made in dir_;
    // strip names a data file with components X, Y, UX, UY and UMAG.
    const QString strip = dataFile("strip.con");

    QTest::newRow("missing file") << QStringList{"--export", "out.png", "missing.con"} << 1
                                  << "Vistram: missing.con: cannot read: No such file or directory";
    QTest::newRow("folder") << QStringList{"--export", "out.png", "folder.con"} << 1 << "folder.con: cannot read";
    QTest::newRow("refused file") << QStringList{"--export", "out.png", dataFile("notcontour.con")} << 1
                                  << "notcontour.con: not a contour data file";
    QTest::newRow("empty file") << QStringList{"--export", "out.png", "empty.con"} << 1
                                << "Vistram: empty.con: holds no contour data";
    // The message lists the file's own and derived components and their numbers, 1 to 5.
    QTest::newRow("unknown component") << QStringList{"--export", "out.png", strip, "--component", "SIGXX"} << 1
                                       << "unknown component \"SIGXX\"; the file has X, Y, UX, UY, UMAG (1 to 5) or none";
    QTest::newRow("component number too large") << QStringList{"--export", "out.png", strip, "--component", "6"}
                                                << 1 << "unknown component \"6\"";
    QTest::newRow("unknown extension") << QStringList{"--export", "out.jpg", strip} << 1
                                       << "Vistram: out.jpg: unknown file type \".jpg\" (use .png, .svg, .pdf or .vtu)";
    QTest::newRow("no extension") << QStringList{"--export", "out", strip} << 1
                                  << "Vistram: out: no extension to tell the file type";
    QTest::newRow("folder missing for the picture") << QStringList{"--export", "nowhere/out.png", strip} << 1
                                                    << "Vistram: nowhere/out.png: cannot write:";
    QTest::newRow("picture name is a folder") << QStringList{"--export", "taken.png", strip} << 1
                                              << "Vistram: taken.png: cannot write:";
    QTest::newRow("vtu: refused file") << QStringList{"--export", "out.vtu", dataFile("notcontour.con")} << 1
                                       << "notcontour.con: not a contour data file";
    QTest::newRow("vtu: empty file") << QStringList{"--export", "out.vtu", "empty.con"} << 1
                                     << "Vistram: empty.con: holds no contour data";
    QTest::newRow("vtu: folder missing") << QStringList{"--export", "nowhere/out.vtu", strip} << 1
                                         << "Vistram: nowhere/out.vtu: cannot write:";
    QTest::newRow("vtu: name is a folder") << QStringList{"--export", "taken.vtu", strip} << 1
                                           << "Vistram: taken.vtu: cannot write:";
    // Status 2 rows are command lines not understood. Picture options given with a .vtu output are
    // refused even when the extension is upper case.
    QTest::newRow("usage: vtu with --component") << QStringList{"--export", "out.VTU", strip, "--component", "X"} << 2
                                                 << "--component changes a picture; a .vtu file holds";
    QTest::newRow("usage: vtu with --no-caption") << QStringList{"--export", "out.vtu", strip, "--no-caption"} << 2
                                                  << "--no-caption changes a picture; a .vtu file holds";
    QTest::newRow("usage: vtu with --size") << QStringList{"--export", "out.vtu", strip, "--size", "400x300"} << 2
                                            << "--size changes a picture";
    QTest::newRow("usage: vtu with --no-mesh") << QStringList{"--export", "out.vtu", "--no-mesh", strip} << 2
                                               << "--no-mesh changes a picture";
    QTest::newRow("usage: no file") << QStringList{"--export", "out.png"} << 2 << "needs a contour data file";
    QTest::newRow("usage: unknown option") << QStringList{"--export", "out.png", strip, "--colour"} << 2
                                           << "Unknown option 'colour'";
    QTest::newRow("usage: bad size") << QStringList{"--export", "out.png", strip, "--size", "100x100"} << 2
                                     << "--size needs";
    QTest::newRow("usage: --mesh other than always") << QStringList{"--export", "out.png", strip, "--mesh", "auto"}
                                                     << 2 << "--mesh takes always, not \"auto\"";
    QTest::newRow("usage: --mesh always and --no-mesh")
        << QStringList{"--export", "out.png", strip, "--mesh", "always", "--no-mesh"} << 2
        << "--mesh always draws the outlines that --no-mesh leaves out";
    // An export option without --export is a usage error even when a file is given.
    QTest::newRow("usage: option alone") << QStringList{"--no-mesh", strip} << 2 << "--no-mesh belongs to --export";
}

void ExportErrorTest::refusedExports()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const exporttest::Run run = runVistram(arguments, dir_.path());
    QVERIFY(run.finished);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QString());
    // Exactly one line: it starts with the program's name and its only newline is the last
    // character.
    QVERIFY2(run.err.startsWith("Vistram: ") && run.err.endsWith('\n') && run.err.count('\n') == 1,
             qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Each row's output is named out..., so a file left by a failed export would show up here.
    const QStringList left = QDir(dir_.path()).entryList({"out*"}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void ExportErrorTest::refusalLeavesAnExistingPicture()
{
    const QString picture = dir_.filePath("kept.png");
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier picture");
    }
    // Z is not one of the strip's components, so the export is refused with status 1 and the
    // earlier bytes must stay.
    const exporttest::Run run =
        runVistram({"--export", "kept.png", dataFile("strip.con"), "--component", "Z"}, dir_.path());
    QCOMPARE(run.status, 1);
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("an earlier picture"));

    // A .vtu from a file that is refused leaves the earlier one too.
    const QString grid = dir_.filePath("kept.vtu");
    {
        QFile earlier(grid);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier grid");
    }
    QCOMPARE(runVistram({"--export", "kept.vtu", dataFile("notcontour.con")}, dir_.path()).status, 1);
    QFile kept(grid);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier grid"));
}

void ExportErrorTest::helpAndVersionPrintAndExit()
{
    const exporttest::Run help = runVistram({"--help"}, dir_.path());
    QCOMPARE(help.status, 0);
    QCOMPARE(help.err, QString());
    // Help goes to standard output with status 0 and names every export option as well as the exit
    // statuses.
    for (const char* option : {"--export OUT", ".vtu", "--component", "--undeformed", "--factor", "--no-mesh", "--mesh always",
                               "--node-numbers", "--element-numbers", "--size", "Exit status"})
        QVERIFY2(help.out.contains(option), option);

    const exporttest::Run version = runVistram({"-V"}, dir_.path());
    QCOMPARE(version.status, 0);
    // The whole output of -V is compared, newline included.
    QCOMPARE(version.out, QString("Vistram 1.0.0\n"));   // the version of the toolset's other programs
}
