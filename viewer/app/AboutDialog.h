#pragma once
// The "About Vistram" box: the application icon, the version line and one
// line on what the program is, with an OK button.

#include <QDialog>

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
