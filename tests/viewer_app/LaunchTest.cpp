// Ways files reach a running Vistram besides the File menu: dropped on the
// main window, or handed over by a second launch; and the desktop files
// that make a file manager open ".con" files with Vistram.

#include "AppFixture.h"
#include "AppTestMain.h"

#include "InstanceChannel.h"
#include "Document.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <future>

using apptest::dataFile;
using apptest::TestApp;

namespace {

// The path is resolved against the current directory, giving the absolute form that the channel
// and documents report.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Drags data over the main window and drops it; true when the drag was accepted.
bool dragAndDrop(MainWindow* frame, QMimeData& data)
{
    // The drag takes place at the centre of the main window.
    const QPoint at = frame->rect().center();
    // The enter event goes first. If the window refuses it, no drop is sent, as with a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    return true;
}

// Runs the hand-over on another thread while this one serves the events of
// the running instance.
bool handOverWhileServing(const QStringList& files, const QString& name)
{
    // handOver blocks, so it runs on a worker thread while this thread calls processEvents every 5
    // ms. Without that loop, the listener living in this same process would have no events served
    // while the main thread waited.
    auto result = std::async(std::launch::async, [files, name] { return InstanceChannel::handOver(files, name); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}

QString readText(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so a contains() check on it simply fails and is
    // retried.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    void droppedFilesOpen()
    {
        TestApp t;
        QMimeData data;
        // Two documents, two windows and one "Unexpected file format." message are expected, so
        // one file is refused and the other two each open.
        data.setUrls({QUrl::fromLocalFile(dataFile("bent.con")), QUrl::fromLocalFile(dataFile("refused.con")),
                      QUrl::fromLocalFile(dataFile("empty.con"))});
        QVERIFY(dragAndDrop(t.frame(), data));
        QCOMPARE(t.app().documents().size(), 2);
        QCOMPARE(t.frame()->windows().size(), 2);
        QCOMPARE(t.messages, QStringList{"Unexpected file format."});
    }

    void dragWithoutFilesIsRefused()
    {
        TestApp t;
        QMimeData data;
        // Neither a URL that is not a local file nor plain text counts as files to open.
        data.setUrls({QUrl("https://example.org/finite.con")});
        QVERIFY(!dragAndDrop(t.frame(), data));
        data.setText("finite.con");
        QVERIFY(!dragAndDrop(t.frame(), data));
    }

    void channelPassesFilesToTheListener()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("instance");
        // With no listener on the name yet, handOver returns false.
        QVERIFY(!InstanceChannel::handOver({"a.con"}, name, 200)); // nobody listens yet
        InstanceChannel running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::filesReceived);
        // One absolute path and one relative name are sent; the expected list shows the relative
        // name resolved against the current directory.
        QVERIFY(handOverWhileServing({dataFile("bent.con"), "relative name.con"}, name));
        // The signal may arrive only after more events are processed, so QTRY waits for it.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(),
                 (QStringList{absolute(dataFile("bent.con")), absolute("relative name.con")}));

        // A second listener on the same name is refused while the first runs.
        InstanceChannel second(name);
        QVERIFY(!second.listen());
    }

    void socketLeftBehindIsTakenOver()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("instance");
        {
            // An ordinary file stands at the channel's name, closed at the end of the block, where
            // a leftover socket would be; listen must still succeed.
            QFile stale(name);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        InstanceChannel running(name);
        QVERIFY(running.listen());
    }

    void runningInstanceOpensWhatALaterLaunchHandsOver()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("instance");
        // The second argument to TestApp is the channel name the application listens on.
        TestApp t({}, name);
        QVERIFY(t.app().channel() && t.app().channel()->isListening());
        QVERIFY(handOverWhileServing({dataFile("bent.con")}, name));
        QTRY_COMPARE(t.app().documents().size(), 1);
        QCOMPARE(t.app().documents().first()->pathName(), absolute(dataFile("bent.con")));
    }

    // The built program, twice: the second launch ends at once with status 0
    // and the first one opens its file (its recent-file list shows it).
    void secondLaunchOfTheProgram()
    {
        QTemporaryDir dir;
        const QString runtime = dir.filePath("runtime");
        const QString config = dir.filePath("config");
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(config));
        // The runtime directory is made owner-only, as the XDG base directory rules require for
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets both launches run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", config);

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(VISTRAM_PROGRAM, {});
        QVERIFY(first.waitForStarted());
        // The first instance counts as ready once "Vistram.instance" appears in the runtime
        // directory; the test waits up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime + "/Vistram.instance"), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(VISTRAM_PROGRAM, {dataFile("bent.con")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The running instance records the handed-over file as "File1" in its INI settings under
        // XDG_CONFIG_HOME.
        QTRY_VERIFY_WITH_TIMEOUT(
            readText(config + "/Vistram.ini").contains("File1=" + absolute(dataFile("bent.con"))), 20000);
        // The first instance must still be running before it is killed, so the handover did not
        // end it.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void desktopEntryOpensContourFiles()
    {
        // The desktop entry's key=value groups are read with QSettings in INI format.
        QSettings entry(VISTRAM_DATA_DIR "/vistram.desktop", QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value("Exec").toString(), QStringLiteral("Vistram %F"));
        QCOMPARE(entry.value("Icon").toString(), QStringLiteral("vistram"));
        // Only the first entry of the semicolon-separated MimeType list is compared with the XML.
        const QString mimeType = entry.value("MimeType").toString().section(';', 0, 0);

        QFile xml(VISTRAM_DATA_DIR "/vistram-contour.xml");
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        QString type, glob, caseSensitive, comment;
        // Only start elements are examined; if an element repeats, its last occurrence wins.
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("mime-type"))
                type = reader.attributes().value("type").toString();
            else if (reader.name() == QLatin1String("glob")) {
                glob = reader.attributes().value("pattern").toString();
                caseSensitive = reader.attributes().value("case-sensitive").toString();
            } else if (reader.name() == QLatin1String("comment"))
                comment = reader.readElementText();
        }
        QVERIFY(!reader.hasError());
        QCOMPARE(type, mimeType);
        QCOMPARE(glob, QStringLiteral("*.con"));
        // An absent attribute reads as empty and so also passes.
        QVERIFY(caseSensitive != QLatin1String("true")); // ".CON" files too
        QCOMPARE(comment, QStringLiteral("Vistra Document"));
        QVERIFY(QFile::exists(VISTRAM_DATA_DIR "/vistram.svg"));
    }
};

APP_TEST_CLASS(LaunchTest);
#include "LaunchTest.moc"
