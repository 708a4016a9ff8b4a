#pragma once
// The export's command line read in process: which command lines stay the
// windowed viewer's, what an export asks for, the usage errors, and how a
// component is found by name, number or none.

#include <QObject>

class ExportCommandTest : public QObject {
    Q_OBJECT

private slots:
    void windowCommandLinesStayTheViewers_data();
    void windowCommandLinesStayTheViewers();
    void exportRequests();
    void helpAndVersionWin();
    void usageErrors_data();
    void usageErrors();
    void findComponent_data();
    void findComponent();
};
