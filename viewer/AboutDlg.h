#pragma once
// The "About Vistram" box: the application icon, the version line and one
// line on what the program is, with an OK button.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
