#include "AppTestMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace apptest {

std::vector<Factory>& registry()
{
    static std::vector<Factory> factories;
    return factories;
}

} // namespace apptest

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's profile and running Vistram stay out of reach of the tests.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistram"));
    // Closing a main window must not end the event loops the tests run.
    QApplication::setQuitOnLastWindowClosed(false);
    int failed = 0;
    for (const apptest::Factory& make : apptest::registry()) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
