/*
 * Declares a QtTest suite for the plot view. QtTest runs each private slot as one test, and a slot
 * whose name ends in _data supplies table rows; its same-named partner then runs once for each
 * row.
 */
#pragma once

#include <QObject>

class PlotViewTest : public QObject {
    Q_OBJECT
private slots:
    void moveWithoutModeShowsPosition();
    void magnifyDragZoomsToTwiceTheDragWidth_data();
    void magnifyDragZoomsToTwiceTheDragWidth();
    void magnifyClickChangesNothing();
    void mostlyVerticalMagnifyDragUsesBandWidth();
    void rubberBandIsAnOverlay();
    void buttonUpWithoutDownIsIgnored();
    void choosingModeTwiceLeavesNoMode();
    void panCursorIsFourHeadedArrowOfOwnMaking();
    void panDragMovesPictureWithMouse();
    void scrollBarsFollowZoomAndReset();
    void scrollingToEndShowsEdgeOfExtent();
    void resizeShowsSizeAndUpdatesScrollBars();
    void zeroSizedViewStaysUsable();
    void printsOnePageToPdf();
};
