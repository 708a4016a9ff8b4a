/*
 * Builds the About box in a grid: the 32-pixel icon spans both text rows at the left, the version
 * line and the description fill the middle column, which takes all extra width, and a default OK
 * button at the top right accepts the dialog.
 */
#include "AboutDialog.h"

#include "BatchCommand.h"
#include "VistramIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Vistram"));

    auto* icon = new QLabel(this);
    icon->setPixmap(vistram::applicationIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Vistram Version ") + QLatin1String(vistram::kVersion), this);
    auto* about = new QLabel(QStringLiteral("Contour viewer for plane stress analysis results"), this);
    version->setObjectName(QStringLiteral("version"));
    about->setObjectName(QStringLiteral("about"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(about, 1, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
}
