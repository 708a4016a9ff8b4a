#pragma once
// The application: start-up, the open documents and their windows, the
// recent-file list in the profile, the printer that print setup configures,
// and the commands that need no window (new, open, print setup, recent
// files, about, exit) or act on the active document (close, save).
//
// Start-up opens the files named on the command line; with a Vistram
// already running, a launch with files hands them over to it instead.

#include "CmdTarget.h"
#include "RecentFileList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class CChildFrame;
class CInstanceChannel;
class CMainFrame;
class CVistramDoc;
class QPrinter;
class QSettings;

class CVistramApp : public QObject, public CCmdTarget {
    Q_OBJECT

public:
    struct Environment {
        QString profilePath;   // empty: the user's "Vistram.ini"
        QString instanceName;  // empty: the user's instance socket
        bool singleInstance = true;
    };

    explicit CVistramApp(QObject* parent = nullptr);
    explicit CVistramApp(const Environment& environment, QObject* parent = nullptr);
    ~CVistramApp() override;

    // Starts the program with the command line's arguments (without the
    // program name). False when it must end at once, with ExitCode().
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return exitCode_; }

    CMainFrame* MainFrame() const { return mainFrame_.get(); }
    QList<CVistramDoc*> Documents() const { return documents_; }
    QList<CChildFrame*> Frames(CVistramDoc* document) const;
    QPrinter& Printer() { return *printer_; }
    const CRecentFileList& RecentFiles() const { return recentFiles_; }
    QString ProfilePath() const { return profilePath_; }
    CInstanceChannel* Channel() const { return channel_.get(); }

    // Opens a file in a new window, or activates the window of the document
    // that already holds it. A refused file is reported and gives null.
    CVistramDoc* OpenDocumentFile(const QString& path);
    // A new empty document in a new window, named "Vistra1", "Vistra2", ...
    CVistramDoc* OnFileNew();
    // A further window on a document.
    CChildFrame* CreateFrame(CVistramDoc* document);
    // Opens files dropped on the main window or handed over by a later launch.
    void OnDropFiles(const QStringList& paths);

    bool OnCmdMsg(int id, CCmdUI* ui) override;
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    void OnAppExit();

private:
    void AddToRecentFileList(const QString& path);
    void saveRecentFiles();
    bool saveDocument(CVistramDoc* document, bool askForName);
    void frameGone(CVistramDoc* document, QObject* frame);
    void updateFrameTitles(CVistramDoc* document);

    Environment environment_;
    QString profilePath_;
    std::unique_ptr<CMainFrame> mainFrame_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<CInstanceChannel> channel_;
    CRecentFileList recentFiles_;
    QList<CVistramDoc*> documents_;
    QHash<CVistramDoc*, QList<QObject*>> frames_;
    int untitledCount_ = 0;
    int exitCode_ = 0;
};
