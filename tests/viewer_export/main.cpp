// The export tests: the command line in process, then the built program.

#include "DenseMeshTest.h"
#include "ExportCommandTest.h"
#include "ExportErrorTest.h"
#include "ExportPictureTest.h"
#include "LabelPlacementTest.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv)
{
    // The tests read SVG pictures back, which needs fonts and so a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ExportCommandTest command;
    ExportPictureTest picture;
    ExportErrorTest error;
    DenseMeshTest dense;
    LabelPlacementTest labels;
    int failed = QTest::qExec(&command, argc, argv);
    failed += QTest::qExec(&picture, argc, argv);
    failed += QTest::qExec(&error, argc, argv);
    failed += QTest::qExec(&dense, argc, argv);
    failed += QTest::qExec(&labels, argc, argv);
    return failed == 0 ? 0 : 1;
}
