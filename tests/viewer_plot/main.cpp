// Runs every test class of the plotting layer in one headless application.
#include "DirectRasterTest.h"
#include "GraViewTest.h"
#include "LowEnglishMappingTest.h"
#include "PlotterDrawingTest.h"
#include "PlotterTransformTest.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime directory (mode 0700); QTemporaryDir makes one.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

    QApplication app(argc, argv);
    int failures = 0;
    {
        LowEnglishMappingTest t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        DirectRasterTest t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        PlotterTransformTest t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        PlotterDrawingTest t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        GraViewTest t;
        failures += QTest::qExec(&t, argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
