// Takes a picture of the Vistram main window showing one contour file, on
// the offscreen platform:  vistram_screenshot FILE.con OUT.png [WIDTH HEIGHT]

#include "MainWindow.h"
#include "Application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: vistram_screenshot FILE.con OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A profile of its own, so the user's recent-file list stays as it is.
    QTemporaryDir profileDir;
    QApplication application(argc, argv);
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QSize size = argc == 5 ? QSize(atoi(argv[3]), atoi(argv[4])) : QSize(960, 640);

    Application::Environment environment;
    environment.profilePath = profileDir.filePath(QStringLiteral("Vistram.ini"));
    environment.singleInstance = false;
    Application app(environment);
    if (!app.start({input}))
        return 1;
    app.mainWindow()->resize(size);
    QTest::qWait(200);
    if (!app.mainWindow()->grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
