/*
 * Keeps the open documents in a list and their windows in a hash keyed by document. A document is
 * a child of this object and is deleted once its last window goes. start reads the command line,
 * may hand the files to a running instance, then reads the profile, creates the main window,
 * listens for later launches and opens the files. Opening a file already held by a document
 * activates that document's window instead. Window titles are recomputed after each change to
 * documents or windows, and the recent-file list is written back to the profile after each change.
 */
#include "Application.h"

#include "Command.h"
#include "ContourPane.h"
#include "Document.h"
#include "DocumentWindow.h"
#include "FileIdentity.h"
#include "InstanceChannel.h"
#include "MainWindow.h"
#include "ProfileSettings.h"
#include "UserMessage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

const char kGeometryKey[] = "Settings/MainWindow";


const QString kFileFilter = QStringLiteral("Vistram Files (*.con);;All Files (*)");
const QString kDefaultExtension = QStringLiteral("con");
const QString kUntitledName = QStringLiteral("Vistra");

// The command line's file names: every argument that is not an option;
// "--" makes all that follow file names.
QStringList fileArguments(const QStringList& arguments)
{
    // For "-x a.con -- -b.con" the files are "a.con" and "-b.con".
    QStringList files;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--"))
            options = false;
        else if (options && argument.startsWith('-'))
            continue;
        else
            files << argument;
    }
    return files;
}

} // namespace

// The default Environment: the default profile, the default instance name and single-instance
// mode.
Application::Application() : Application(Environment()) {}

Application::Application(const Environment& environment, QObject* parent)
    : QObject(parent),
      environment_(environment),
      profilePath_(environment.profilePath.isEmpty() ? vistram::defaultProfilePath() : environment.profilePath),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      recentFiles_(QStringLiteral("Recent File List"), kRecentFileCount)
{
}

Application::~Application()
{
    // The windows go first, without the bookkeeping of closing ones; the
    // documents, children of this object, after them.
    for (const QList<QObject*>& windows : std::as_const(windows_))
        for (QObject* window : windows)
            window->disconnect(this);
    mainWindow_.reset();
}

bool Application::start(const QStringList& arguments)
{
    const QStringList files = fileArguments(arguments);
    const QString instanceName =
        environment_.instanceName.isEmpty() ? InstanceChannel::defaultName() : environment_.instanceName;
    // Only a launch with files can hand over, and only when a running instance takes them; this
    // one then ends with code 0 and shows no window.
    if (environment_.singleInstance && !files.isEmpty() && InstanceChannel::handOver(files, instanceName)) {
        exitCode_ = 0;
        return false;
    }

    recentFiles_.ReadList(*vistram::openProfile(profilePath_));

    mainWindow_ = std::make_unique<MainWindow>(this);
    mainWindow_->setRecentFiles(recentFiles_.Entries());
    const QString geometry = vistram::openProfile(profilePath_)->value(QLatin1String(kGeometryKey)).toString();
    if (!geometry.isEmpty())
        mainWindow_->restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
    connect(mainWindow_.get(), &MainWindow::filesDropped, this, &Application::openFiles);

    // If listening fails the channel is dropped and this instance receives no later launches.
    if (environment_.singleInstance) {
        channel_ = std::make_unique<InstanceChannel>(instanceName);
        if (channel_->listen())
            connect(channel_.get(), &InstanceChannel::filesReceived, this, &Application::openFiles);
        else
            channel_.reset();
    }

    // The first file that fails to open ends start with code 1, before the main window is shown.
    for (const QString& file : files) {
        if (!openFile(file)) {
            exitCode_ = 1;
            return false;
        }
    }
    mainWindow_->show();
    return true;
}

void Application::saveMainWindowGeometry()
{
    if (mainWindow_)
        vistram::openProfile(profilePath_)
            ->setValue(QLatin1String(kGeometryKey), QString::fromLatin1(mainWindow_->saveGeometry().toBase64()));
}

QList<DocumentWindow*> Application::windows(Document* document) const
{
    QList<DocumentWindow*> list;
    for (QObject* window : windows_.value(document))
        list << static_cast<DocumentWindow*>(window);
    return list;
}

Document* Application::openFile(const QString& path)
{
    // Paths are made absolute and compared with isSameFile, so a relative and an absolute name of
    // one file find the same document.
    const QString full = QFileInfo(path).absoluteFilePath();
    for (Document* document : std::as_const(documents_)) {
        if (!isSameFile(document->pathName(), full))
            continue;
        const QList<DocumentWindow*> list = windows(document);
        // Only the document's first window is restored and activated.
        if (!list.isEmpty() && mainWindow_) {
            if (list.first()->isMinimized())
                list.first()->showNormal();
            mainWindow_->mdiArea()->setActiveSubWindow(list.first());
        }
        return document;
    }

    auto* document = new Document(this);
    QString error;
    // A refused file leaves documents_ unchanged; the message shows the document's error text.
    if (!document->open(full, &error)) {
        delete document;
        vistram::messageBox(mainWindow_.get(), error);
        return nullptr;
    }
    documents_ << document;
    connect(document, &Document::titleChanged, this, &Application::updateWindowTitles);
    document->watchFile();
    addToRecentFiles(document->pathName());
    newWindow(document);
    return document;
}

Document* Application::newDocument()
{
    auto* document = new Document(this);
    // The counter is incremented first, so the first name is "Vistra1".
    document->setTitle(kUntitledName + QString::number(++untitledCount_));
    documents_ << document;
    connect(document, &Document::titleChanged, this, &Application::updateWindowTitles);
    newWindow(document);
    return document;
}

DocumentWindow* Application::newWindow(Document* document)
{
    // Refuses when there is no main window or the document is not one of this application's.
    if (!mainWindow_ || !documents_.contains(document))
        return nullptr;
    auto* window = new DocumentWindow(document);
    window->contourPane()->setPrinter(printer_.get());
    windows_[document] << window;
    // A document closes with its last window: when that window closes, or
    // when it goes without closing (with the main window).
    connect(window, &DocumentWindow::windowClosed, this, [this, document](QObject* w) { windowGone(document, w); });
    // Both signals can arrive for one window; the second finds nothing to remove and returns.
    connect(window, &QObject::destroyed, this, [this, document](QObject* w) { windowGone(document, w); });
    updateWindowTitles();
    mainWindow_->addWindow(window);
    return window;
}

void Application::windowGone(Document* document, QObject* window)
{
    auto it = windows_.find(document);
    if (it == windows_.end())
        return;
    if (it->removeAll(window) == 0)
        return;
    if (!it->isEmpty()) {
        updateWindowTitles();
        return;
    }
    // The document lives until its last window closes.
    windows_.erase(it);
    documents_.removeAll(document);
    // Deleted from the event loop, so the window's signal that led here finishes first.
    document->deleteLater();
    updateWindowTitles();
}

// One window shows the document's title; several number theirs ("a.con:1").
// Files of the same name in different folders show as much of their
// folders as tells them apart ("run1/a.con", "run2/a.con").
void Application::updateWindowTitles()
{
    // Only documents with a file take part in distinctNames, whose results match paths by index;
    // untitled ones keep their title.
    QStringList paths;
    QList<Document*> named;
    for (Document* document : std::as_const(documents_))
        if (!document->pathName().isEmpty()) {
            paths << document->pathName();
            named << document;
        }
    const QStringList names = distinctNames(paths);
    for (Document* document : std::as_const(documents_)) {
        const qsizetype index = named.indexOf(document);
        const QString name = index >= 0 ? names[index] : document->title();
        const QList<DocumentWindow*> list = windows(document);
        for (int i = 0; i < list.size(); ++i)
            list[i]->setWindowTitle(list.size() > 1 ? QStringLiteral("%1:%2").arg(name).arg(i + 1) : name);
    }
}

QString Application::dialogFolder() const
{
    if (Document* document = mainWindow_ ? mainWindow_->activeDocument() : nullptr)
        if (!document->pathName().isEmpty())
            return QFileInfo(document->pathName()).absolutePath();
    if (recentFiles_.Count() > 0)
        return QFileInfo(recentFiles_[0]).absolutePath();
    return QString();
}

void Application::openFiles(const QStringList& paths)
{
    // The main window is brought forward first, so files handed over from another launch appear in
    // front.
    if (mainWindow_) {
        if (mainWindow_->isMinimized())
            mainWindow_->showNormal();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    for (const QString& path : paths)
        openFile(path);
}

void Application::openWithDialog()
{
    const QString path =
        QFileDialog::getOpenFileName(mainWindow_.get(), QStringLiteral("Open"), dialogFolder(), kFileFilter);
    if (!path.isEmpty())
        openFile(path);
}

void Application::printSetup()
{
    QPageSetupDialog dialog(printer_.get(), mainWindow_.get());
    dialog.exec();
}

void Application::closeDocument(Document* document)
{
    if (document)
        for (DocumentWindow* window : windows(document))
            window->close();
}

bool Application::saveDocument(Document* document, bool askForName)
{
    if (!document)
        return false;
    QString path = document->pathName();
    if (askForName || path.isEmpty()) {
        // An untitled "Vistra3" is offered as "Vistra3.con"; a named document offers its own path.
        const QString suggested = path.isEmpty() ? document->title() + '.' + kDefaultExtension : path;
        path = QFileDialog::getSaveFileName(mainWindow_.get(), QStringLiteral("Save As"), suggested, kFileFilter);
        if (path.isEmpty())
            return false;
        // A name typed without a suffix gets one: "result" becomes "result.con".
        if (QFileInfo(path).suffix().isEmpty())
            path += '.' + kDefaultExtension;
    }
    QString error;
    if (!document->save(path, &error)) {
        vistram::messageBox(mainWindow_.get(), error);
        return false;
    }
    // The recent list takes the document's path after the save.
    addToRecentFiles(document->pathName());
    return true;
}

void Application::openRecentFile(int index)
{
    if (index < 0 || index >= recentFiles_.Count())
        return;
    if (!openFile(recentFiles_[index])) {
        // A file that no longer opens leaves the list.
        recentFiles_.Remove(index);
        saveRecentFiles();
    }
}

void Application::addToRecentFiles(const QString& path)
{
    recentFiles_.Add(path);
    saveRecentFiles();
}

void Application::saveRecentFiles()
{
    // The profile's folder is created first, so writing works on the first run.
    QDir().mkpath(QFileInfo(profilePath_).absolutePath());
    recentFiles_.WriteList(*vistram::openProfile(profilePath_));
    if (mainWindow_) {
        mainWindow_->setRecentFiles(recentFiles_.Entries());
        mainWindow_->updateActions();
    }
}
