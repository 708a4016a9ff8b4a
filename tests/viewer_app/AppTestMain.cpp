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
    std::vector<std::unique_ptr<QObject>> tests;
    for (const apptest::Factory& make : apptest::registry())
        tests.emplace_back(make());
    // "viewer_app_tests ShellTest [QtTest options]" runs one class only.
    QStringList arguments = QApplication::arguments();
    QString only;
    for (const auto& test : tests)
        if (arguments.size() > 1 && arguments[1] == QLatin1String(test->metaObject()->className()))
            only = arguments.takeAt(1);
    int failed = 0;
    for (const auto& test : tests)
        if (only.isEmpty() || only == QLatin1String(test->metaObject()->className()))
            failed += QTest::qExec(test.get(), arguments);
    return failed == 0 ? 0 : 1;
}
