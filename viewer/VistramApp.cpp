/*
 * Runs the program's application layer. documents_ lists the open documents, and frames_ maps each
 * one to its child windows. The windows are kept as plain QObject pointers so that frameClosed and
 * destroyed, which both report a QObject, can be matched against them. frameGone drops a window
 * from that map and frees the document once no window is left. Each change to the recent-file list
 * is written to the profile and pushed into the main frame's menus. OnCmdMsg answers both the
 * update queries and the execution of the commands this object owns.
 */
#include "VistramApp.h"

#include "AboutDlg.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "FileIdentity.h"
#include "InstanceChannel.h"
#include "MainFrame.h"
#include "ProfileSettings.h"
#include "UserMessage.h"
#include "VistramDoc.h"
#include "VistramView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// Shared by the open and save dialogs; ";;" separates the two filters.
const QString kFileFilter = QStringLiteral("Vistram Files (*.con);;All Files (*)");
const QString kDefaultExtension = QStringLiteral("con");
const QString kUntitledName = QStringLiteral("Vistra");

// The command line's file names: every argument that is not an option;
// "--" makes all that follow file names.
QStringList fileArguments(const QStringList& arguments)
{
    QStringList files;
    bool options = true;
    // Options are dropped, and "--" itself is not kept: {"-x", "a.con", "--", "-b.con"} gives
    // {"a.con", "-b.con"}.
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

// A default Environment means the default profile, the default instance name, and single-instance
// mode on.
CVistramApp::CVistramApp(QObject* parent) : CVistramApp(Environment{}, parent) {}

CVistramApp::CVistramApp(const Environment& environment, QObject* parent)
    : QObject(parent),
      environment_(environment),
      profilePath_(environment.profilePath.isEmpty() ? vistram::defaultProfilePath() : environment.profilePath),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      recentFiles_(QStringLiteral("Recent File List"), kRecentFileCount)
{
}

CVistramApp::~CVistramApp()
{
    // The windows go first, without the bookkeeping of closing ones; the
    // documents, children of this object, after them.
    for (const QList<QObject*>& frames : std::as_const(frames_))
        for (QObject* frame : frames)
            frame->disconnect(this);
    mainFrame_.reset();
}

bool CVistramApp::InitInstance(const QStringList& arguments)
{
    const QStringList files = fileArguments(arguments);
    const QString instanceName =
        environment_.instanceName.isEmpty() ? CInstanceChannel::defaultName() : environment_.instanceName;
    // A hand-over is tried only when files are named; a launch without files always starts its own
    // instance. A successful hand-over ends this launch with code 0.
    if (environment_.singleInstance && !files.isEmpty() && CInstanceChannel::handOver(files, instanceName)) {
        exitCode_ = 0;
        return false;
    }

    // Read before the main frame exists, so the list is ready for SetRecentFiles once the menus
    // are built.
    recentFiles_.ReadList(*vistram::openProfile(profilePath_));

    mainFrame_ = std::make_unique<CMainFrame>(this);
    if (!mainFrame_->LoadFrame()) {
        exitCode_ = 1;
        return false;
    }
    mainFrame_->SetRecentFiles(recentFiles_.Entries());
    connect(mainFrame_.get(), &CMainFrame::filesDropped, this, &CVistramApp::OnDropFiles);

    if (environment_.singleInstance) {
        channel_ = std::make_unique<CInstanceChannel>(instanceName);
        // If listening fails, the channel is dropped and this instance runs without receiving
        // files from later launches.
        if (channel_->listen())
            connect(channel_.get(), &CInstanceChannel::filesReceived, this, &CVistramApp::OnDropFiles);
        else
            channel_.reset();
    }

    for (const QString& file : files) {
        // OpenDocumentFile has already shown the reason. Start-up stops with code 1 before the
        // main window is shown, even if earlier files opened.
        if (!OpenDocumentFile(file)) {
            exitCode_ = 1;
            return false;
        }
    }
    mainFrame_->show();
    return true;
}

QList<CChildFrame*> CVistramApp::Frames(CVistramDoc* document) const
{
    QList<CChildFrame*> frames;
    // The cast holds because CreateFrame only ever inserts CChildFrame objects; a document with no
    // entry gives an empty list.
    for (QObject* frame : frames_.value(document))
        frames << static_cast<CChildFrame*>(frame);
    return frames;
}

CVistramDoc* CVistramApp::OpenDocumentFile(const QString& path)
{
    // Made absolute so that the comparison and the recent-file entry do not depend on the working
    // directory.
    const QString full = QFileInfo(path).absoluteFilePath();
    for (CVistramDoc* document : std::as_const(documents_)) {
        if (!isSameFile(document->pathName(), full))
            continue;
        const QList<CChildFrame*> frames = Frames(document);
        if (!frames.isEmpty() && mainFrame_) {
            if (frames.first()->isMinimized())
                frames.first()->showNormal();
            mainFrame_->MdiArea()->setActiveSubWindow(frames.first());
        }
        // Returns the document that already holds the file; no new window is made for it.
        return document;
    }

    // Parented to this object, but deleted here if the open fails, before it is ever listed.
    auto* document = new CVistramDoc(this);
    QString error;
    if (!document->OnOpenDocument(full, &error)) {
        delete document;
        vistram::messageBox(mainFrame_.get(), error);
        return nullptr;
    }
    documents_ << document;
    connect(document, &CVistramDoc::titleChanged, this, [this, document] { updateFrameTitles(document); });
    AddToRecentFileList(document->pathName());
    CreateFrame(document);
    return document;
}

CVistramDoc* CVistramApp::OnFileNew()
{
    auto* document = new CVistramDoc(this);
    document->OnNewDocument();
    // Numbers are never reused: after closing "Vistra1", the next new document is "Vistra2".
    document->setTitle(kUntitledName + QString::number(++untitledCount_));
    documents_ << document;
    connect(document, &CVistramDoc::titleChanged, this, [this, document] { updateFrameTitles(document); });
    CreateFrame(document);
    return document;
}

CChildFrame* CVistramApp::CreateFrame(CVistramDoc* document)
{
    // Returns null without a main frame, or for a document this object does not list.
    if (!mainFrame_ || !documents_.contains(document))
        return nullptr;
    auto* frame = new CChildFrame(document);
    CVistramView* view = frame->GetActiveView();
    // The sink holds a guarded pointer, so a view that outlives the main frame drops its status
    // text.
    QPointer<CMainFrame> main(mainFrame_.get());
    view->SetStatusSink([main](const QString& text) {
        if (main)
            main->SetMessageText(text);
    });
    view->SetPrinter(printer_.get());
    connect(view, &CVistramView::OptionsChanged, mainFrame_.get(), &CMainFrame::RequestCommandUpdate);
    connect(view, &CGraView::TrackerChanged, mainFrame_.get(), &CMainFrame::RequestCommandUpdate);
    // With a second window, the titles become "a.con:1" and "a.con:2" through updateFrameTitles
    // below.
    frames_[document] << frame;
    // A document closes with its last window: when that window closes, or
    // when it goes without closing (with the main window).
    connect(frame, &CChildFrame::frameClosed, this, [this, document](QObject* f) { frameGone(document, f); });
    connect(frame, &QObject::destroyed, this, [this, document](QObject* f) { frameGone(document, f); });
    updateFrameTitles(document);
    mainFrame_->AddChild(frame);
    return frame;
}

void CVistramApp::frameGone(CVistramDoc* document, QObject* frame)
{
    auto it = frames_.find(document);
    if (it == frames_.end())
        return;
    // A window that was already removed gives 0; for example, frameClosed then destroyed for the
    // same window is handled only once.
    if (it->removeAll(frame) == 0)
        return;
    if (!it->isEmpty()) {
        updateFrameTitles(document);
        return;
    }
    // The document lives until its last window closes.
    frames_.erase(it);
    documents_.removeAll(document);
    // Deferred until control returns to the event loop rather than deleted in the middle of the
    // signal.
    document->deleteLater();
}

// One window shows the document's title; several number theirs ("a.con:1").
void CVistramApp::updateFrameTitles(CVistramDoc* document)
{
    const QList<CChildFrame*> frames = Frames(document);
    for (int i = 0; i < frames.size(); ++i) {
        QString title = document->title();
        if (frames.size() > 1)
            title += QStringLiteral(":%1").arg(i + 1);
        frames[i]->setWindowTitle(title);
    }
}

void CVistramApp::OnDropFiles(const QStringList& paths)
{
    if (mainFrame_) {
        if (mainFrame_->isMinimized())
            mainFrame_->showNormal();
        mainFrame_->raise();
        mainFrame_->activateWindow();
    }
    for (const QString& path : paths)
        OpenDocumentFile(path);
}

// A non-null ui asks for state, and a null ui carries the command out. Returning true ends the
// route here, while false sends the command on. New, open, print setup, about and exit leave ui
// untouched.
bool CVistramApp::OnCmdMsg(int id, CCmdUI* ui)
{
    const bool hasDocument = mainFrame_ && mainFrame_->ActiveDocument();
    switch (id) {
    case ID_FILE_NEW:
        if (!ui)
            OnFileNew();
        return true;
    case ID_FILE_OPEN:
        if (!ui)
            OnFileOpen();
        return true;
    case ID_FILE_PRINT_SETUP:
        if (!ui)
            OnFilePrintSetup();
        return true;
    case ID_APP_ABOUT:
        if (!ui)
            OnAppAbout();
        return true;
    case ID_APP_EXIT:
        if (!ui)
            OnAppExit();
        return true;
    case ID_FILE_CLOSE:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        if (ui)
            ui->Enable(hasDocument);
        else if (id == ID_FILE_CLOSE)
            OnFileClose();
        else if (id == ID_FILE_SAVE)
            OnFileSave();
        else
            OnFileSaveAs();
        return true;
    default:
        break;
    }
    // For example, with three recent files, ID_FILE_MRU_FILE1 to FILE3 are enabled and FILE4
    // onward are disabled.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        const int index = id - ID_FILE_MRU_FILE1;
        if (ui)
            ui->Enable(index < recentFiles_.Count());
        else
            OnOpenRecentFile(index);
        return true;
    }
    return false;
}

void CVistramApp::OnFileOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(mainFrame_.get(), QStringLiteral("Open"), QString(), kFileFilter);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CVistramApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(printer_.get(), mainFrame_.get());
    dialog.exec();
}

void CVistramApp::OnFileClose()
{
    if (!mainFrame_)
        return;
    // Every window of the active document is closed, not only the active one. The last one to
    // close frees the document through frameGone.
    if (CVistramDoc* document = mainFrame_->ActiveDocument())
        for (CChildFrame* frame : Frames(document))
            frame->close();
}

void CVistramApp::OnFileSave()
{
    if (mainFrame_)
        if (CVistramDoc* document = mainFrame_->ActiveDocument())
            saveDocument(document, false);
}

void CVistramApp::OnFileSaveAs()
{
    if (mainFrame_)
        if (CVistramDoc* document = mainFrame_->ActiveDocument())
            saveDocument(document, true);
}

bool CVistramApp::saveDocument(CVistramDoc* document, bool askForName)
{
    QString path = document->pathName();
    if (askForName || path.isEmpty()) {
        // An untitled document suggests its title plus extension, such as "Vistra1.con"; a saved
        // one suggests its current path.
        const QString suggested = path.isEmpty() ? document->title() + '.' + kDefaultExtension : path;
        path = QFileDialog::getSaveFileName(mainFrame_.get(), QStringLiteral("Save As"), suggested, kFileFilter);
        if (path.isEmpty())
            return false;
        // The extension is added only when there is none: "plot" becomes "plot.con", and
        // "plot.txt" stays as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += '.' + kDefaultExtension;
    }
    QString error;
    if (!document->OnSaveDocument(path, &error)) {
        vistram::messageBox(mainFrame_.get(), error);
        return false;
    }
    // pathName() is read after the save, which has already switched the document to the new path.
    AddToRecentFileList(document->pathName());
    return true;
}

void CVistramApp::OnOpenRecentFile(int index)
{
    if (index < 0 || index >= recentFiles_.Count())
        return;
    // A file that fails to open has already been reported by OpenDocumentFile; it is removed and
    // the profile is rewritten.
    if (!OpenDocumentFile(recentFiles_[index])) {
        // A file that no longer opens leaves the list.
        recentFiles_.Remove(index);
        saveRecentFiles();
    }
}

void CVistramApp::OnAppAbout()
{
    CAboutDlg dialog(mainFrame_.get());
    dialog.exec();
}

void CVistramApp::OnAppExit()
{
    // Closing the main window goes through its closeEvent rather than ending the program directly.
    if (mainFrame_)
        mainFrame_->close();
}

void CVistramApp::AddToRecentFileList(const QString& path)
{
    recentFiles_.Add(path);
    saveRecentFiles();
}

void CVistramApp::saveRecentFiles()
{
    // Creates the profile's folder first, so the write can create the file on first use.
    QDir().mkpath(QFileInfo(profilePath_).absolutePath());
    recentFiles_.WriteList(*vistram::openProfile(profilePath_));
    if (mainFrame_)
        mainFrame_->SetRecentFiles(recentFiles_.Entries());
}
