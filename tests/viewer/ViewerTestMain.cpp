/*
 * Runs each test class registered through VIEWER_TEST_CLASS, in the registry's order, inside one
 * QApplication, and exits with 1 if any of them reports a failure. The platform and runtime
 * directory are set before the application is built, and runtimeDir outlives it.
 */
#include "ViewerTestMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace viewertest {

std::vector<Factory>& registry()
{
    // A function-local static, so registrations made by other files' static initialisers find it
    // already built.
    static std::vector<Factory> factories;
    return factories;
}

} // namespace viewertest

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime directory; give it one if the session has none.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    QApplication app(argc, argv);
    int failed = 0;
    for (const viewertest::Factory& make : viewertest::registry()) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
