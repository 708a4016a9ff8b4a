// Enabling and check marks of the plot commands, refreshed wherever a
// command can be seen or invoked: menus, the toolbar, accelerators and the
// contour pane's popup. A disabled command does nothing, whoever invokes it.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "Command.h"
#include "Document.h"

#include <QMenuBar>
#include <QPrintDialog>
#include <QTest>

using apptest::dataFile;
using apptest::TestApp;

namespace {

// "E" enabled, "-" disabled; "x" checked, " " not.
QString stateCode(const TestApp::CommandState& ui)
{
    // Gives two characters: enabled and unchecked is "E ", and disabled but checked is "-x".
    return QString(ui.enabled ? 'E' : '-') + QString(ui.checked ? 'x' : ' ');
}

// This order must match the columns of the expected lists in plotCommandStates_data, since the
// comparison is position by position.
const Command kPlotCommands[] = {Command::Component, Command::Deformation,   Command::ShowMesh, Command::Smoothed,
                             Command::Deformed,  Command::NodeNumbers, Command::ElementNumbers};

// Gives one code per entry of kPlotCommands, each read through TestApp::state, which refreshes the
// actions first.
QStringList statesOfPlotCommands(TestApp& t)
{
    QStringList states;
    for (Command id : kPlotCommands)
        states << stateCode(t.state(id));
    return states;
}

// Matches the menu bar entry by its text including the mnemonic ampersand. Returns null when no
// entry reads "&View".
QMenu* viewMenu(MainWindow* frame)
{
    for (QAction* action : frame->menuBar()->actions())
        if (action->text() == QLatin1String("&View"))
            return action->menu();
    return nullptr;
}

} // namespace

// Each slot builds its own TestApp, so no option or window carries over from one slot to the next.
class CommandStateTest : public QObject {
    Q_OBJECT

private slots:
    // Columns: Component, Deformation, Show Mesh, Smoothed, Deformed, Node Numbers, Element Numbers.
    void plotCommandStates_data()
    {
        // Each value is written straight into the pane's options: -1 for component means none, and
        // 0 or 1 for the flags.
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("showMesh");
        QTest::addColumn<int>("nodeNumbers");
        QTest::addColumn<QStringList>("states");
        // A fresh window has Show Mesh and Deformed checked and every plot command enabled.
        QTest::newRow("new window") << 0 << 1 << 0
                                    << QStringList{"E ", "E ", "Ex", "E ", "Ex", "E ", "E "};
        // With the mesh off, both number commands grey out, yet Node Numbers keeps the check it
        // was given.
        QTest::newRow("mesh off greys the numbers, keeping their marks")
            << 0 << 0 << 1 << QStringList{"E ", "E ", "E ", "E ", "Ex", "-x", "- "};
        // Without a component, Show Mesh greys out but stays checked, and Smoothed greys out
        // unchecked.
        QTest::newRow("no component greys mesh and smoothing")
            << -1 << 1 << 0 << QStringList{"E ", "E ", "-x", "- ", "Ex", "E ", "E "};
    }

    void plotCommandStates()
    {
        QFETCH(int, component);
        QFETCH(int, showMesh);
        QFETCH(int, nodeNumbers);
        QFETCH(QStringList, states);
        TestApp t({dataFile("bent.con")});
        // Without this draw, Deformation would read "- " in every row, as deformationNeedsAFactor
        // shows.
        t.picture(); // the first draw works out the magnification factor
        // This is a reference to the pane's own options, so the assignments below bypass the
        // commands. Only the refresh inside state() shows their effect.
        PlotOptions& options = t.view()->options();
        options.component = component;
        options.showMesh = showMesh;
        options.nodeNumbers = nodeNumbers;
        QCOMPARE(statesOfPlotCommands(t), states);
    }

    void noComponentKeepsTheMeshOn()
    {
        TestApp t({dataFile("bent.con")});
        PlotOptions& options = t.view()->options();
        options.component = -1;
        // Toggling is refused while there is no component, so showMesh stays true.
        t.view()->toggleMesh();
        QCOMPARE(options.showMesh, true);
        // Even invoked as a command while greyed, nothing changes.
        options.showMesh = 0;
        // runCommand reports false for a disabled command, and the flag cleared just above stays
        // cleared.
        QVERIFY(!t.frame()->runCommand(Command::ShowMesh));
        QCOMPARE(options.showMesh, false);
        t.picture();
        QCOMPARE(options.showMesh, true); // the draw forces it in the pane's own options
    }

    void deformationNeedsAFactor()
    {
        TestApp t({dataFile("bent.con")});
        // Before the first draw no factor is known, so Deformation starts disabled.
        QCOMPARE(stateCode(t.state(Command::Deformation)), QStringLiteral("- "));
        t.picture();
        QCOMPARE(stateCode(t.state(Command::Deformation)), QStringLiteral("E "));

        // An empty document never gets one.
        t.frame()->runCommand(Command::New);
        t.picture();
        QCOMPARE(stateCode(t.state(Command::Deformation)), QStringLiteral("- "));
        QCOMPARE(t.view()->options().factorKnown, false);
    }

    void editCommandsAreDisabled()
    {
        TestApp t({dataFile("bent.con")});
        // The raw action is checked as well as state(), so the actions stay disabled even after a
        // refresh.
        for (Command id : {Command::Undo, Command::Cut, Command::Paste}) {
            QVERIFY(!t.state(id).enabled);
            QVERIFY(!t.frame()->action(id)->isEnabled());
        }
    }

    void documentCommandsNeedAWindow()
    {
        // With no file argument no document window exists. QVERIFY2 names the failing command by
        // its action text.
        TestApp t;
        for (Command id : {Command::Close, Command::Save, Command::Print, Command::ZoomIn, Command::Pan, Command::NewWindow})
            QVERIFY2(!t.state(id).enabled, qPrintable(t.frame()->action(id)->text()));
        for (Command id : {Command::Open, Command::New, Command::PrintSetup, Command::About, Command::Exit})
            QVERIFY2(t.state(id).enabled, qPrintable(t.frame()->action(id)->text()));
    }

    void menusShowTheStateWhenTheyOpen()
    {
        TestApp t({dataFile("bent.con")});
        QMenu* menu = viewMenu(t.frame());
        PlotOptions& options = t.view()->options();
        options.showMesh = 0;
        options.elementNumbers = 1;
        // The options were changed without a refresh. The checks below pass only if opening the
        // menu refreshes its actions, and QTRY_VERIFY runs the event loop until it shows.
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!t.frame()->action(Command::ShowMesh)->isChecked());
        QVERIFY(!t.frame()->action(Command::ElementNumbers)->isEnabled());
        QVERIFY(t.frame()->action(Command::ElementNumbers)->isChecked());
        menu->hide();
    }

    void toolbarFollowsTheMouseMode()
    {
        TestApp t({dataFile("bent.con")});
        QAction* pan = t.frame()->action(Command::Pan);
        QAction* magnify = t.frame()->action(Command::Magnify);
        // The view commands come with the document window, so the loop is spun until Pan is
        // enabled.
        QTRY_VERIFY(pan->isEnabled()); // the document's window brought the view commands
        pan->trigger();
        QTRY_VERIFY(pan->isChecked());
        // Changed without a command: the buttons follow all the same.
        t.view()->toggleMagnify();
        QTRY_VERIFY(magnify->isChecked());
        QVERIFY(!pan->isChecked());
        t.view()->toggleMagnify();
        QTRY_VERIFY(!magnify->isChecked());
    }

    // An accelerator acts on the state of the moment, not on the state the
    // actions had when last refreshed.
    void acceleratorsSeeTheCurrentState()
    {
        TestApp t;
        // Key shortcuts reach only an active window, so the test waits until the frame is active.
        t.frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.frame()));
        QVERIFY(!t.frame()->action(Command::Print)->isEnabled());
        // Print stays disabled from the last refresh. The shortcut must still act, because the
        // document is now open.
        t.app().openFile(dataFile("bent.con")); // no event loop runs: the action is stale
        bool dialogShown = false;
        // Registered before the key click, because the dialog's exec() blocks inside keyClick.
        // Rejecting it lets keyClick return.
        apptest::whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            dialogShown = true;
            dialog->reject();
        });
        QTest::keyClick(t.view(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialogShown);
    }

    void staleEnabledActionDoesNothing()
    {
        TestApp t({dataFile("bent.con")});
        // The refresh happens while the mesh is on, so Node Numbers is enabled. The mesh is then
        // switched off without another refresh.
        t.frame()->updateActions();
        QAction* numbers = t.frame()->action(Command::NodeNumbers);
        QVERIFY(numbers->isEnabled());
        t.view()->options().showMesh = 0;
        // The action still looks enabled, but the trigger must leave nodeNumbers unchanged.
        numbers->trigger();
        QCOMPARE(t.view()->options().nodeNumbers, false);
    }

    void popupOffersItsCommandsWithTheirState()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        ContourPane* view = t.view();
        // No component greys Show Mesh, Smoothed and Clear Probes in the popup, as the expected
        // states show.
        view->options().component = -1;
        QStringList items;
        QStringList states;
        QString prompt;
        // The popup's exec() runs inside mousePress below. Everything is recorded while it is
        // open.
        apptest::whenShown<QMenu>([&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                items << action->text();
                states << QString(action->isEnabled() ? 'E' : '-') + QString(action->isChecked() ? 'x' : ' ');
            }
            // Hovering the first item puts Component's prompt in the status bar, which is captured
            // here.
            menu->setActiveAction(menu->actions().first());
            prompt = t.frame()->messageText();
            // Index 4 is Deformed, the fifth of the listed items.
            QAction* deformed = menu->actions().at(4);
            // Items are chosen with the right button too.
            QTest::mouseClick(menu, Qt::RightButton, {}, menu->actionGeometry(deformed).center());
        });
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(items, (QStringList{"Component...", "Deformation...", "Show Mesh", "Smoothed", "Deformed",
                                     "Clear Probes"}));
        QCOMPARE(states, (QStringList{"E ", "E ", "-x", "- ", "Ex", "- "}));
        QCOMPARE(prompt, QStringLiteral("Set the contour component displayed in the contour window"));
        // Once the popup closes, the status bar falls back to "Ready".
        QCOMPARE(t.frame()->messageText(), QStringLiteral("Ready"));
        // Deformed started checked ("Ex"), so a right-click on it clears it.
        QCOMPARE(view->options().deformed, false);
    }

    void popupActsOnThePaneItOpensIn()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* first = t.view();
        // A second window is opened on the same document and tiled so both panes can be seen. The
        // new one becomes active.
        t.frame()->runCommand(Command::NewWindow);
        t.frame()->runCommand(Command::Tile);
        QVERIFY(t.view() != first);
        apptest::whenShown<QMenu>([](QMenu* menu) {
            // Index 3 is Smoothed, which starts unchecked.
            QAction* smoothed = menu->actions().at(3);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(smoothed).center());
        });
        // The right-click goes to the first pane, not the active one. The popup must act on the
        // pane that was clicked and make it the active one.
        QTest::mousePress(first->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(t.view(), first);
        QCOMPARE(first->options().smoothed, true);
    }
};

APP_TEST_CLASS(CommandStateTest);
#include "CommandStateTest.moc"
