#pragma once
// The "Contour Component" dialog: a list of "NONE" and the document's
// component names (entry i + 1 is component i). OK, or a double-click on an
// entry, leaves the choice in m_current: a component index, or -1 for none.

#include <QDialog>
#include <QStringList>

class QListWidget;

class CComponentDlg : public QDialog {
    Q_OBJECT

public:
    explicit CComponentDlg(QWidget* parent = nullptr);

    // Fills the list and selects the entry of m_current; runs once, before
    // the dialog first shows.
    virtual bool OnInitDialog();
    void setVisible(bool visible) override;

    QListWidget* m_list;
    int m_count = 0;
    int m_current = -1;
    const QStringList* m_names = nullptr; // borrowed from the caller

public slots:
    void OnOK();
    void OnDblclkList();
    void accept() override { OnOK(); }

private:
    bool initialised_ = false;
};
