/*
 * Renders the built-in SVG into pixmaps at any size and density, and bundles seven sizes into the
 * application icon.
 */
#include "ui/widgets/app_icon.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace mirl {

QPixmap applicationIconPixmap(int size, qreal devicePixelRatio)
{
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(u":/mirl/branding/mirl-chords.svg"_s);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    // Set after painting so the SVG fills every physical pixel: size 32 at ratio 2 draws into
    // 64×64 and shows as 32 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(applicationIconPixmap(size));
    return icon;
}

} // namespace mirl
