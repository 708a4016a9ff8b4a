#pragma once
// A window's plot on one page (printed, previewed, or any paint device):
// the contour plot in the window's view (its centre and zoom, fitted to
// the page), the legend beside it on the right (as wide as its lines need,
// see legendWidthWithin; none without a component), and under both a strip
// with the caption line (PlotCaption.h) that names the file, the component
// and the magnification.
//
// The page is laid out and drawn in pixels of PlotExport::kDotsPerInch,
// scaled to the device's resolution, so that labels and legend have the
// size they have on the screen and in a picture whatever the printer's
// resolution, and the drawing is the one a window of that size shows.

#include "ContourData.h"
#include "PlotCaption.h"
#include "PlotOptions.h"
#include "WorldView.h"

#include <QString>

#include <optional>

class MeshOutline;
class QPaintDevice;

// What a page shows of a window: its plain data.
struct PageContent {
    const ContourData* data = nullptr;
    const MeshOutline* outline = nullptr;     // the data's, if one is at hand (else the page makes its own)
    PlotOptions options;                      // the window's, probes included
    std::optional<WorldView::State> view;     // the window's; none: the whole model
    QString fileName;                         // the document's, for the caption
};

// Paints the page onto the device: a printer's page (its printable area),
// an image or a PDF writer. False if the device cannot be painted on.
bool paintPage(QPaintDevice& device, const PageContent& content);
