#include "CGraCursor.h"

#include <QBitmap>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace {

constexpr int cursorSize = 32;
constexpr int hotX = 16;
constexpr int hotY = 15;

// A cross of two shafts through the hot spot with an arrow head at each of
// its four ends; `grow` widens every part, which gives the white rim of the
// mask around the black arrow.
void paintFourHeadedArrow(QBitmap& bitmap, int grow)
{
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    const int shaft = 1 + grow;     // half-width of a shaft
    const int reach = 13 + grow;    // from the hot spot to an arrow tip
    const int headLength = 5 + grow;
    const int headHalf = 4 + grow;
    p.drawRect(hotX - reach + headLength, hotY - shaft, 2 * (reach - headLength) + 1, 2 * shaft + 1);
    p.drawRect(hotX - shaft, hotY - reach + headLength, 2 * shaft + 1, 2 * (reach - headLength) + 1);
    const QPolygon heads[] = {
        QPolygon({QPoint(hotX, hotY - reach), QPoint(hotX - headHalf, hotY - reach + headLength),
                  QPoint(hotX + headHalf, hotY - reach + headLength)}),
        QPolygon({QPoint(hotX, hotY + reach), QPoint(hotX - headHalf, hotY + reach - headLength),
                  QPoint(hotX + headHalf, hotY + reach - headLength)}),
        QPolygon({QPoint(hotX - reach, hotY), QPoint(hotX - reach + headLength, hotY - headHalf),
                  QPoint(hotX - reach + headLength, hotY + headHalf)}),
        QPolygon({QPoint(hotX + reach, hotY), QPoint(hotX + reach - headLength, hotY - headHalf),
                  QPoint(hotX + reach - headLength, hotY + headHalf)}),
    };
    for (const QPolygon& head : heads)
        p.drawPolygon(head);
}

} // namespace

const CPanCursor& CPanCursor::Instance()
{
    static const CPanCursor instance;
    return instance;
}

QCursor CPanCursor::Shape()
{
    QBitmap arrow(cursorSize, cursorSize);
    QBitmap mask(cursorSize, cursorSize);
    paintFourHeadedArrow(arrow, 0);
    paintFourHeadedArrow(mask, 1);
    return QCursor(arrow, mask, hotX, hotY);
}

void CPanCursor::Set(QWidget& widget) const
{
    static const QCursor shape = Shape();
    widget.setCursor(shape);
}

const CCrossCursor& CCrossCursor::Instance()
{
    static const CCrossCursor instance;
    return instance;
}

void CCrossCursor::Set(QWidget& widget) const
{
    widget.setCursor(Qt::CrossCursor);
}
