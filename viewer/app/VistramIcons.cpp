/*
 * Draws every icon with QPainter into transparent pixmaps instead of loading image files. rendered
 * paints one pixmap at a given device pixel ratio, and drawnIcon puts a 1x and a 2x copy of the
 * same drawing into one icon. The drawing functions work in 16-unit logical coordinates, 32 for
 * the scaled model. magnifier and bandPatch supply the lens and the banded square that several
 * pictures reuse.
 */
#include "VistramIcons.h"

#include "BandColors.h"
#include "Command.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vistram {

namespace {

using Drawing = std::function<void(QPainter&)>;

// Toolbar pictures are drawn in these logical units; the 2x copy has 32 x 30 pixels.
const QSize kButtonSize(16, 15);
const QColor kInk(32, 32, 32);

QPixmap rendered(QSize size, qreal scale, const Drawing& draw)
{
    QPixmap pixmap(size * scale);
    // The pixmap holds size*scale device pixels but reports size logical pixels, so the same
    // drawing coordinates fill it at either scale.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Only copies with a scale above 1 are smoothed; the 1x pixmaps are drawn without
    // antialiasing.
    p.setRenderHint(QPainter::Antialiasing, scale > 1.0);
    draw(p);
    return pixmap;
}

QIcon drawnIcon(QSize size, const Drawing& draw)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0})
        icon.addPixmap(rendered(size, scale, draw));
    return icon;
}

QColor band(int k)
{
    // k indexes kBandColors directly; the callers here pass only 0, 3, 6 and 9.
    const BandColor& c = kBandColors[k];
    return QColor(c.red, c.green, c.blue);
}

// A magnifying glass: lens centred on (cx, cy), handle towards the lower right.
void magnifier(QPainter& p, double cx, double cy, double r)
{
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about r from the centre (0.7·√2 ≈ 0.99) and is drawn before the filled
    // lens, which covers its inner end.
    p.drawLine(QPointF(cx + 0.7 * r, cy + 0.7 * r), QPointF(cx + 1.7 * r, cy + 1.7 * r));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// A small patch of contour bands, lowest at the bottom left.
void bandPatch(QPainter& p, const QRectF& r)
{
    const int n = 4;
    for (int i = 0; i < n; ++i) {
        // Four equal vertical strips, coloured band(0), band(3), band(6) and band(9) from left to
        // right.
        QRectF strip(r.left() + r.width() * i / n, r.top(), r.width() / n, r.height());
        p.fillRect(strip, band(i * 3));
    }
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    // The outline and the centre cross are drawn after the fill so they stay on top of the
    // colours.
    p.drawRect(r);
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

void drawOpen(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 0), 1.0));
    p.setBrush(QColor(230, 185, 60));
    // The back of the folder with its tab first, then the lighter front flap slanting over it.
    p.drawPolygon(QPolygonF({{1.5, 2.5}, {6, 2.5}, {7.5, 4.5}, {13.5, 4.5}, {13.5, 12.5}, {1.5, 12.5}}));
    p.setBrush(QColor(250, 220, 110));
    p.drawPolygon(QPolygonF({{3.5, 6.5}, {15, 6.5}, {13, 12.5}, {1.5, 12.5}}));
}

void drawPrint(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 0.5, 7, 6));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(0.5, 5.5, 15, 6));
    p.setBrush(Qt::white);
    // The paper coming out at the bottom is drawn last, over the body.
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    p.fillRect(QRectF(12, 7, 2, 1.5), QColor(40, 170, 40));
}

void drawZoom(QPainter& p, bool in)
{
    magnifier(p, 6, 6, 4.5);
    p.setPen(QPen(kInk, 1.4));
    // The horizontal bar alone makes the minus; zoom in adds the vertical bar for a plus.
    p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
    if (in)
        p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
}

void drawResetZoom(QPainter& p)
{
    bandPatch(p, QRectF(4.5, 4.5, 7, 6));
    p.setPen(QPen(kInk, 1.2));
    // l, t, r and b are the frame's edges, and k is the arm length of each corner bracket.
    const double l = 0.5, t = 0.5, r = 15.5, b = 14.5, k = 3.5;
    p.drawPolyline(QPolygonF({{l, t + k}, {l, t}, {l + k, t}}));
    p.drawPolyline(QPolygonF({{r - k, t}, {r, t}, {r, t + k}}));
    p.drawPolyline(QPolygonF({{r, b - k}, {r, b}, {r - k, b}}));
    p.drawPolyline(QPolygonF({{l + k, b}, {l, b}, {l, b - k}}));
}

void drawMagnify(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 10, 8));
    // The lens sits at the lower right corner of the dotted selection rectangle.
    magnifier(p, 10, 9.5, 3);
}

void drawPan(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 12.5));
    p.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Four arrowheads, each pointing outward from an end of the cross; the top one's tip is at (8,
    // 0).
    p.drawPolygon(QPolygonF({{8, 0}, {11, 3.5}, {5, 3.5}}));
    p.drawPolygon(QPolygonF({{8, 15}, {11, 11.5}, {5, 11.5}}));
    p.drawPolygon(QPolygonF({{0, 7.5}, {3.5, 4.5}, {3.5, 10.5}}));
    p.drawPolygon(QPolygonF({{16, 7.5}, {12.5, 4.5}, {12.5, 10.5}}));
}

// A pin standing on a patch of bands.
void drawProbe(QPainter& p)
{
    bandPatch(p, QRectF(0.5, 9.5, 10, 6));
    p.setPen(QPen(kInk, 1.4));
    // The shaft runs from inside the patch up to the head at (12, 4).
    p.drawLine(QPointF(5.5, 12.5), QPointF(11, 5));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(band(9));
    p.drawEllipse(QPointF(12, 4), 3.2, 3.2);
}

// A line across a contour patch, with a chart's rise above it.
void drawLinePlot(QPainter& p)
{
    bandPatch(p, QRectF(0.5, 9.5, 15, 6));
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 10.5));
    p.setPen(QPen(band(9), 1.4));
    // y grows downward, so the curve from (1.5, 7.5) to (14.5, 1.5) rises across the icon.
    p.drawPolyline(QPolygonF({{1.5, 7.5}, {5.5, 5.5}, {9.5, 2.5}, {14.5, 1.5}}));
}

// A bent strip of quadrilateral elements in contour colours, on a 32-unit grid.
void drawModel(QPainter& p, double size)
{
    // Maps the 32-unit grid onto the pixmap, pen widths included: at 16 pixels a unit is half a
    // pixel, at 48 one and a half.
    p.scale(size / 32.0, size / 32.0);
    const QPointF bottom[] = {{2, 26}, {10, 25}, {18, 23}, {25, 19}, {30, 13}};
    const QPointF top[] = {{2, 14}, {10, 13}, {17, 11}, {22, 7}, {26, 2}};
    for (int i = 0; i < 4; ++i) {
        // Quad i joins points i and i+1 of both rows, so five points per row give four elements.
        QPolygonF quad({bottom[i], bottom[i + 1], top[i + 1], top[i]});
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(band(i * 3));
        p.drawPolygon(quad);
    }
}

} // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(rendered(QSize(size, size), 1.0, [size](QPainter& p) { drawModel(p, size); }));
    return icon;
}

QIcon documentIcon()
{
    // A 16 x 16 page with a folded corner, unlike the 16 x 15 toolbar size.
    return drawnIcon(QSize(16, 16), [](QPainter& p) {
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{2.5, 0.5}, {10.5, 0.5}, {13.5, 3.5}, {13.5, 15.5}, {2.5, 15.5}}));
        bandPatch(p, QRectF(4.5, 6.5, 7, 6));
    });
}

QIcon commandIcon(Command command)
{
    switch (command) {
    case Command::Open: return drawnIcon(kButtonSize, drawOpen);
    case Command::Print: return drawnIcon(kButtonSize, drawPrint);
    case Command::ZoomIn: return drawnIcon(kButtonSize, [](QPainter& p) { drawZoom(p, true); });
    case Command::ZoomOut: return drawnIcon(kButtonSize, [](QPainter& p) { drawZoom(p, false); });
    case Command::ResetZoom: return drawnIcon(kButtonSize, drawResetZoom);
    case Command::Magnify: return drawnIcon(kButtonSize, drawMagnify);
    case Command::Pan: return drawnIcon(kButtonSize, drawPan);
    case Command::Probe: return drawnIcon(kButtonSize, drawProbe);
    case Command::LineTool: return drawnIcon(kButtonSize, drawLinePlot);
    // Commands with no toolbar picture get a null icon.
    default: return QIcon();
    }
}

} // namespace vistram
