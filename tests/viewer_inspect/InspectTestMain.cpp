/*
 * Runs each registered test class in turn under one application object and exits with 1 if any
 * reported a failure.
 */
#include "InspectTestMain.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace inspecttest {

std::vector<Factory>& registry()
{
    // A function-local static exists on first use, so registrations made by static initializers in
    // other files always find it.
    static std::vector<Factory> factories;
    return factories;
}

} // namespace inspecttest

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const inspecttest::Factory& make : inspecttest::registry()) {
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
