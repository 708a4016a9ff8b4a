// The whole application driven at random: files opened (good ones and bad
// ones), menu commands by their actions, keys, mouse drags and clicks,
// wheel turns, resizes, new windows and closes; every dialog or popup that
// opens is answered at once. After every step the open documents and their
// windows must be what the test's own model of them says, and the run must
// end without a crash (or, in the sanitizer build, a report or a leak).
//
// The seed is fixed; VISTRAM_RANDOM_SEED=N runs another one, and
// VISTRAM_RANDOM_STEPS=N a longer (or shorter) run. A failure names both.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "Command.h"
#include "CommandTable.h"
#include "ComponentDialog.h"
#include "Document.h"
#include "MagnifyDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <map>
#include <random>

using apptest::dataFile;
using apptest::TestApp;

namespace {

constexpr unsigned kDefaultSeed = 20261213;
constexpr int kDefaultSteps = 3000;

unsigned environmentNumber(const char* name, unsigned fallback)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// Files to open: those that open (one of them empty) and those refused.
struct FileChoice {
    QString path;
    bool opens;
};

QList<FileChoice> fileChoices()
{
    return {{dataFile("bent.con"), true},
            {dataFile("si-cantilever.con"), true},
            {dataFile("empty.con"), true},
            {dataFile("refused.con"), false},
            {dataFile("missing.con"), false}};
}

// What the test expects to be open: the windows of each document, by title.
using Model = std::map<QString, int>;

Model actualDocuments(TestApp& t)
{
    Model actual;
    for (Document* document : t.app().documents())
        actual[document->title()] += t.app().windows(document).size();
    return actual;
}

QString describe(const Model& model)
{
    QStringList parts;
    for (const auto& [title, windows] : model)
        parts << QStringLiteral("%1 x%2").arg(title).arg(windows);
    return parts.join(QStringLiteral(", "));
}

// Answers every dialog and popup as soon as it shows, so that no command
// waits for a user: the component and magnification dialogs sometimes with
// a choice, everything else cancelled.
class Answerer : public QObject {
public:
    explicit Answerer(std::mt19937& random) : random_(random)
    {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &Answerer::answer);
        timer_.start();
    }

private:
    void answer()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        const bool choose = random_() % 2 == 0;
        if (auto* component = qobject_cast<ComponentDialog*>(dialog); component && choose) {
            component->list()->setCurrentRow(int(random_() % unsigned(component->list()->count())));
            component->accept();
        } else if (auto* magnify = qobject_cast<MagnifyDialog*>(dialog); magnify && choose) {
            const char* const entries[] = {"0", "1", "250", "1e30", "abc", "-1"};
            magnify->edit()->setText(QString::fromLatin1(entries[random_() % 6]));
            magnify->accept();
            if (magnify->isVisible())   // a refused entry keeps the dialog open
                magnify->reject();
        } else {
            dialog->reject();
        }
    }

    std::mt19937& random_;
    QTimer timer_;
};

} // namespace

class RandomInteractionTest : public QObject {
    Q_OBJECT

private slots:
    void randomUseKeepsTheDocumentsItShouldHave()
    {
        const unsigned seed = environmentNumber("VISTRAM_RANDOM_SEED", kDefaultSeed);
        const int steps = int(environmentNumber("VISTRAM_RANDOM_STEPS", kDefaultSteps));
        qInfo("seed %u, %d steps (VISTRAM_RANDOM_SEED, VISTRAM_RANDOM_STEPS)", seed, steps);
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return int(random() % unsigned(n)); };

        TestApp t;
        QVERIFY(t.started());
        Answerer answerer(random);
        const QList<FileChoice> files = fileChoices();
        QList<Command> commands;
        for (const CommandInfo* info : allCommands())
            commands << info->command;
        for (int i = 0; i < kRecentFileCount; ++i)
            commands << recentFileCommand(i);
        const int keys[][2] = {{Qt::Key_F6, 0},
                               {Qt::Key_F6, Qt::ShiftModifier},
                               {Qt::Key_F6, Qt::ControlModifier},
                               {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier},
                               {Qt::Key_Tab, Qt::ControlModifier},
                               {Qt::Key_Escape, 0},
                               {Qt::Key_P, Qt::ControlModifier},
                               {Qt::Key_S, Qt::ControlModifier},
                               {Qt::Key_Z, Qt::ControlModifier},
                               {Qt::Key_Left, 0},
                               {Qt::Key_PageDown, 0},
                               {Qt::Key_A, 0}};

        Model model;
        int untitled = 0;
        QString last;   // what the last step did, for a failure message
        for (int step = 0; step < steps; ++step) {
            MainWindow* frame = t.frame();
            DocumentWindow* active = frame->activeWindow();
            ContourPane* pane = frame->activePane();
            switch (pick(12)) {
            case 0: { // open a file
                const FileChoice& file = files[pick(files.size())];
                last = QStringLiteral("open ") + QFileInfo(file.path).fileName();
                const QString title = QFileInfo(file.path).fileName();
                const bool wasOpen = model.count(title) != 0;
                Document* document = t.app().openFile(file.path);
                QCOMPARE(document != nullptr, file.opens);
                if (file.opens && !wasOpen)
                    model[title] = 1;
                break;
            }
            case 1:
            case 2:
            case 3: { // a command, as the menus, toolbar and accelerators give it
                const Command id = commands[pick(commands.size())];
                const QString activeTitle = frame->activeDocument() ? frame->activeDocument()->title() : QString();
                const int recent = t.app().recentFiles().Count();
                const int mru = int(id) - int(Command::RecentFile1);
                const QString recentTitle =
                    mru >= 0 && mru < recent ? QFileInfo(t.app().recentFiles()[mru]).fileName() : QString();
                last = QStringLiteral("command ") + frame->action(id)->text();
                // Now and then the action itself, whatever state it shows.
                const bool triggered = random() % 4 == 0;
                bool ran = false;
                if (triggered)
                    frame->action(id)->trigger();
                else
                    ran = frame->runCommand(id);
                // What may change the documents, and when it is enabled.
                const bool hasWindow = !model.empty();
                if (id == Command::New) {
                    model[QStringLiteral("Vistra%1").arg(++untitled)] = 1;
                } else if (id == Command::NewWindow && hasWindow) {
                    ++model[activeTitle];
                } else if (id == Command::Close && hasWindow) {
                    model.erase(activeTitle);
                } else if (id == Command::Exit) {
                    model.clear();
                    frame->show();
                } else if (!recentTitle.isEmpty() && !model.count(recentTitle)) {
                    model[recentTitle] = 1;
                }
                // Commands that need a window are refused without one.
                if (!hasWindow && !triggered
                    && (id == Command::NewWindow || id == Command::Close || id == Command::Component))
                    QVERIFY(!ran);
                break;
            }
            case 4: { // a key to whatever has the focus
                const auto& key = keys[pick(int(std::size(keys)))];
                last = QStringLiteral("key %1").arg(key[0]);
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
                QTest::keyClick(target, Qt::Key(key[0]), Qt::KeyboardModifiers(key[1]));
                break;
            }
            case 5:
            case 6: { // a drag (or a click) in the active contour pane
                if (!pane)
                    break;
                last = QStringLiteral("drag");
                QWidget* viewport = pane->viewport();
                const QSize size = viewport->size().expandedTo(QSize(2, 2));
                auto point = [&] { return QPointF(pick(size.width() + 40) - 20, pick(size.height() + 40) - 20); };
                const Qt::MouseButton button = pick(6) == 0 ? Qt::RightButton : Qt::LeftButton;
                QPointF at = point();
                QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, {});
                QApplication::sendEvent(viewport, &press);
                if (button == Qt::RightButton)
                    break; // the popup has come and gone
                for (int k = pick(4); k > 0; --k) {
                    at = point();
                    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, button, {});
                    QApplication::sendEvent(viewport, &move);
                }
                QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, {}, {});
                QApplication::sendEvent(viewport, &release);
                break;
            }
            case 7: { // a wheel turn
                if (!pane)
                    break;
                last = QStringLiteral("wheel");
                const QPointF at(pick(200), pick(200));
                const int delta = (pick(2) ? 1 : -1) * 120 * (1 + pick(3));
                const bool horizontal = pick(3) == 0;
                QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(),
                                  horizontal ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton,
                                  pick(4) == 0 ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(pane->viewport(), &wheel);
                break;
            }
            case 8: { // the main window or a document window resized, restored, maximized, minimized
                last = QStringLiteral("resize");
                if (!active || pick(2) == 0) {
                    frame->resize(200 + pick(1000), 150 + pick(700));
                    break;
                }
                switch (pick(4)) {
                case 0: active->showNormal(); break;
                case 1: active->showMaximized(); break;
                case 2: active->showMinimized(); break;
                default: active->resize(60 + pick(700), 40 + pick(500)); break;
                }
                break;
            }
            case 9: { // another window on the active document
                if (!active)
                    break;
                last = QStringLiteral("new window");
                ++model[active->document()->title()];
                QVERIFY(t.app().newWindow(active->document()));
                break;
            }
            case 10: { // a window closed
                const QList<DocumentWindow*> windows = frame->windows();
                if (windows.isEmpty())
                    break;
                last = QStringLiteral("close window");
                DocumentWindow* window = windows[pick(windows.size())];
                const QString title = window->document()->title();
                window->close();
                if (--model[title] == 0)
                    model.erase(title);
                break;
            }
            default: { // another window made active
                const QList<DocumentWindow*> windows = frame->windows();
                if (windows.isEmpty())
                    break;
                last = QStringLiteral("activate");
                frame->mdiArea()->setActiveSubWindow(windows[pick(windows.size())]);
                break;
            }
            }
            QApplication::processEvents();
            const Model actual = actualDocuments(t);
            QVERIFY2(actual == model, qPrintable(QStringLiteral("seed %1, step %2 (%3): open %4, expected %5")
                                                     .arg(seed)
                                                     .arg(step)
                                                     .arg(last, describe(actual), describe(model))));
        }
        // Whatever is still open closes with the main window.
        t.frame()->close();
        QApplication::processEvents();
        QVERIFY(t.app().documents().isEmpty());
    }
};

APP_TEST_CLASS(RandomInteractionTest);
#include "RandomInteractionTest.moc"
