// The plot along a line in a window: the line tool draws the line by a drag
// (ends at material points), the dock charts the window's component and
// those checked, with gaps off the model, and writes its samples and its
// chart.

#include "AppFixture.h"
#include "AppTestMain.h"
#include "Command.h"
#include "ContourPane.h"
#include "LinePlotDock.h"
#include "MainWindow.h"

#include <QApplication>
#include <QChart>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using apptest::dataFile;
using apptest::TestApp;

namespace {

QPoint pixelOf(ContourPane* view, double x, double y)
{
    return view->view().deviceAt(WorldPoint{x, y}).toPoint();
}

QList<QLineSeries*> lineSeries(QChart* chart)
{
    QList<QLineSeries*> list;
    for (QAbstractSeries* s : chart->series())
        if (auto* line = qobject_cast<QLineSeries*>(s))
            list << line;
    return list;
}

} // namespace

class LinePlotTest : public QObject {
    Q_OBJECT

private slots:
    void dragDrawsTheLineAndTheDockChartsIt()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        LinePlotDock* dock = t.frame()->linePlot();
        t.frame()->runCommand(Command::Deformed); // the undeformed shape: drawn points are material ones
        view->picture();
        QVERIFY(dock->isHidden());
        QVERIFY(t.frame()->runCommand(Command::LineTool));
        QVERIFY(t.state(Command::LineTool).checked);
        QVERIFY(!dock->isHidden());

        const QPoint from = pixelOf(view, 0.5, 0.5), to = pixelOf(view, 3.5, 0.5);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(view->profileLine());
        QVERIFY(std::abs(view->profileLine()->x1() - 0.5) < 0.02 && std::abs(view->profileLine()->x2() - 3.5) < 0.02);

        // Component X is the x coordinate: the chart is the line's x.
        const LineProfile& profile = dock->profile();
        QCOMPARE(profile.sampleCount(), 200);
        for (int i = 0; i < profile.sampleCount(); ++i)
            QVERIFY(std::abs(profile.values[0][std::size_t(i)] - profile.points[std::size_t(i)].x()) < 1e-12);
        QCOMPARE(lineSeries(dock->chart()).size(), 1);

        // Escape ends the tool; the line stays with the window.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!t.state(Command::LineTool).checked);
        QVERIFY(view->profileLine());
    }

    void otherComponentsGapsAndExports()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        LinePlotDock* dock = t.frame()->linePlot();
        view->picture();
        // From off the model on the left, out again on the right.
        view->setProfileLine(QLineF(-1.0, 0.25, 5.0, 0.25));
        QVERIFY(!dock->isHidden());
        dock->setSamples(13); // every half unit: x = -1, -0.5, ..., 5
        dock->setComponentChecked(1, true);
        const LineProfile& profile = dock->profile();
        QCOMPARE(profile.components, (std::vector<int>{0, 1}));
        QVERIFY(std::isnan(profile.values[0][1]) && std::isnan(profile.values[1][11]));
        QCOMPARE(profile.values[1][2], 0.25); // Y at x = 0
        // One series per run inside the model: X and Y, one run each.
        QCOMPARE(lineSeries(dock->chart()).size(), 2);
        QCOMPARE(lineSeries(dock->chart())[1]->count(), 9);

        QTemporaryDir dir;
        QString error;
        QVERIFY2(dock->exportCsv(dir.filePath("line.csv"), error), qPrintable(error));
        QFile csv(dir.filePath("line.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readLine(), QByteArray("distance,x,y,X,Y\n"));
        QCOMPARE(csv.readLine(), QByteArray("0,-1,0.25,,\n"));
        csv.readLine();
        QCOMPARE(csv.readLine(), QByteArray("1,0,0.25,0,0.25\n"));

        QVERIFY2(dock->exportChart(dir.filePath("line.png"), error), qPrintable(error));
        QImage png(dir.filePath("line.png"));
        QCOMPARE(png.size(), QSize(800, 500));
        QVERIFY2(dock->exportChart(dir.filePath("line.svg"), error), qPrintable(error));
        QFile svg(dir.filePath("line.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly) && svg.readAll().contains("<svg"));
        QVERIFY(!dock->exportChart(dir.filePath("line.pdf"), error));
    }
};

APP_TEST_CLASS(LinePlotTest);

#include "LinePlotTest.moc"
