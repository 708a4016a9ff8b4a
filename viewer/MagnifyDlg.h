#pragma once
// The "Magnification Factor" dialog: the factor of the deformed shape, a
// number from 0 to 1e30 shown with 15 significant digits. Reset puts back
// the automatic factor. A refused entry is reported and the dialog stays
// open with the field selected.

#include <QDialog>

class QLineEdit;

class CMagnifyDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr double kMinFactor = 0.0;
    static constexpr double kMaxFactor = 1e30;

    explicit CMagnifyDlg(QWidget* parent = nullptr);

    // Moves m_factor into the edit field (saveAndValidate false) or reads
    // and checks the field into m_factor; false when the entry is refused.
    virtual bool DoDataExchange(bool saveAndValidate);
    bool UpdateData(bool saveAndValidate = true) { return DoDataExchange(saveAndValidate); }
    virtual bool OnInitDialog();
    void setVisible(bool visible) override;

    double m_factor = 0.0;
    double m_defaultFactor = 0.0;
    QLineEdit* m_edit;

public slots:
    void OnOK();
    void OnReset();
    void accept() override { OnOK(); }

private:
    void refuse(const QString& message);

    bool initialised_ = false;
};

// Reads a whole entry as one number (blanks around it allowed); false for
// anything else, "nan" included.
bool parseFactorText(const QString& text, double& value);
