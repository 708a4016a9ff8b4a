#pragma once
// The legend: one box per band from the highest at the top to the lowest at
// the bottom, the value of every level boundary beside the boxes and the
// component's name below them, in a world window of the unit square.

#include "ContourData.h"
#include "PlotOptions.h"

#include <QStringList>

class PlotCanvas;
class WorldView;

// Makes a fixed view the legend's: the world window the unit square.
void setUpLegendView(WorldView& view);

// The legend's texts: the level values from the top down, then the
// component line; none without a component to show.
QStringList legendLines(const ContourData& data, const PlotOptions& options);

void paintLegend(const ContourData& data, const PlotOptions& options, PlotCanvas& canvas);

// The legend pane's width: never below kLegendMinWidth pixels, and wide
// enough for its lines in the label font of a device of the resolution.
// legendWidthWithin caps that at half of the total width a legend shares
// with its contour pane (but not below the minimum).
constexpr int kLegendMinWidth = 150;
int legendWidthFor(const QStringList& lines, int dotsPerInch);
int legendWidthWithin(int wanted, int totalWidth);
