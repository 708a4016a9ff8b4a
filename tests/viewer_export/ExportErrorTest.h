#pragma once
// Exports that the built Vistram refuses: each prints one line on standard
// error, exits 1 (a refused file, component, picture type or output) or 2
// (a command line not understood), and writes no picture.

#include <QObject>
#include <QTemporaryDir>

class ExportErrorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedExports_data();
    void refusedExports();
    void refusalLeavesAnExistingPicture();
    void helpAndVersionPrintAndExit();

private:
    QTemporaryDir dir_;
};
