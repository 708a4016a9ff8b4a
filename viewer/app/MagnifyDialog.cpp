/*
 * Runs the magnification-factor dialog. The constructor builds the grid of field and buttons and
 * calls showFactor to fill in the current factor. Reset refills the field with the default factor.
 * accept parses the field with parseFactorText and checks the range; on failure it calls refuse
 * and stays open, otherwise it stores factor_ and closes.
 */
#include "MagnifyDialog.h"

#include "CLocale.h"
#include "UserMessage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFontDatabase>
#include <QPushButton>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <stdlib.h>

namespace {

QString formatNumber(double value)
{
    // %.15g keeps up to 15 significant digits and drops trailing zeros, so 0.1 shows as "0.1".
    return QString::asprintf("%.15g", value);
}

// The width at which a window manager's title bar shows the whole title:
// twice the title in the system's title font made bold (as title bars
// commonly draw it), the other half for the window's icon and buttons,
// which take up to about 45 pixels each.
int titleBarWidth(const QWidget& window)
{
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    return 2 * QFontMetrics(bold).horizontalAdvance(window.windowTitle());
}

} // namespace

bool parseFactorText(const QString& text, double& value)
{
    // toLatin1 turns characters outside Latin-1 into '?', which strtod stops at, so such entries
    // are refused.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    char* end = nullptr;
    // The number is parsed in the locale cLocale() returns, not the process's current locale.
    const double v = strtod_l(bytes.constData(), &end, cLocale());
    // If the parse stops before the end, there is trailing text ("2x" stops at 'x'). "inf" passes
    // this check and is refused later by the range check in accept.
    if (end != bytes.constData() + bytes.size() || std::isnan(v))
        return false;
    value = v;
    return true;
}

MagnifyDialog::MagnifyDialog(double factor, double defaultFactor, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)), factor_(factor), defaultFactor_(defaultFactor)
{
    setWindowTitle(QStringLiteral("Magnification Factor"));
    edit_->setObjectName(QStringLiteral("magnification"));
    auto* label = new QLabel(QStringLiteral("Magnification"), this);
    label->setBuddy(edit_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    reset->setObjectName(QStringLiteral("reset"));
    // Reset is not auto-default, so Enter keeps going to OK.
    reset->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(label, 1, 0, Qt::AlignBottom);
    layout->addWidget(edit_, 2, 0);
    layout->setRowStretch(3, 1);
    layout->addWidget(reset, 4, 1);
    // The width is at least 219 pixels, or wider when the title needs more room.
    resize(std::max(219, titleBarWidth(*this)), 112);

    connect(ok, &QPushButton::clicked, this, &MagnifyDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Reset only refills the field; factor_ changes only when accept succeeds.
    connect(reset, &QPushButton::clicked, this, [this] { showFactor(defaultFactor_); });
    showFactor(factor_);
}

void MagnifyDialog::showFactor(double factor)
{
    edit_->setText(formatNumber(factor));
    edit_->setFocus();
    edit_->selectAll();
}

void MagnifyDialog::refuse(const QString& message)
{
    vistram::messageBox(this, message);
    edit_->setFocus();
    edit_->selectAll();
}

void MagnifyDialog::accept()
{
    double value = 0.0;
    if (!parseFactorText(edit_->text(), value)) {
        refuse(QStringLiteral("Please enter a number."));
        return;
    }
    // Both bounds are included: 0 and 1e30 pass, while negatives and infinity are refused.
    if (value < kMinFactor || value > kMaxFactor) {
        refuse(QStringLiteral("Please enter a number between %1 and %2.")
                   .arg(formatNumber(kMinFactor), formatNumber(kMaxFactor)));
        return;
    }
    // factor_ is set only here, so Cancel leaves the caller's factor as it was.
    factor_ = value;
    QDialog::accept();
}
