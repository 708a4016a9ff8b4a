// Vistram: the contour viewer for the results of varnoki.

#include "BatchCommand.h"
#include "VistramApp.h"
#include "VistramIcons.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv)
{
    // --help, --version and --export run without a window.
    if (const std::optional<int> status = vistram::runBatchCommand(argc, argv))
        return *status;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistram"));
    QApplication::setApplicationVersion(QLatin1String(vistram::kVersion));
    QApplication::setWindowIcon(vistram::applicationIcon());

    // What is left of argv once Qt has taken its own options.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CVistramApp theApp;
    if (!theApp.InitInstance(arguments))
        return theApp.ExitCode();
    return application.exec();
}
