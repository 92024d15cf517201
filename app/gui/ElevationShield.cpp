/*
 * Supplies the icon for commands that need administrator rights, preferring the style's own and
 * otherwise painting one at several sizes.
 */
#include "app/gui/ElevationShield.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {
// a shield of four fields, blue and yellow crosswise, in a dark outline
QPixmap DrawShield(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is given in fractions of the size, so one drawing serves each pixmap.
    const qreal s = size;
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.04);
    shield.cubicTo(s * 0.68, s * 0.14, s * 0.82, s * 0.16, s * 0.92, s * 0.16);
    shield.cubicTo(s * 0.92, s * 0.56, s * 0.78, s * 0.80, s * 0.5, s * 0.96);
    shield.cubicTo(s * 0.22, s * 0.80, s * 0.08, s * 0.56, s * 0.08, s * 0.16);
    shield.cubicTo(s * 0.18, s * 0.16, s * 0.32, s * 0.14, s * 0.5, s * 0.04);
    shield.closeSubpath();

    const QColor blue(0x1f, 0x5f, 0xbf);
    const QColor yellow(0xf5, 0xc4, 0x00);
    const qreal middleX = s * 0.5;
    const qreal middleY = s * 0.48;
    // The four rectangles cover the whole square; the clip cuts them to the shield's curve.
    painter.setClipPath(shield);
    painter.fillRect(QRectF(0, 0, middleX, middleY), blue);
    painter.fillRect(QRectF(middleX, 0, s - middleX, middleY), yellow);
    painter.fillRect(QRectF(0, middleY, middleX, s - middleY), yellow);
    painter.fillRect(QRectF(middleX, middleY, s - middleX, s - middleY), blue);
    // With the clip still on, the outer half of the outline would be cut away.
    painter.setClipping(false);
    // The pen grows with the icon but stays at least one pixel: 1 at size 16, 3 at size 48.
    painter.setPen(QPen(QColor(0x20, 0x20, 0x30), qMax(1.0, s / 16)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);
    return pixmap;
}
} // namespace

QIcon ElevationShieldIcon(const QStyle& style)
{
    const QIcon own = style.standardIcon(QStyle::SP_VistaShield);
    // An icon can be non-null and still offer no sizes, so both are tested.
    if (!own.isNull() && !own.availableSizes().isEmpty())
        return own;
    QIcon drawn;
    // Several sizes are added because QIcon does not enlarge a pixmap beyond its own size.
    for (const int size : {16, 24, 32, 48})
        drawn.addPixmap(DrawShield(size));
    return drawn;
}
