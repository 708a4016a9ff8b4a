// Vistram: the contour viewer for the results of varnoki.

#include "BatchCommand.h"
#include "Application.h"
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

    Application vistram;
    if (!vistram.start(arguments))
        return vistram.exitCode();
    return application.exec();
}
