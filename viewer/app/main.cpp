// Vistram: the contour viewer for the results of varnoki.

#include "BatchCommand.h"
#include "Application.h"
#include "Document.h"
#include "VistramIcons.h"

#include <QApplication>
#include <QInputDialog>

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

    // A VTU file with several point vectors, none named Displacement: the
    // user says which one the deformed shape takes.
    Document::askDisplacement = [](const QString& fileName, const QStringList& candidates) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            nullptr, QStringLiteral("Displacement"),
            QStringLiteral("%1 has several point vectors.\nWhich one displaces the nodes?").arg(fileName), candidates,
            0, false, &ok);
        return ok ? chosen : QString();
    };

    Application vistram;
    if (!vistram.start(arguments))
        return vistram.exitCode();
    return application.exec();
}
