/*
 * Runs the magnification-factor dialog. The field is filled from m_factor when the dialog first
 * shows. OK reads it back through DoDataExchange and closes only when the text is one number from
 * kMinFactor to kMaxFactor. A refused entry leaves m_factor unchanged. Reset copies
 * m_defaultFactor into m_factor and rewrites the field without closing.
 */
#include "MagnifyDlg.h"

#include "CLocale.h"
#include "UserMessage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <stdlib.h>

namespace {

QString formatNumber(double value)
{
    // Up to 15 significant digits without trailing zeros: 2000 shows as 2000, 0.1 as 0.1 and 1e30
    // as 1e+30.
    return QString::asprintf("%.15g", value);
}

} // namespace

bool parseFactorText(const QString& text, double& value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    char* end = nullptr;
    // The C locale makes '.' the decimal point whatever the user's locale; end marks where parsing
    // stopped.
    const double v = strtod_l(bytes.constData(), &end, cLocale());
    // Trailing text such as "2x" leaves end short of the last byte, so the entry is refused. An
    // infinity passes here and fails the range check in DoDataExchange instead.
    if (end != bytes.constData() + bytes.size() || std::isnan(v))
        return false;
    value = v;
    return true;
}

CMagnifyDlg::CMagnifyDlg(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Magnification Factor"));
    m_edit->setObjectName(QStringLiteral("magnification"));

    auto* label = new QLabel(QStringLiteral("Magnification"), this);
    label->setBuddy(m_edit);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    reset->setObjectName(QStringLiteral("reset"));
    // Reset is never the default button, so Enter in the field presses OK.
    reset->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(label, 1, 0, Qt::AlignBottom);
    layout->addWidget(m_edit, 2, 0);
    layout->setRowStretch(3, 1);
    layout->addWidget(reset, 4, 1);
    resize(219, 112);

    connect(ok, &QPushButton::clicked, this, &CMagnifyDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &CMagnifyDlg::OnReset);
}

void CMagnifyDlg::setVisible(bool visible)
{
    if (visible && !initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CMagnifyDlg::OnInitDialog()
{
    UpdateData(false);
    m_edit->setFocus();
    m_edit->selectAll();
    return true;
}

bool CMagnifyDlg::DoDataExchange(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_edit->setText(formatNumber(m_factor));
        return true;
    }
    double value = 0.0;
    if (!parseFactorText(m_edit->text(), value)) {
        refuse(QStringLiteral("Please enter a number."));
        return false;
    }
    // For example, 0 and 1e30 pass, while -1 and 2e30 are refused.
    if (value < kMinFactor || value > kMaxFactor) {
        refuse(QStringLiteral("Please enter a number between %1 and %2.")
                   .arg(formatNumber(kMinFactor), formatNumber(kMaxFactor)));
        return false;
    }
    m_factor = value;
    return true;
}

void CMagnifyDlg::refuse(const QString& message)
{
    vistram::messageBox(this, message);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CMagnifyDlg::OnOK()
{
    // Only a valid entry closes the dialog. The base accept is called because this class's accept
    // leads back here.
    if (UpdateData(true))
        QDialog::accept();
}

void CMagnifyDlg::OnReset()
{
    m_factor = m_defaultFactor;
    UpdateData(false);
}
