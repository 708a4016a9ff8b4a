// Vistram: the contour viewer for the results of varnoki.

#include "VistramApp.h"
#include "VistramIcons.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistram"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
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
