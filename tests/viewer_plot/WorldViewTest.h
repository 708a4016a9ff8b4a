/*
 * Declares the WorldView test slots. A slot with a _data twin runs once per row that twin adds.
 */
#pragma once

#include <QObject>

class WorldViewTest : public QObject {
    Q_OBJECT
private slots:
    void fixedViewMapsWindowOntoDeviceRect();
    void deviceAndWorldInvertEachOther();
    void resetViewShowsModelWithMargin();
    void zoomThereAndBackRestoresWindow_data();
    void zoomThereAndBackRestoresWindow();
    void panFarAwayGrowsExtentNotWindow();
    void stateCarriesOverToAnotherRect();
    void fullExtentAndScrollFraction();
    void degenerateInputsKeepWindowUsable_data();
    void degenerateInputsKeepWindowUsable();
    void hugeCoordinatesAreHeld();
};
