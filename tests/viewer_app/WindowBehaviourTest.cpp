// Window behaviour in the main window: its size and place kept from one
// start to the next, reloads of a file written anew (options and factor),
// the component dialog of one of two windows on a document, the main title, the size of restored and cascaded
// windows, the keys that cycle windows and end mouse modes, and the legend
// pane's width for large numbers.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "Command.h"
#include "ComponentDialog.h"
#include "LegendPainter.h"
#include "LegendPane.h"
#include "Document.h"
#include "FileIdentity.h"
#include "MagnifyDialog.h"
#include "ProfileSettings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

using apptest::dataFile;
using apptest::TestApp;
using apptest::whenShown;

namespace {

// Runs Component... in the active window, notes the entry it preselects
// and presses OK without changing it.
int preselectedAndOk(TestApp& t)
{
    int row = -2;
    whenShown<ComponentDialog>([&](ComponentDialog* dialog) {
        row = dialog->list()->currentRow();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    t.frame()->runCommand(Command::Component);
    return row;
}

// Opens a copy of a test file that the test may write anew (the window
// reads it again by itself), drawn once; path is the copy's.
bool openWritableCopy(TestApp& t, const QString& name, QString& path)
{
    path = t.tempPath(name);
    if (!QFile::copy(dataFile(name), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!t.app().openFile(path))
        return false;
    t.picture();
    return true;
}

bool rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sizeNear(QSize actual, QSize wanted)
{
    return std::abs(actual.width() - wanted.width()) <= wanted.width() / 10
           && std::abs(actual.height() - wanted.height()) <= wanted.height() / 10;
}

} // namespace

class WindowBehaviourTest : public QObject {
    Q_OBJECT

private slots:
    // Two windows on one document showing different components (the
    // second window drew last): each dialog offers its own window's
    // component, NONE included, and OK without a change keeps it.
    // Closing the main window keeps its size and position in the profile, in
    // the form the next start restores.
    void mainWindowGeometryIsRemembered()
    {
        QByteArray saved;
        {
            TestApp t;
            t.frame()->resize(713, 517);
            t.frame()->close();
            const std::unique_ptr<QSettings> profile = vistram::openProfile(t.profilePath());
            saved = QByteArray::fromBase64(profile->value("Settings/MainWindow").toString().toLatin1());
        }
        QMainWindow next;
        QVERIFY(next.restoreGeometry(saved));
        QCOMPARE(next.size(), QSize(713, 517));
    }

    // The next start shows the main window as the last one closed.
    void mainWindowGeometryIsRestoredAtTheNextStart()
    {
        TestApp first;
        first.frame()->setGeometry(QRect(QPoint(37, 53), QSize(713, 517)));
        const QRect closed = first.frame()->geometry();
        first.frame()->close();

        Application::Environment environment;
        environment.profilePath = first.profilePath();
        environment.singleInstance = false;
        Application next(environment);
        QVERIFY(next.start({}));
        QCOMPARE(next.mainWindow()->size(), QSize(713, 517));
        QCOMPARE(next.mainWindow()->geometry(), closed);
    }

    // A file written anew with twice the displacements: a window on the
    // automatic factor takes the new data's (for the same drawing area);
    // one whose factor the user gave in the Magnify dialog keeps it, and
    // one where he put back the automatic factor (Reset) follows the file.
    void reloadWorksOutTheAutomaticFactorAnewUnlessTheUserGaveOne()
    {
        enum class Magnify { Untouched, Given, Reset };
        for (const Magnify magnify : {Magnify::Untouched, Magnify::Given, Magnify::Reset}) {
            TestApp t;
            QString path;
            QVERIFY(openWritableCopy(t, "bent.con", path));
            ContourPane* view = t.view();
            Document* document = view->document();
            const WorldPoint lowerLeft = view->view().lowerLeft(), upperRight = view->view().upperRight();
            const double width = upperRight.x - lowerLeft.x;
            const double height = upperRight.y - lowerLeft.y;
            QCOMPARE(view->options().factor, autoFactor(document->data(), width, height));

            if (magnify != Magnify::Untouched) {
                whenShown<MagnifyDialog>([magnify](MagnifyDialog* dialog) {
                    dialog->edit()->setText(QStringLiteral("250"));
                    if (magnify == Magnify::Reset)
                        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("reset")), Qt::LeftButton);
                    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
                });
                QVERIFY(t.frame()->runCommand(Command::Deformation));
            }
            const double before = view->options().factor;
            QCOMPARE(before == 250.0, magnify == Magnify::Given);

            QSignalSpy reloaded(document, &Document::reloaded);
            QVERIFY(rewrite(path, contents(path).replace("0 -0.01", "0 -0.02").replace("0 -0.003", "0 -0.006")));
            QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
            t.picture();
            QVERIFY(view->options().factorKnown);
            const double automatic = autoFactor(document->data(), width, height);
            QVERIFY(automatic != before || magnify == Magnify::Given);
            QCOMPARE(view->options().factor, magnify == Magnify::Given ? 250.0 : automatic);
            QCOMPARE(view->options().defaultFactor, automatic);
        }
    }

    // A file written anew is read again by itself: each window keeps its
    // options; a file that no longer reads keeps the data read before and
    // the status bar says so.
    void reloadKeepsOptionsAndABrokenFileKeepsTheData()
    {
        TestApp t;
        QString path;
        QVERIFY(openWritableCopy(t, "bent.con", path));
        ContourPane* view = t.view();
        Document* document = view->document();
        QSignalSpy reloaded(document, &Document::reloaded);
        QSignalSpy failed(document, &Document::reloadFailed);
        t.frame()->runCommand(Command::Deformed);
        view->options().component = 1;
        view->options().probes.push_back(ProbePin{1.0, 0.5});
        const PlotOptions before = view->options();
        QCOMPARE(document->data().nodes[2].uy, -0.01);

        QVERIFY(rewrite(path, contents(path).replace("0 -0.01", "0 -0.02")));
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
        QCOMPARE(document->data().nodes[2].uy, -0.02);
        QCOMPARE(view->options().component, before.component);
        QCOMPARE(view->options().deformed, before.deformed);
        QCOMPARE(view->options().probes.size(), std::size_t(1));
        t.picture();

        QVERIFY(rewrite(path, "not a contour data file\n"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(document->data().nodes[2].uy, -0.02);
        QVERIFY2(t.frame()->messageText().contains("bent.con could not be read again"),
                 qPrintable(t.frame()->messageText()));
        QVERIFY(!t.picture().isNull());
    }

    // The automatic factor belongs to the data and the window's whole-model
    // view, not to its zoom: zoomed in twelve steps, and in a second window
    // tiled beside it, a byte-identical rewrite keeps every window's factor
    // and probe; changed data gets the factor that a window of the same
    // size opening it first would show.
    void reloadKeepsTheFactorOfTheSameDataWhateverTheZoom()
    {
        TestApp t;
        QString path;
        QVERIFY(openWritableCopy(t, "bent.con", path));
        ContourPane* view = t.view();
        Document* document = view->document();
        const double factor = view->options().factor;
        QVERIFY(factor > 0.0);
        view->addProbe(3.0, 0.5);
        for (int i = 0; i < 12; ++i)
            QVERIFY(t.frame()->runCommand(Command::ZoomIn));
        t.picture();
        QVERIFY(t.frame()->runCommand(Command::NewWindow));
        QVERIFY(t.frame()->runCommand(Command::Tile));
        const QList<DocumentWindow*> windows = t.frame()->windows();
        QCOMPARE(windows.size(), 2);
        for (DocumentWindow* window : windows)
            window->contourPane()->picture();

        QSignalSpy reloaded(document, &Document::reloaded);
        QVERIFY(rewrite(path, contents(path)));
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
        for (DocumentWindow* window : windows) {
            window->contourPane()->picture();
            QCOMPARE(window->contourPane()->options().factor, factor);
            QCOMPARE(window->contourPane()->options().defaultFactor, factor);
        }
        QCOMPARE(view->options().probes.size(), std::size_t(1));
        QCOMPARE(view->options().probes[0].x, 3.0);
        QCOMPARE(view->options().probes[0].y, 0.5);

        const QByteArray doubled = contents(path).replace("0 -0.01", "0 -0.02").replace("0 -0.003", "0 -0.006");
        QVERIFY(rewrite(path, doubled));
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 2, 5000);
        const QString freshPath = t.tempPath("doubled.con");
        QVERIFY(rewrite(freshPath, doubled));
        TestApp first({freshPath});
        first.picture();
        const double automatic = first.view()->options().factor;
        QVERIFY(automatic != factor);
        for (DocumentWindow* window : windows) {
            window->contourPane()->picture();
            QCOMPARE(window->contourPane()->options().factor, automatic);
        }
    }

    // A reload that fails leaves a bar over the panes of every window on
    // the document (and of one opened after), whatever the status bar shows
    // next, until the file reads again.
    void failedReloadLeavesAStaleBarUntilAGoodRead()
    {
        TestApp t;
        QString path;
        QVERIFY(openWritableCopy(t, "bent.con", path));
        Document* document = t.view()->document();
        DocumentWindow* first = t.child();
        QVERIFY(first->staleBar()->isHidden());
        QSignalSpy reloaded(document, &Document::reloaded);
        QSignalSpy failed(document, &Document::reloadFailed);
        const QByteArray good = contents(path);

        QVERIFY(rewrite(path, "not a contour data file\n"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
        QVERIFY(t.frame()->runCommand(Command::NewWindow));
        DocumentWindow* second = t.child();
        QVERIFY(second != first);
        t.frame()->setMessageText(QStringLiteral("Zoom in on the model"));
        for (DocumentWindow* window : {first, second}) {
            QVERIFY(window->staleBar()->isVisibleTo(window));
            QVERIFY2(window->staleBar()->text().startsWith("bent.con could not be read again"),
                     qPrintable(window->staleBar()->text()));
        }
        QVERIFY(first->staleBar()->text().contains("(Unexpected file format)"));

        QVERIFY(rewrite(path, good));
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 5000);
        for (DocumentWindow* window : {first, second})
            QVERIFY(window->staleBar()->isHidden());
        QVERIFY(document->staleReason().isEmpty());
    }

    void componentDialogOffersTheWindowsOwnComponent()
    {
        TestApp t({dataFile("bent.con")});
        DocumentWindow* first = t.child();
        t.frame()->runCommand(Command::NewWindow);
        DocumentWindow* second = t.child();
        for (const int component : {1, -1}) {
            second->contourPane()->options().component = component;
            t.frame()->mdiArea()->setActiveSubWindow(first);
            QCOMPARE(preselectedAndOk(t), 1);
            QCOMPARE(first->contourPane()->options().component, 0);
            t.frame()->mdiArea()->setActiveSubWindow(second);
            second->contourPane()->picture();   // the second window draws last
            QCOMPARE(preselectedAndOk(t), component + 1);
            QCOMPARE(second->contourPane()->options().component, component);
        }
    }

    void mainTitleNamesTheActiveDocument()
    {
        TestApp t({dataFile("bent.con")});
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram - [bent.con]"));
        t.child()->showNormal();
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram - bent.con"));
        t.frame()->runCommand(Command::New);
        t.frame()->runCommand(Command::Cascade);
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram - Vistra1"));
        t.frame()->runCommand(Command::NewWindow);
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram - [Vistra1:2]"));
        t.frame()->mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram"));
    }

    void restoredAndCascadedWindowsTakeTwoThirds()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->resize(1000, 750);
        QMdiArea* area = t.frame()->mdiArea();
        QTRY_VERIFY(area->viewport()->width() > 800);
        const QSize wanted = area->viewport()->size() * 2 / 3;
        t.child()->showNormal();
        QTRY_VERIFY2(sizeNear(t.child()->size(), wanted),
                     qPrintable(QString("%1 x %2").arg(t.child()->width()).arg(t.child()->height())));

        t.frame()->runCommand(Command::NewWindow);
        t.frame()->runCommand(Command::Cascade);
        const QList<DocumentWindow*> children = t.frame()->windows();
        QCOMPARE(children.size(), 2);
        for (DocumentWindow* child : children) {
            QVERIFY(!child->isMaximized());
            QTRY_VERIFY(sizeNear(child->size(), wanted));
        }
        QVERIFY(children[0]->pos() != children[1]->pos());
    }

    // Cascade moves each next window by its title bar's height and a
    // little, so that every title shows; the active window ends on top.
    void cascadeShowsEveryTitle()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->resize(1000, 750);
        t.frame()->runCommand(Command::NewWindow);
        t.frame()->runCommand(Command::New);
        QMdiSubWindow* active = t.frame()->mdiArea()->activeSubWindow();
        QVERIFY(t.frame()->runCommand(Command::Cascade));
        QList<DocumentWindow*> children = t.frame()->windows();
        QCOMPARE(children.size(), 3);
        std::sort(children.begin(), children.end(),
                  [](DocumentWindow* a, DocumentWindow* b) { return a->y() < b->y(); });
        const int title = children[0]->widget()->geometry().top();
        QVERIFY(title >= 10);
        for (int i = 1; i < children.size(); ++i) {
            QVERIFY2(children[i]->y() - children[i - 1]->y() > title,
                     qPrintable(QString("%1 after %2, title %3").arg(children[i]->y()).arg(children[i - 1]->y()).arg(title)));
            QVERIFY(children[i]->x() - children[i - 1]->x() > title);
        }
        QCOMPARE(static_cast<QMdiSubWindow*>(children.last()), active);
        QCOMPARE(t.frame()->mdiArea()->activeSubWindow(), active);
    }

    // Two files of one name from different folders show those folders in
    // their titles, as far as they tell them apart; alone again, a file
    // shows its name.
    void filesOfOneNameShowTheirFolders()
    {
        const struct {
            QStringList paths, names;
        } cases[] = {
            {{"/x/a/run/f.con", "/x/b/run/f.con", "/x/c/g.con"}, {"a/run/f.con", "b/run/f.con", "g.con"}},
            {{"/a/f.con", "/b/run/f.con"}, {"a/f.con", "run/f.con"}},
            {{"/a/f.con", "/a/g.con"}, {"f.con", "g.con"}},
            {{"/f.con", "/a/f.con"}, {"f.con", "a/f.con"}},
        };
        for (const auto& c : cases)
            QCOMPARE(distinctNames(c.paths), c.names);

        TestApp t;
        QDir folder(t.tempPath(QString()));
        QVERIFY(folder.mkpath("run1") && folder.mkpath("run2"));
        for (const char* run : {"run1", "run2"})
            QVERIFY(QFile::copy(dataFile("bent.con"), folder.filePath(QString(run) + "/bent.con")));
        QVERIFY(t.app().openFile(folder.filePath("run1/bent.con")));
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("bent.con"));
        QVERIFY(t.app().openFile(folder.filePath("run2/bent.con")));
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("run2/bent.con"));
        QTRY_COMPARE(t.frame()->windowTitle(), QStringLiteral("Vistram - [run2/bent.con]"));
        t.frame()->runCommand(Command::NewWindow);
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("run2/bent.con:2"));
        const QList<DocumentWindow*> windows = t.frame()->windows();
        QCOMPARE(windows[0]->windowTitle(), QStringLiteral("run1/bent.con"));
        t.frame()->runCommand(Command::Close);
        QTRY_COMPARE(t.frame()->windows().size(), 1);
        QCOMPARE(t.frame()->windows()[0]->windowTitle(), QStringLiteral("bent.con"));
    }

    // Open and Export Picture start in the active document's folder, Export
    // Picture with a name after its file.
    void fileDialogsStartInTheDocumentsFolder()
    {
        TestApp t;
        QString path;
        QVERIFY(openWritableCopy(t, "bent.con", path));
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(folder != QDir::currentPath());
        QString openFolder, exportFolder, exportName;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            openFolder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QVERIFY(t.frame()->runCommand(Command::Open));
        QCOMPARE(openFolder, folder);
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            exportFolder = dialog->directory().absolutePath();
            exportName = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        QVERIFY(t.frame()->runCommand(Command::ExportPicture));
        QCOMPARE(exportFolder, folder);
        QCOMPARE(QFileInfo(exportName).fileName(), QStringLiteral("bent.png"));
    }

    void ctrlF6CyclesTheWindows()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->runCommand(Command::New);
        t.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.frame()));
        const QList<DocumentWindow*> children = t.frame()->windows();
        QCOMPARE(t.child(), children[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
        QTRY_COMPARE(t.child(), children[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
        QTRY_COMPARE(t.child(), children[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(t.child(), children[0]);
    }

    void escapeEndsPanAndMagnify()
    {
        TestApp t({dataFile("bent.con")});
        for (const Command mode : {Command::Pan, Command::Magnify}) {
            t.frame()->runCommand(mode);
            QVERIFY(t.state(mode).checked);
            QTest::keyClick(t.view(), Qt::Key_Escape);
            QVERIFY(!t.state(mode).checked);
            QVERIFY(!t.view()->mode());
        }
    }

    // Stresses in pascals: the legend pane grows past 150 pixels until its
    // numbers fit, and the handle beside it can be seen.
    void legendPaneFitsLargeNumbers()
    {
        TestApp t({dataFile("si-cantilever.con")});
        DocumentWindow* child = t.child();
        QTRY_VERIFY(child->splitter()->width() > 600);
        LegendPane* legend = child->legend();
        QVERIFY(legend->requiredWidth() > kLegendMinWidth);
        QTRY_COMPARE(legend->width(), legend->requiredWidth());

        const QImage image = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int inkRight = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    inkRight = std::max(inkRight, x);
        QVERIFY2(inkRight > kLegendMinWidth - 20 && inkRight < image.width() - 2,
                 qPrintable(QString("%1 of %2").arg(inkRight).arg(image.width())));

        // The component line of a long name widens it further.
        t.view()->options().component = 1;
        emit t.view()->optionsChanged();
        QTRY_VERIFY(legend->width() > 300);

        QSplitterHandle* handle = child->splitter()->handle(1);
        QVERIFY(handle->width() >= 4);
        const QImage bar = handle->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = child->splitter()->palette().color(QPalette::Window).rgb();
        QVERIFY(bar.pixel(bar.width() / 2, bar.height() / 2) != background);
        QVERIFY(bar.pixel(0, bar.height() / 2) != background);
    }
};

APP_TEST_CLASS(WindowBehaviourTest);

#include "WindowBehaviourTest.moc"
