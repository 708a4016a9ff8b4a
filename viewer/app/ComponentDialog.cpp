/*
 * Builds the component chooser: a list whose row 0 is NONE and whose row i + 1 is component i,
 * with OK and Cancel stacked beside it. The constructor preselects the current component and gives
 * each recognised solver component a tool tip from a fixed table. accept turns the selected row
 * back into an index before closing. Cancel leaves component() at the value passed in.
 */
#include "ComponentDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a component of the solver's file, or one derived from it, is; empty
// for a name of another program's file.
QString componentMeaning(const QString& name)
{
    // Matching is exact and case-sensitive. Any name not in this table returns an empty string,
    // which leaves that entry without a tool tip.
    static const struct {
        const char* name;
        const char* meaning;
    } meanings[] = {
        {"SIGXX", "Stress in x (radial in an axisymmetric model)"},
        {"SIGYY", "Stress in y (axial in an axisymmetric model)"},
        {"SIGZZ", "Out-of-plane stress: 0 in plane stress, the stress that holds the strain at 0 in plane "
                  "strain, the hoop stress in an axisymmetric model"},
        {"SIGXY", "Shear stress in the plane"},
        {"SIG1", "Largest principal stress"},
        {"SIG3", "Smallest principal stress (SIGZZ is one where it is not 0)"},
        {"SIGVM", "Von Mises stress of SIGXX, SIGYY, SIGZZ and SIGXY"},
        {"UX", "Displacement in x"},
        {"UY", "Displacement in y"},
        {"UMAG", "Displacement magnitude"},
    };
    for (const auto& entry : meanings)
        if (name == QLatin1String(entry.name))
            return QString::fromLatin1(entry.meaning);
    return {};
}

} // namespace

ComponentDialog::ComponentDialog(const QStringList& names, int component, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), component_(component)
{
    setWindowTitle(QStringLiteral("Contour Component"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setObjectName(QStringLiteral("componentList"));
    list_->addItem(QStringLiteral("NONE"));
    list_->addItems(names);
    // Component k sits at row k + 1 because row 0 holds NONE.
    for (int k = 0; k < names.size(); ++k)
        list_->item(k + 1)->setToolTip(componentMeaning(names[k]));
    // Entry 0 is NONE (-1); a component the list lacks selects nothing.
    list_->setCurrentRow(component >= -1 && component < names.size() ? component + 1 : -1);
    list_->setFocus();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // The list shows every entry without scrolling (a varnoki file offers
    // NONE and ten components), up to twenty of them.
    const int rows = std::min(list_->count(), 20);
    // The minimum height fits up to 20 rows of the first row's height plus both frame edges. For
    // example, 11 entries at 18 pixels with a 1-pixel frame give 11 * 18 + 2 = 200 pixels.
    list_->setMinimumHeight(rows * list_->sizeHintForRow(0) + 2 * list_->frameWidth());
    // The dialog is never smaller than 275 by 166 pixels, even when the layout asks for less.
    resize(std::max(275, sizeHint().width()), std::max(166, sizeHint().height()));

    connect(ok, &QPushButton::clicked, this, &ComponentDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through ComponentDialog::accept as OK does, so component_ is updated
    // before the dialog closes.
    connect(list_, &QListWidget::itemDoubleClicked, this, &ComponentDialog::accept);
}

void ComponentDialog::accept()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Row 0 maps to -1 (NONE), and row 3 maps to component 2. With no selection the result is -1,
    // so the index never falls outside the list.
    component_ = selected.isEmpty() ? -1 : list_->row(selected.first()) - 1;
    QDialog::accept();
}
