#pragma once
// The "Contour Component" dialog: a list of "NONE" and the document's
// component names (entry i + 1 is component i), the window's component
// preselected. OK, or a double-click on an entry, accepts the choice. Each
// entry of the solver's components tells what it is in its tool tip (what
// SIGZZ is depends on the kind of analysis).

#include <QDialog>
#include <QStringList>

class QListWidget;

class ComponentDialog : public QDialog {
    Q_OBJECT

public:
    ComponentDialog(const QStringList& names, int component, QWidget* parent = nullptr);

    // The choice once accepted: a component index, or -1 for none (also
    // when nothing is selected: never an index outside the list).
    int component() const { return component_; }
    QListWidget* list() const { return list_; }

    void accept() override;

private:
    QListWidget* list_;
    int component_;
};
