// The application shell: start-up with and without a file, the two menu
// sets and the toolbar with their texts, the status bar, child windows per
// document, new and refused documents, and the About box.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "AboutDialog.h"
#include "Command.h"
#include "LegendPainter.h"
#include "LegendPane.h"
#include "Document.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

using apptest::dataFile;
using apptest::menuLines;
using apptest::TestApp;

namespace {

// Lists the top-level menu titles in menu-bar order, with their '&' mnemonics, which is how the
// comparisons spell them.
QStringList menuTitles(MainWindow* frame)
{
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    return titles;
}

// Finds a menu by its exact title, mnemonic included. It returns nullptr when no title matches,
// such as "&Edit" with no document open.
QMenu* menuOf(MainWindow* frame, const QString& title)
{
    for (QAction* action : frame->menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    // With no document open, the menu bar holds only the three menus that need no document, and no
    // window or message appears.
    void startsWithoutDocument()
    {
        TestApp t;
        QVERIFY(t.started());
        MainWindow* frame = t.frame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Vistram"));
        QCOMPARE(menuTitles(frame), (QStringList{"&File", "&View", "&Help"}));
        QCOMPARE(menuLines(menuOf(frame, "&File")),
                 (QStringList{"&Open...\tCtrl+O", "-", "P&rint Setup...", "-", "Recent File", "-", "E&xit"}));
        QCOMPARE(menuLines(menuOf(frame, "&View")), (QStringList{"&Toolbar", "&Status Bar"}));
        QCOMPARE(menuLines(menuOf(frame, "&Help")), QStringList{"&About Vistram..."});
        QVERIFY(frame->windows().isEmpty());
        QCOMPARE(t.app().documents().size(), 0);
        QVERIFY(t.messages.isEmpty());
    }

    // While a document window is active, the menu bar switches to the five-menu set and the File
    // menu gains the document commands.
    void documentMenusWhileAWindowIsActive()
    {
        TestApp t({dataFile("bent.con")});
        QVERIFY(t.started());
        MainWindow* frame = t.frame();
        QCOMPARE(menuTitles(frame), (QStringList{"&File", "&Edit", "&View", "&Window", "&Help"}));
        // The file given on the command line becomes recent entry 1, with its absolute path after
        // the "&1 " mnemonic.
        const QString recent = "&1 " + QFileInfo(dataFile("bent.con")).absoluteFilePath();
        QCOMPARE(menuLines(menuOf(frame, "&File")),
                 (QStringList{"&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...", "&Export Picture...", "-",
                              "&Print...\tCtrl+P",
                              "Print Pre&view", "P&rint Setup...", "-", recent, "-", "E&xit"}));
        QCOMPARE(menuLines(menuOf(frame, "&Edit")),
                 (QStringList{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"}));
        QCOMPARE(menuLines(menuOf(frame, "&View")),
                 (QStringList{"&Toolbar", "&Status Bar", "-", "Component...", "Deformation...", "Show Mesh",
                              "Smoothed", "Deformed", "Node Numbers", "Element Numbers", "Show Extremes", "-", "Probe",
                              "Clear Probes\tDel", "Line Plot", "Line Points...", "-", "Reset Zoom\tCtrl+0", "Zoom In\tCtrl++",
                              "Zoom Out\tCtrl+-", "Pan", "Magnify"}));
        // Only the first four Window lines are compared; the lines after them are not fixed by
        // this test.
        QCOMPARE(menuLines(menuOf(frame, "&Window")).mid(0, 4),
                 (QStringList{"&New Window", "&Cascade", "&Tile", "&Arrange Icons"}));
        QCOMPARE(menuLines(menuOf(frame, "&Help")), QStringList{"&About Vistram..."});

        // Closing the last window brings back the menus without a document.
        t.child()->close();
        QTRY_COMPARE(menuTitles(frame), (QStringList{"&File", "&View", "&Help"}));
        QTRY_COMPARE(t.app().documents().size(), 0);
    }

    // One row per command gives its shortcuts in the order the action holds them, the primary key
    // first; for example, Undo also answers Alt+Backspace.
    void acceleratorsOfTheCommands_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("new") << int(Command::New) << QStringList{"Ctrl+N"};
        QTest::newRow("undo") << int(Command::Undo) << QStringList{"Ctrl+Z", "Alt+Backspace"};
        QTest::newRow("cut") << int(Command::Cut) << QStringList{"Ctrl+X", "Shift+Del"};
        QTest::newRow("copy") << int(Command::Copy) << QStringList{"Ctrl+C", "Ctrl+Ins"};
        QTest::newRow("paste") << int(Command::Paste) << QStringList{"Ctrl+V", "Shift+Ins"};
        QTest::newRow("zoom in") << int(Command::ZoomIn) << QStringList{"Ctrl++", "Ctrl+="};
        QTest::newRow("zoom out") << int(Command::ZoomOut) << QStringList{"Ctrl+-"};
        QTest::newRow("reset zoom") << int(Command::ResetZoom) << QStringList{"Ctrl+0"};
        QTest::newRow("clear probes") << int(Command::ClearProbes) << QStringList{"Del"};
        QTest::newRow("next pane") << int(Command::NextPane) << QStringList{"F6"};
        QTest::newRow("previous pane") << int(Command::PreviousPane) << QStringList{"Shift+F6"};
        QTest::newRow("next window") << int(Command::NextWindow) << QStringList{"Ctrl+F6"};
        QTest::newRow("previous window") << int(Command::PreviousWindow) << QStringList{"Ctrl+Shift+F6"};
    }

    void acceleratorsOfTheCommands()
    {
        QFETCH(int, id);
        QFETCH(QStringList, keys);
        TestApp t;
        QStringList actual;
        for (const QKeySequence& key : t.frame()->action(Command(id))->shortcuts())
            actual << key.toString(QKeySequence::PortableText);
        QCOMPARE(actual, keys);
    }

    void toolbarButtonsAndTips()
    {
        TestApp t({dataFile("bent.con")});
        QToolBar* bar = t.frame()->toolBar();
        QStringList buttons;
        // Separators show as "-". Button texts keep the '&' and "..." of the menu texts, since
        // they come from the same actions.
        for (QAction* action : bar->actions())
            buttons << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(buttons, (QStringList{"&Open...", "-", "&Print...", "-", "Zoom In", "Zoom Out", "Reset Zoom",
                                       "Magnify", "Pan", "Probe", "Line Plot"}));

        // Sends a tooltip help event at (4, 4) inside the command's button, so QToolTip shows the
        // tip without a real hover.
        auto askForTip = [&](Command id) {
            QWidget* button = bar->widgetForAction(t.frame()->action(id));
            QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(button, &event);
        };
        // The tips differ from the button texts; for example, the "Zoom In" button shows "Zoom
        // in". Each of these buttons must also carry an icon.
        const struct {
            Command id;
            const char* tip;
        } tips[] = {{Command::Open, "Open"},         {Command::Print, "Print"},           {Command::ZoomIn, "Zoom in"},
                    {Command::ZoomOut, "Zoom out"}, {Command::ResetZoom, "Reset zoom"}, {Command::Magnify, "Magnify"},
                    {Command::Pan, "Pan"},           {Command::Probe, "Probe"}};
        for (const auto& tip : tips) {
            QVERIFY(!t.frame()->action(tip.id)->icon().isNull());
            askForTip(tip.id);
            QCOMPARE(QToolTip::text(), QString::fromLatin1(tip.tip));
        }
        // Hides the last tip so that it does not stay on screen after this test.
        QToolTip::hideText();
    }

    void statusBarShowsPromptsOrReady()
    {
        TestApp t;
        MainWindow* frame = t.frame();
        // With no command highlighted, the message area shows "Ready", and the three key
        // indicators follow in CAP, NUM, SCRL order.
        QCOMPARE(frame->messageText(), QStringLiteral("Ready"));
        QStringList indicators;
        for (QLabel* label : frame->indicators())
            indicators << label->text();
        QCOMPARE(indicators, (QStringList{"CAP", "NUM", "SCRL"}));

        // Highlighting a command shows its prompt; one without (Deformed) leaves "Ready".
        const struct {
            Command id;
            const char* shown;
        } prompts[] = {{Command::ZoomIn, "Zoom in on the model"},
                       {Command::PrintSetup, "Change the printer and printing options"},
                       {Command::Deformed, "Ready"},
                       {Command::ResetZoom, "Show the whole model as drawn"}};
        for (const auto& prompt : prompts) {
            // The event carries the action's status tip. Deformed has an empty tip, and an empty
            // tip must bring back "Ready" rather than a blank message.
            QStatusTipEvent tip(frame->action(prompt.id)->statusTip());
            QApplication::sendEvent(frame, &tip);
            QCOMPARE(frame->messageText(), QString::fromLatin1(prompt.shown));
        }
    }

    // A file from the command line opens in one maximized child window, with the legend at its
    // minimum width beside the contour pane.
    void fileOnCommandLineOpensMaximizedWithLegend()
    {
        TestApp t({dataFile("bent.con")});
        QVERIFY(t.started());
        QCOMPARE(t.frame()->windows().size(), 1);
        DocumentWindow* child = t.child();
        QVERIFY(child->isMaximized());
        QCOMPARE(child->windowTitle(), QStringLiteral("bent.con"));
        // QTRY_VERIFY waits for the maximized layout to settle before any widths are read.
        QTRY_VERIFY(child->splitter()->width() > 400);
        QCOMPARE(child->legend()->width(), kLegendMinWidth);
        // The contour pane is the splitter's second widget.
        QCOMPARE(child->splitter()->widget(1), static_cast<QWidget*>(child->contourPane()));

        // The legend keeps its width when the window grows.
        const int viewWidth = child->contourPane()->width();
        // The frame grows by 300 pixels. The contour pane must take at least 250 of them while the
        // legend keeps its minimum width.
        t.frame()->resize(t.frame()->width() + 300, t.frame()->height() + 100);
        QTRY_VERIFY(child->contourPane()->width() >= viewWidth + 250);
        QCOMPARE(child->legend()->width(), kLegendMinWidth);
    }

    void refusedFilesLeaveNoWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a contour file") << dataFile("refused.con") << "Unexpected file format.";
        // For a missing file the message is the absolute path, then two lines on separate rows.
        QTest::newRow("missing") << dataFile("missing.con")
                                 << QFileInfo(dataFile("missing.con")).absoluteFilePath() +
                                        "\nCannot find this file.\n"
                                        "Please verify that the correct path and file name are given.";
    }

    // A refused file must leave no window, no document and no recent-file entry, and must give
    // exactly the expected message.
    void refusedFilesLeaveNoWindow()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestApp t;
        QVERIFY(!t.app().openFile(file));
        QCOMPARE(t.messages, QStringList{message});
        QVERIFY(t.frame()->windows().isEmpty());
        QVERIFY(t.app().documents().isEmpty());
        QVERIFY(t.app().recentFiles().Entries().isEmpty());
    }

    // A command-line file that does not open stops the start-up and sets exit code 1.
    void commandLineFileThatDoesNotOpenEndsTheProgram()
    {
        TestApp t({dataFile("refused.con")});
        QVERIFY(!t.started());
        QCOMPARE(t.app().exitCode(), 1);
        QCOMPARE(t.messages, QStringList{"Unexpected file format."});
    }

    // A zero-byte file is not refused: it opens as an empty document, without a message.
    void zeroByteFileOpensAsEmptyDocument()
    {
        TestApp t;
        Document* document = t.app().openFile(dataFile("empty.con"));
        QVERIFY(document);
        QVERIFY(document->isEmpty());
        QVERIFY(t.messages.isEmpty());
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("empty.con"));
    }

    void newDocumentsAreNamedFromVistra()
    {
        TestApp t;
        // The Ctrl+N shortcut only reaches the frame once it is the active window, so the test
        // waits for that first.
        t.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.frame()));
        QTest::keyClick(t.frame(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(t.app().documents().size(), 1);
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("Vistra1"));
        QVERIFY(t.app().documents().first()->isEmpty());
        t.frame()->runCommand(Command::New);
        // Untitled documents are numbered in the order they are created: Vistra1, then Vistra2.
        QCOMPARE(t.child()->windowTitle(), QStringLiteral("Vistra2"));
        QCOMPARE(t.frame()->windows().size(), 2);
    }

    void openingAnOpenFileActivatesItsDocument()
    {
        TestApp t({dataFile("bent.con")});
        Document* first = t.app().documents().first();
        DocumentWindow* firstWindow = t.child();
        t.frame()->runCommand(Command::New);
        QVERIFY(t.child() != firstWindow);
        // Another spelling of the same path.
        const QString samePath = QFileInfo(dataFile("bent.con")).absolutePath() + "/../data/bent.con";
        QCOMPARE(t.app().openFile(samePath), first);
        QCOMPARE(t.app().documents().size(), 2);
        QCOMPARE(t.frame()->windows().size(), 2);
        QCOMPARE(t.child(), firstWindow);
    }

    // A second window on the same document numbers both titles with ":1" and ":2" and opens
    // maximized.
    void newWindowShowsTheSameDocumentWithItsOwnOptions()
    {
        TestApp t({dataFile("bent.con")});
        DocumentWindow* first = t.child();
        t.frame()->runCommand(Command::NewWindow);
        DocumentWindow* second = t.child();
        QVERIFY(second != first);
        QVERIFY(second->isMaximized());
        QCOMPARE(second->document(), first->document());
        QCOMPARE(first->windowTitle(), QStringLiteral("bent.con:1"));
        QCOMPARE(second->windowTitle(), QStringLiteral("bent.con:2"));

        // Deformed starts on and is toggled only in the active window, the second one, so the
        // first window keeps its own setting.
        t.frame()->runCommand(Command::Deformed);
        QCOMPARE(second->contourPane()->options().deformed, false);
        QCOMPARE(first->contourPane()->options().deformed, true);

        // The document stays while one of its windows is open.
        second->close();
        // Once only one window remains, its title loses the ":1" suffix.
        QTRY_COMPARE(first->windowTitle(), QStringLiteral("bent.con"));
        QCOMPARE(t.frame()->windows().size(), 1);
        QCOMPARE(t.app().documents().size(), 1);
        // Close then removes the document together with its last window.
        t.frame()->runCommand(Command::Close);
        QTRY_VERIFY(t.frame()->windows().isEmpty());
        QTRY_VERIFY(t.app().documents().isEmpty());
    }

    void windowArrangements()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->runCommand(Command::New);
        t.frame()->runCommand(Command::Cascade);
        for (DocumentWindow* child : t.frame()->windows())
            QVERIFY(!child->isMaximized());
        t.frame()->runCommand(Command::Tile);
        const QList<DocumentWindow*> children = t.frame()->windows();
        // After Tile, the two windows sit side by side with no overlap.
        QVERIFY(!children[0]->geometry().intersects(children[1]->geometry()));

        // Arrange Icons lines minimized windows up along the bottom.
        for (DocumentWindow* child : children)
            child->showMinimized();
        t.frame()->runCommand(Command::ArrangeIcons);
        const int bottom = t.frame()->mdiArea()->viewport()->height();
        // geometry().bottom() is top + height - 1, so adding 1 gives the lower edge. That edge
        // must equal the viewport height for both minimized windows, and the two must not overlap.
        QCOMPARE(children[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(children[1]->geometry().bottom() + 1, bottom);
        QVERIFY(!children[0]->geometry().intersects(children[1]->geometry()));
    }

    // The legend never takes the focus: F6 and Shift+F6 land on the contour pane.
    void paneKeysFocusTheContourPane()
    {
        TestApp t({dataFile("bent.con")});
        t.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.frame()));
        for (Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
            // Focus is first moved to the toolbar so that each key press has to carry it to the
            // contour pane.
            t.frame()->toolBar()->setFocus();
            QVERIFY(!t.view()->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifier);
            QVERIFY(t.view()->hasFocus());
        }
    }

    void toolbarAndStatusBarToggle()
    {
        TestApp t;
        MainWindow* frame = t.frame();
        QVERIFY(t.state(Command::ToolBar).checked);
        // Each toggle hides its bar and clears the check mark of its command.
        frame->runCommand(Command::ToolBar);
        QVERIFY(frame->toolBar()->isHidden());
        QVERIFY(!t.state(Command::ToolBar).checked);
        frame->runCommand(Command::StatusBar);
        QVERIFY(frame->statusBar()->isHidden());
        QVERIFY(!t.state(Command::StatusBar).checked);
    }

    void aboutBox()
    {
        TestApp t;
        QString title;
        QStringList texts;
        // The About box is modal, so the checks run in a callback fired when the dialog shows; the
        // Return key then closes it and runCommand returns.
        apptest::whenShown<AboutDialog>([&](AboutDialog* dialog) {
            title = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        t.frame()->runCommand(Command::About);
        QCOMPARE(title, QStringLiteral("About Vistram"));
        QVERIFY(texts.contains("Vistram Version 1.0.0"));
        // The box must show exactly two non-empty labels, one of them the version line.
        QCOMPARE(texts.size(), 2);
    }
};

APP_TEST_CLASS(ShellTest);
#include "ShellTest.moc"
