// The "Contour Component" and "Magnification Factor" dialogs, run from the
// contour pane and driven with keys and mouse clicks.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "Command.h"
#include "ComponentDialog.h"
#include "LegendPane.h"
#include "MagnifyDialog.h"
#include "Document.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFontDatabase>
#include <QTest>

using apptest::dataFile;
using apptest::TestApp;
using apptest::whenShown;

namespace {

// A real double-click: the first click selects, the second one acts.
void doubleClick(QListWidget* list, int row)
{
    // The point is the centre of the row's rectangle in viewport coordinates, so the row must be
    // visible in the list for the clicks to land on it.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The button is found by its object name, so "ok", "cancel" and "reset" must match the names the
// dialogs give their buttons; findChild returns null when no child has that name.
void click(QDialog* dialog, const char* button)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

// This is the same point doubleClick uses, but here it serves single clicks that only select a
// row.
QPoint centreOf(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// The pane is grabbed and converted to RGB32 so that pixel() gives 0xffRRGGBB, and masking the low
// 24 bits ignores alpha. Any pixel that is not pure white, such as drawn text or a mark, makes the
// legend count as not blank.
bool legendIsBlank(LegendPane* legend)
{
    const QImage image = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

} // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    // Row 0 is NONE, so each row is the component index plus one. The current row 1 is component
    // 0, and clicking row 2 ("Y") stores component 1.
    void componentListStartsWithNone()
    {
        TestApp t({dataFile("bent.con")});
        QStringList entries;
        // -2 is neither a row nor the -1 of "no current row", so a dialog that never showed would
        // leave this value and fail the comparison.
        int selected = -2;
        // The handler is registered before runCommand opens the dialog; the checks after
        // runCommand rely on it having run and closed the dialog with OK or Cancel.
        whenShown<ComponentDialog>([&](ComponentDialog* dialog) {
            for (int i = 0; i < dialog->list()->count(); ++i)
                entries << dialog->list()->item(i)->text();
            selected = dialog->list()->currentRow();
            QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, centreOf(dialog->list(), 2));
            click(dialog, "ok");
        });
        t.frame()->runCommand(Command::Component);
        QCOMPARE(entries, (QStringList{"NONE", "X", "Y", "UX", "UY", "UMAG"}));
        QCOMPARE(selected, 1); // component 0
        QCOMPARE(t.view()->options().component, 1);
        // The next dialog offers "Y".
        whenShown<ComponentDialog>([&](ComponentDialog* dialog) {
            selected = dialog->list()->currentRow();
            click(dialog, "cancel");
        });
        t.frame()->runCommand(Command::Component);
        // The reopened dialog starts on row 2, which is the stored component 1 plus one.
        QCOMPARE(selected, 2);
    }

    void choosingNoneShowsOnlyTheMesh()
    {
        TestApp t({dataFile("bent.con")});
        ContourPane* view = t.view();
        // The mesh is switched off first, so the later check proves that choosing NONE turns it
        // back on.
        view->options().showMesh = 0;
        t.picture();
        QVERIFY(!legendIsBlank(t.child()->legend()));
        whenShown<ComponentDialog>([](ComponentDialog* dialog) {
            // A double-click on an entry acts as OK.
            doubleClick(dialog->list(), 0);
        });
        t.frame()->runCommand(Command::Component);
        // Row 0, NONE, is stored as component -1.
        QCOMPARE(view->options().component, -1);
        QCOMPARE(view->options().showMesh, true);
        QVERIFY(legendIsBlank(t.child()->legend()));

        // A component again brings the legend back.
        whenShown<ComponentDialog>([](ComponentDialog* dialog) {
            // Row 1 is component 0, the first real component.
            doubleClick(dialog->list(), 1);
        });
        t.frame()->runCommand(Command::Component);
        QCOMPARE(view->options().component, 0);
        QVERIFY(!legendIsBlank(t.child()->legend()));
    }

    // OK with nothing selected gives "none", never an index off the list.
    void okWithoutSelection_data()
    {
        // The first two rows use bent.con with component 0 or -1 preset. The third opens no file
        // and runs New, so the list holds NONE alone.
        QTest::addColumn<bool>("emptyDocument");
        QTest::addColumn<int>("preset");
        QTest::newRow("selection cleared") << false << 0;
        QTest::newRow("none was current") << false << -1;
        QTest::newRow("empty document") << true << 0;
    }

    void okWithoutSelection()
    {
        QFETCH(bool, emptyDocument);
        QFETCH(int, preset);
        TestApp t(emptyDocument ? QStringList{} : QStringList{dataFile("bent.con")});
        if (emptyDocument)
            t.frame()->runCommand(Command::New);
        else
            t.view()->options().component = preset;
        int rows = 0;
        whenShown<ComponentDialog>([&](ComponentDialog* dialog) {
            rows = dialog->list()->count();
            // With no selected row, Return is handled as OK, as the -1 compared below shows.
            dialog->list()->clearSelection();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        t.frame()->runCommand(Command::Component);
        // There are six rows for bent.con and one, NONE, for the empty document.
        QCOMPARE(rows, emptyDocument ? 1 : 6); // NONE, X, Y, UX, UY, UMAG
        QCOMPARE(t.view()->options().component, -1);
    }

    void componentCancelChangesNothing()
    {
        TestApp t({dataFile("bent.con")});
        whenShown<ComponentDialog>([](ComponentDialog* dialog) {
            // Row 2 ("Y") is selected before Cancel, so a component still at 0 shows the selection
            // was dropped.
            QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {}, centreOf(dialog->list(), 2));
            click(dialog, "cancel");
        });
        t.frame()->runCommand(Command::Component);
        QCOMPARE(t.view()->options().component, 0);
    }

    void magnificationShowsFifteenDigitsAndResets()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        PlotOptions& options = t.view()->options();
        QVERIFY(options.defaultFactor > 0);
        // One third has no exact binary form, so the edit's text shows how many digits it keeps:
        // 15 significant digits give "0.333333333333333".
        options.factor = 1.0 / 3.0;
        QString shown, afterReset;
        whenShown<MagnifyDialog>([&](MagnifyDialog* dialog) {
            shown = dialog->edit()->text();
            click(dialog, "reset");
            afterReset = dialog->edit()->text();
            QVERIFY(dialog->isVisible()); // Reset keeps the dialog open
            click(dialog, "ok");
        });
        t.frame()->runCommand(Command::Deformation);
        QCOMPARE(shown, QStringLiteral("0.333333333333333"));
        // The reset text is checked against "%.15g" of whatever default the document computed, not
        // a fixed number.
        QCOMPARE(afterReset, QString::asprintf("%.15g", options.defaultFactor));
        QCOMPARE(options.factor, options.defaultFactor);
    }

    // Both dialogs open at a size that shows all they hold: the title in a
    // window manager's title bar (the title in the system's title font, in
    // bold, within half the width, the rest for icon and buttons), and every
    // entry of a solver file's component list (NONE and nine components)
    // without scrolling.
    void dialogsShowTheirTitleAndEveryEntry()
    {
        TestApp t;
        // These nine names plus NONE give the ten rows counted below.
        const QStringList names{"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1", "SIGVM", "UX", "UY", "UMAG"};
        ComponentDialog component(names, 0, t.frame());
        MagnifyDialog magnify(100.0, 100.0, t.frame());
        QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        bold.setBold(true);
        for (QDialog* dialog : {static_cast<QDialog*>(&component), static_cast<QDialog*>(&magnify)}) {
            // The bold title must fit in half the dialog width, so the width must be at least
            // twice its advance. For example, a 150-pixel title needs a dialog at least 300 pixels
            // wide.
            const int needed = 2 * QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
            QVERIFY2(dialog->width() >= needed,
                     qPrintable(QString("%1: %2 < %3").arg(dialog->windowTitle()).arg(dialog->width()).arg(needed)));
        }
        QListWidget* list = component.list();
        component.show();
        // The dialog is shown and exposed first so that the list's geometry is laid out before any
        // row is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&component));
        QCOMPARE(list->count(), 10);
        // Each row's rectangle must lie wholly inside the viewport, so no row is cut off or needs
        // scrolling.
        for (int row = 0; row < list->count(); ++row)
            QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                     qPrintable(list->item(row)->text()));
    }

    void magnificationRefusals_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        const QString number = QStringLiteral("Please enter a number.");
        // "nan" fails as a number, while "-1", "2e30" and "inf" parse but fall outside 0 to 1e+30.
        const QString range = QStringLiteral("Please enter a number between 0 and 1e+30.");
        QTest::newRow("text") << "abc" << number;
        QTest::newRow("empty") << "" << number;
        QTest::newRow("trailing text") << "12x" << number;
        QTest::newRow("not a number") << "nan" << number;
        QTest::newRow("negative") << "-1" << range;
        QTest::newRow("too large") << "2e30" << range;
        QTest::newRow("infinite") << "inf" << range;
    }

    void magnificationRefusals()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        TestApp t({dataFile("bent.con")});
        t.picture();
        PlotOptions& options = t.view()->options();
        // This copy of the options is taken before the dialog runs, so the factor and deformed
        // flag can be compared after the refusal.
        const PlotOptions before = options;
        bool stayedOpen = false;
        QString selected;
        whenShown<MagnifyDialog>([&](MagnifyDialog* dialog) {
            // Selecting all makes the typed entry replace the shown factor. For the empty entry
            // keyClicks types nothing, so Delete removes the selected text instead.
            dialog->edit()->selectAll();
            QTest::keyClicks(dialog->edit(), entry);
            if (entry.isEmpty())
                QTest::keyClick(dialog->edit(), Qt::Key_Delete);
            click(dialog, "ok");
            // Both values are read after OK but before Cancel closes the dialog.
            stayedOpen = dialog->isVisible();
            // After a refusal the whole entry is selected again, so the selected text equals what
            // was typed.
            selected = dialog->edit()->selectedText();
            click(dialog, "cancel");
        });
        t.frame()->runCommand(Command::Deformation);
        // Exactly one message is expected per refused entry.
        QCOMPARE(t.messages, QStringList{message});
        QVERIFY(stayedOpen);
        QCOMPARE(selected, entry);
        QCOMPARE(options.factor, before.factor);
        QCOMPARE(options.deformed, before.deformed);
    }

    // OK turns the deformed shape on, even with the factor 0 (which draws
    // the undeformed shape).
    void magnificationOkTurnsDeformedOn()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        PlotOptions& options = t.view()->options();
        // After the Deformed command, deformed is false, so the dialog's OK is what turns it on
        // again.
        t.frame()->runCommand(Command::Deformed);
        QCOMPARE(options.deformed, false);
        whenShown<MagnifyDialog>([](MagnifyDialog* dialog) {
            dialog->edit()->selectAll();
            // The spaces around 0 are accepted, and the factor becomes 0.0.
            QTest::keyClicks(dialog->edit(), " 0 ");
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        t.frame()->runCommand(Command::Deformation);
        QCOMPARE(options.deformed, true);
        QCOMPARE(options.factor, 0.0);
        // The Deformed command's checked state follows the option that OK set.
        QVERIFY(t.state(Command::Deformed).checked);
    }

    void magnificationCancelChangesNothing()
    {
        TestApp t({dataFile("bent.con")});
        t.picture();
        PlotOptions& options = t.view()->options();
        // Deformed is off and the factor is saved, so Cancel must leave both unchanged even though
        // "7" was typed.
        options.deformed = 0;
        const double factor = options.factor;
        whenShown<MagnifyDialog>([](MagnifyDialog* dialog) {
            dialog->edit()->selectAll();
            QTest::keyClicks(dialog->edit(), "7");
            click(dialog, "cancel");
        });
        t.frame()->runCommand(Command::Deformation);
        QCOMPARE(options.factor, factor);
        QCOMPARE(options.deformed, false);
    }
};

APP_TEST_CLASS(DialogTest);
#include "DialogTest.moc"
