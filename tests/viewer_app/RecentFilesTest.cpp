// The recent-file list: kept newest first in the profile "Vistram.ini"
// under [Recent File List] with the keys File1 ... File4, shown in the File
// menu and opened from there.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "Command.h"
#include "ProfileSettings.h"
#include "Document.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using apptest::dataFile;
using apptest::TestApp;

namespace {

// Returns an empty string when the file cannot be opened, so a profile that was never written
// compares as empty text instead of stopping the test.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// True only if the open succeeds and every byte is written; a short write counts as a failure.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Copies of the test model under other names, in the test's own folder.
QString copyOfModel(TestApp& t, const QString& name)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy at this path is removed
    // first; the result of the copy itself is not checked.
    const QString path = t.tempPath(name);
    QFile::remove(path);
    QFile::copy(dataFile("bent.con"), path);
    return path;
}

} // namespace

class RecentFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Five files are opened but the profile keeps four entries, so the oldest, a.con, drops off
    // the end; after the five opens the list reads e, d, c, b.
    void openedFilesGoToTheProfileNewestFirst()
    {
        TestApp t;
        QStringList files;
        for (const char* name : {"a.con", "b.con", "c.con", "d.con", "e.con"})
            files << copyOfModel(t, name);
        // Opening c.con again while it is still open moves it to the top, giving c, e, d, b.
        // Closing the active document and opening c.con afresh must leave that same order, with no
        // second c.con entry.
        for (const QString& file : files)
            QVERIFY(t.app().openFile(file));
        // Opened again: it moves up rather than appearing twice.
        t.app().openFile(files[2]);
        QVERIFY(t.frame()->runCommand(Command::Close));
        QVERIFY(t.app().openFile(files[2]));

        // The whole profile text is compared, so the section must hold exactly these four keys,
        // one per line, with no other lines.
        QCOMPARE(readText(t.profilePath()), QStringLiteral("[Recent File List]\n"
                                                           "File1=%1\n"
                                                           "File2=%2\n"
                                                           "File3=%3\n"
                                                           "File4=%4\n")
                                                .arg(files[2], files[4], files[3], files[1]));
    }

    void fileMenuListsTheRecentFiles()
    {
        TestApp t;
        // With an empty list, the first recent-file action is both hidden and disabled.
        QAction* first = t.frame()->action(Command::RecentFile1);
        QVERIFY(!first->isVisible());
        QVERIFY(!t.state(Command::RecentFile1).enabled);
        // The file name contains '&', which the menu text must double so that it shows literally;
        // only the "&1 " prefix marks a mnemonic.
        const QString path = copyOfModel(t, "menu & more.con");
        t.app().openFile(path);
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), "&1 " + QString(path).replace('&', "&&"));
        QCOMPARE(first->statusTip(), QStringLiteral("Open this document"));
        // Only one file has been opened, so the second slot stays hidden.
        QVERIFY(!t.frame()->action(recentFileCommand(1))->isVisible());
    }

    void listIsReadAtStartAndOpensItsFiles()
    {
        // The profile is read back with the absolute path, as the list stores and compares it.
        const QString model = QFileInfo(dataFile("bent.con")).absoluteFilePath();
        QTemporaryDir dir;
        const QString profile = dir.filePath("Vistram.ini");
        QVERIFY(writeText(profile, "[Recent File List]\nFile1=" + model.toUtf8() + "\n"));
        Application::Environment environment;
        environment.profilePath = profile;
        // A separate Application is built on this profile. It does not use the fixture, so it
        // reads a file the test wrote itself.
        environment.singleInstance = false;
        Application app(environment);
        QVERIFY(app.start({}));
        QCOMPARE(app.recentFiles().Entries(), QStringList{model});
        QVERIFY(app.mainWindow()->action(Command::RecentFile1)->isVisible());
        QVERIFY(app.mainWindow()->runCommand(Command::RecentFile1));
        QCOMPARE(app.documents().size(), 1);
        QCOMPARE(app.documents().first()->pathName(), model);
    }

    // The first-opened file stays on the list; the second is closed and deleted, and its entry
    // must be removed when it no longer opens.
    void entryThatNoLongerOpensLeavesTheList()
    {
        TestApp t;
        const QString kept = copyOfModel(t, "kept.con");
        const QString gone = copyOfModel(t, "gone.con");
        t.app().openFile(kept);
        t.app().openFile(gone);
        // Close acts on the active document, gone.con, which was opened last. QTRY_COMPARE polls
        // because the closing finishes inside the event loop. The list now reads gone, kept.
        t.frame()->runCommand(Command::Close);
        QTRY_COMPARE(t.app().documents().size(), 1);
        QFile::remove(gone);
        // RecentFile1 is gone.con. The command still reports that it ran, while the open fails
        // with one message. The entry then leaves both the list and the profile on disk.
        QVERIFY(t.frame()->runCommand(Command::RecentFile1));
        QCOMPARE(t.messages.size(), 1);
        QVERIFY(t.messages.first().contains("Cannot find this file."));
        QCOMPARE(t.app().recentFiles().Entries(), QStringList{kept});
        QVERIFY(!readText(t.profilePath()).contains("gone.con"));
    }

    // The profile writer keeps other sections and writes names as they are.
    void profileFormatRoundTrip()
    {
        QBuffer in;
        // The reader skips the ';' comment and the blank line, and gives each key as
        // "Section/Key".
        in.setData("; comment\n[Settings]\nPreviewPages=1\n\n[Recent File List]\nFile1=/a b/c.con\n");
        in.open(QIODevice::ReadOnly);
        QSettings::SettingsMap map;
        QVERIFY(vistram::readProfile(in, map));
        QCOMPARE(map.value("Settings/PreviewPages").toString(), QStringLiteral("1"));
        QCOMPARE(map.value("Recent File List/File1").toString(), QStringLiteral("/a b/c.con"));
        // File2 holds a line break and is absent from the expected output, so the writer must
        // leave out such a value rather than split it over lines.
        map.insert("Recent File List/File2", "line\nbreak");
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(vistram::writeProfile(out, map));
        // SettingsMap keeps its keys sorted, so [Recent File List] comes before [Settings]
        // whatever the input order was. A blank line separates the two sections.
        QCOMPARE(QString::fromUtf8(out.data()),
                 QStringLiteral("[Recent File List]\nFile1=/a b/c.con\n\n[Settings]\nPreviewPages=1\n"));
    }
};

APP_TEST_CLASS(RecentFilesTest);
#include "RecentFilesTest.moc"
