/*
 * Declares the plotter transform test slots. QTest::qExec runs each private slot as a test, and a
 * slot with a _data twin runs once per row that twin adds.
 */
#pragma once

#include <QObject>

class PlotterTransformTest : public QObject {
    Q_OBJECT
private slots:
    void freshPlotterMapsUnitSquareOntoViewport();
    void worldToLogicalRounding_data();
    void worldToLogicalRounding();
    void logicalToWorldInvertsTheTransform();
    void resetViewShowsModelWithMargin();
    void zoomThereAndBackRestoresWindow_data();
    void zoomThereAndBackRestoresWindow();
    void panFarAwayGrowsExtentNotWindow();
    void fullExtentAndScrollFraction();
    void viewCarriesOverToAnotherViewport();
    void drawAreaIsCurrentOnlyDuringPass();
    void degenerateInputsKeepWindowUsable_data();
    void degenerateInputsKeepWindowUsable();
};
