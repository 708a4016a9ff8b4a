/*
 * Declares a QtTest class whose private slots QTest::qExec runs one by one as test cases. Their
 * names state the drawing behaviour each checks: palette and colours, pens and fills, text, rubber
 * bands, circles and clipping.
 */
#pragma once

#include <QObject>

class PlotterDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void paletteStartsWithStandardColoursAndFillOffset();
    /* Data-driven: QtTest first runs the _data slot, which adds rows of inputs and expected
       values, then runs the test slot once per row. */
    void setColorKeepsLowByteOfTruncatedFraction_data();
    void setColorKeepsLowByteOfTruncatedFraction();
    void drawingObjectsRecreatedOnlyOnChange();
    void colourIndicesStoredWithoutDeviceContext();
    void attachResetsColourIndices();
    void textAlignmentCodes_data();
    void textAlignmentCodes();
    void centredLabelsSitOnTheirPoint_data();
    void centredLabelsSitOnTheirPoint();
    void labelFontIsMonospaceOfAnEighthInch();
    void filledPolygonHasFillColourAndNoOutline();
    void linesAreBlackAndOnePixelWide();
    void fillPolygonXYMatchesFillPolygon();
    void textHasOpaqueWhiteBackground();
    void invertedRubberBandDrawnTwiceLeavesImageUnchanged();
    void rubberLineInvertsAndRestores();
    void circleIsClosedRing();
    void clippedDrawingMatchesWholeDrawing_data();
    void clippedDrawingMatchesWholeDrawing();
};
