#pragma once
// A Vistram application for one test: its own profile in a temporary
// folder, no second-launch channel unless asked, and every message the user
// would see in a box collected instead.

#include "DocumentWindow.h"
#include "MainWindow.h"
#include "UserMessage.h"
#include "Application.h"
#include "ContourPane.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace apptest {

QString dataFile(const QString& name);

class TestApp {
public:
    explicit TestApp(const QStringList& arguments = {}, const QString& instanceName = QString());
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    bool started() const { return started_; }
    Application& app() { return *app_; }
    MainWindow* frame() const { return app_->mainWindow(); }
    DocumentWindow* child() const { return frame() ? frame()->activeWindow() : nullptr; }
    ContourPane* view() const { return frame() ? frame()->activePane() : nullptr; }
    QString profilePath() const { return dir_.filePath(QStringLiteral("Vistram.ini")); }
    QString tempPath(const QString& name) const { return dir_.filePath(name); }

    // The view's picture, drawn now if it was not up to date.
    QImage picture();
    // State of a command's action, brought up to date.
    struct CommandState {
        bool enabled = false;
        bool checked = false;
    };
    CommandState state(Command command);

    QStringList messages;

private:
    QTemporaryDir dir_;
    std::unique_ptr<Application> app_;
    vistram::MessageHandler previous_;
    bool started_ = false;
};

// Runs `act` on the next modal dialog of type Dialog (or popup menu, for
// QMenu) once it shows; the dialog's exec() is running at that time.
template <class Dialog>
void whenShown(std::function<void(Dialog*)> act)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        QWidget* shown = std::is_base_of_v<QMenu, Dialog> ? QApplication::activePopupWidget()
                                                            : QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(shown); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
            // A dialog the test failed to end must not hang the run.
            QTimer::singleShot(3000, dialog, [dialog] {
                if (dialog->isVisible())
                    dialog->close();
            });
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The visible entries of a menu as "text<TAB>shortcut" lines, "-" for a separator.
QStringList menuLines(const QMenu* menu);

} // namespace apptest
