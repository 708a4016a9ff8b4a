#include "ComponentDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ComponentDialog::ComponentDialog(const QStringList& names, int component, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), component_(component)
{
    setWindowTitle(QStringLiteral("Contour Component"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setObjectName(QStringLiteral("componentList"));
    list_->addItem(QStringLiteral("NONE"));
    list_->addItems(names);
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
    // NONE and nine components), up to twenty of them.
    const int rows = std::min(list_->count(), 20);
    list_->setMinimumHeight(rows * list_->sizeHintForRow(0) + 2 * list_->frameWidth());
    resize(std::max(275, sizeHint().width()), std::max(166, sizeHint().height()));

    connect(ok, &QPushButton::clicked, this, &ComponentDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ComponentDialog::accept);
}

void ComponentDialog::accept()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    component_ = selected.isEmpty() ? -1 : list_->row(selected.first()) - 1;
    QDialog::accept();
}
