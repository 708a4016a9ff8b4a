#pragma once
// The "Magnification Factor" dialog: the factor of the deformed shape, a
// number from 0 to 1e30 shown with 15 significant digits. Reset puts back
// the automatic factor. A refused entry is reported and the dialog stays
// open with the field selected.

#include <QDialog>

class QLineEdit;

class MagnifyDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr double kMinFactor = 0.0;
    static constexpr double kMaxFactor = 1e30;

    MagnifyDialog(double factor, double defaultFactor, QWidget* parent = nullptr);

    // The factor once accepted.
    double factor() const { return factor_; }
    QLineEdit* edit() const { return edit_; }

    void accept() override;

private:
    // Puts the factor into the field, selected.
    void showFactor(double factor);
    void refuse(const QString& message);

    QLineEdit* edit_;
    double factor_;
    double defaultFactor_;
};

// Reads a whole entry as one number (blanks around it allowed); false for
// anything else, "nan" included.
bool parseFactorText(const QString& text, double& value);
