/*
 * Builds the component picker: a single-selection list beside OK and Cancel. The list is filled
 * only when the dialog first becomes visible, so the caller sets m_names, m_count and m_current
 * between construction and show. OK, a double-click and accept all end in OnOK, which turns the
 * selected row back into a component index.
 */
#include "ComponentDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CComponentDlg::CComponentDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Contour Component"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setObjectName(QStringLiteral("componentList"));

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
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(275, 166);

    connect(ok, &QPushButton::clicked, this, &CComponentDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CComponentDlg::OnDblclkList);
}

void CComponentDlg::setVisible(bool visible)
{
    // Fills once: a later show keeps the list and its selection as they were, rather than
    // rebuilding them from m_current.
    if (visible && !initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CComponentDlg::OnInitDialog()
{
    m_list->clear();
    m_list->addItem(QStringLiteral("NONE"));
    // Only names that exist are listed: m_count 5 with three names gives count 3, and no names
    // pointer leaves NONE alone.
    const int count = m_names ? std::min(m_count, int(m_names->size())) : 0;
    for (int i = 0; i < count; ++i)
        m_list->addItem(m_names->at(i));
    // Entry 0 is NONE (-1); a component the list lacks selects nothing.
    if (m_current >= -1 && m_current < count)
        m_list->setCurrentRow(m_current + 1);
    else
        m_list->setCurrentRow(-1);
    m_list->setFocus();
    return true;
}

void CComponentDlg::OnOK()
{
    // With nothing selected the choice is "none": never an index outside
    // the list.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Row 0 (NONE) gives -1, and row 3 gives component 2.
    m_current = selected.isEmpty() ? -1 : m_list->row(selected.first()) - 1;
    // The base accept is called, since this class's own accept leads back to OnOK.
    QDialog::accept();
}

void CComponentDlg::OnDblclkList()
{
    OnOK();
}
