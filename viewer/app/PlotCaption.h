#pragma once
// The caption line under a plot, one text for the printed page, exported
// pictures and the copied picture: the file, the component and the
// magnification of the shape drawn,
//
//   "finite.con   SIGXX   deformed × 100"
//   "finite.con   SIGXX   undeformed"
//
// drawn in the label font in a strip of its own under the plot and legend.

#include "ContourData.h"
#include "PlotOptions.h"

#include <QString>

class QPainter;
class QRect;

// The strip's height in pixels of PlotExport::kDotsPerInch: a little over
// two lines of the label font; at most half of a picture of that height.
int captionHeight(int pictureHeight);

// The caption line for the options as drawn (their factor settled); the
// file name alone for a document without data.
QString pageCaption(const QString& fileName, const ContourData& data, const PlotOptions& options);

// Draws the caption into the strip (pixels of PlotExport::kDotsPerInch on
// the painter's device), white behind the text, which is centred on the
// strip's height a few pixels in from its left edge.
void drawCaption(QPainter& painter, const QRect& strip, const QString& caption);
