#pragma once
// The application: start-up, the open documents and their windows, the
// recent-file list in the profile, the printer that print setup configures,
// and what the commands that need no window (new, open, print setup, recent
// files) or act on a whole document (close, save, new window) do.
//
// Start-up opens the files named on the command line; with a Vistram
// already running, a launch with files hands them over to it instead.

#include "RecentFileList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class Document;
class DocumentWindow;
class InstanceChannel;
class MainWindow;
class QPrinter;

class Application : public QObject {
    Q_OBJECT

public:
    struct Environment {
        QString profilePath;   // empty: the user's "Vistram.ini"
        QString instanceName;  // empty: the user's instance socket
        bool singleInstance = true;
    };

    Application();
    explicit Application(const Environment& environment, QObject* parent = nullptr);
    ~Application() override;

    // Starts the program with the command line's arguments (without the
    // program name). False when it must end at once, with exitCode().
    bool start(const QStringList& arguments);
    int exitCode() const { return exitCode_; }

    MainWindow* mainWindow() const { return mainWindow_.get(); }
    QList<Document*> documents() const { return documents_; }
    QList<DocumentWindow*> windows(Document* document) const;
    QPrinter& printer() { return *printer_; }
    const RecentFileList& recentFiles() const { return recentFiles_; }
    QString profilePath() const { return profilePath_; }
    InstanceChannel* channel() const { return channel_.get(); }

    // Opens a file in a new window, or activates the window of the document
    // that already holds it. A refused file is reported and gives null.
    Document* openFile(const QString& path);
    // A new empty document in a new window, named "Vistra1", "Vistra2", ...
    Document* newDocument();
    // A further window on a document.
    DocumentWindow* newWindow(Document* document);
    // Opens files dropped on the main window or handed over by a later launch.
    void openFiles(const QStringList& paths);

    void openWithDialog();
    void printSetup();
    // Closes every window of the document (and so the document).
    void closeDocument(Document* document);
    // The main window's size and position, kept in the profile between runs
    // ("[Settings] MainWindow=", Qt's geometry in base 64).
    void saveMainWindowGeometry();
    // Saves to the document's file, or asks for a name (always, with askForName).
    bool saveDocument(Document* document, bool askForName);
    void openRecentFile(int index);
    // Where the Open and Export Picture dialogs start: the folder of the
    // active document's file, else of the last file opened; empty (the
    // current folder) when there is none.
    QString dialogFolder() const;

private:
    void addToRecentFiles(const QString& path);
    void saveRecentFiles();
    void windowGone(Document* document, QObject* window);
    void updateWindowTitles();

    Environment environment_;
    QString profilePath_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<InstanceChannel> channel_;
    RecentFileList recentFiles_;
    QList<Document*> documents_;
    QHash<Document*, QList<QObject*>> windows_;
    int untitledCount_ = 0;
    int exitCode_ = 0;
};
