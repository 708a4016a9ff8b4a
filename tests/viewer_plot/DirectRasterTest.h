/*
 * Qt test slots that compare drawing straight into image memory with the painter's drawing; each
 * _data slot feeds the slot it names.
 */
#pragma once

#include <QObject>

class DirectRasterTest : public QObject {
    Q_OBJECT
private slots:
    void onlyThirtyTwoBitImagesAreWrittenDirectly();
    void linesMatchThePainter_data();
    void linesMatchThePainter();
    void polygonsMatchThePainter_data();
    void polygonsMatchThePainter();
    void mixedDrawingKeepsItsOrder();
};
