// The component dialog's entries keep their names and tell what the
// solver's components are, SIGZZ above all, whose meaning depends on the
// kind of analysis.

#include "AppTestMain.h"

#include "ComponentDialog.h"

#include <QListWidget>
#include <QTest>

class ComponentMeaningTest : public QObject {
    Q_OBJECT

private slots:
    void entriesTellWhatTheyAre()
    {
        const QStringList names{"SIGXX", "SIGYY", "SIGZZ", "SIGXY", "SIG1", "SIGVM", "UX", "UY", "UMAG", "SIG3",
                                "DUM"};
        ComponentDialog dialog(names, 2);
        QListWidget* list = dialog.list();
        QCOMPARE(list->count(), names.size() + 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("NONE"));
        QVERIFY(list->item(0)->toolTip().isEmpty());
        for (int k = 0; k < names.size(); ++k)
            QCOMPARE(list->item(k + 1)->text(), names[k]);
        QVERIFY(list->item(3)->toolTip().contains(QStringLiteral("hoop stress in an axisymmetric model")));
        QVERIFY(list->item(3)->toolTip().contains(QStringLiteral("0 in plane stress")));
        QVERIFY(list->item(6)->toolTip().contains(QStringLiteral("SIGZZ")));
        QVERIFY(list->item(10)->toolTip().startsWith(QStringLiteral("Smallest principal stress")));
        // Another program's component is shown as it is, without a meaning.
        QVERIFY(list->item(11)->toolTip().isEmpty());
        QCOMPARE(list->currentRow(), 3);
    }
};

APP_TEST_CLASS(ComponentMeaningTest);
#include "ComponentMeaningTest.moc"
