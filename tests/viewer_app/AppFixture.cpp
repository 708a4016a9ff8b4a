/*
 * Provides the shared helpers for the application tests. The TestApp constructor routes user
 * messages into `messages`, then builds and starts an Application whose profile lives in the
 * fixture's temporary folder. Its single-instance channel is on only when a name is given. The
 * destructor destroys the application before restoring the previous message handler. `picture` and
 * `state` bring the view or actions up to date before reading them, and `menuLines` turns a menu
 * into comparable text.
 */
#include "AppFixture.h"

#include <QAction>
#include <QKeySequence>

namespace apptest {

QString dataFile(const QString& name)
{
    return QStringLiteral(APP_TEST_DATA "/") + name;
}

TestApp::TestApp(const QStringList& arguments, const QString& instanceName)
{
    // The handler captures this, so the previous one must be restored before the fixture dies. It
    // is kept in previous_ for that.
    previous_ = vistram::setMessageHandler([this](QWidget*, const QString& text) { messages << text; });
    Application::Environment environment;
    environment.profilePath = profilePath();
    environment.instanceName = instanceName;
    environment.singleInstance = !instanceName.isEmpty();
    app_ = std::make_unique<Application>(environment);
    started_ = app_->start(arguments);
    if (frame())
        frame()->resize(900, 600);
}

TestApp::~TestApp()
{
    // The application is destroyed first, so messages raised while it shuts down still land in
    // `messages`.
    app_.reset();
    vistram::setMessageHandler(previous_);
}

QImage TestApp::picture()
{
    QApplication::processEvents();
    return view()->picture();
}

TestApp::CommandState TestApp::state(Command command)
{
    // Refreshing first means a stale enabled or checked flag left from the last refresh is never
    // read.
    frame()->updateActions();
    const QAction* action = frame()->action(command);
    return CommandState{action->isEnabled(), action->isChecked()};
}

QStringList menuLines(const QMenu* menu)
{
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = action->text();
        if (!action->shortcut().isEmpty())
            line += '\t' + action->shortcut().toString(QKeySequence::PortableText);
        lines << line;
    }
    return lines;
}

} // namespace apptest
