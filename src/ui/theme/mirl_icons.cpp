#include "ui/theme/mirl_icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace mirl::icons {

namespace {

constexpr auto fontResource = ":/mirl/fonts/MaterialIcons-Regular.ttf";

QString registerFont()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontResource));
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// The outline of the glyph sequence for `name`, shaped with ligatures, scaled to the em box
// the glyphs are drawn in.
QPainterPath glyphPath(const QString &name, const QFont &iconFont)
{
    QTextLayout layout(name, iconFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QPainterPath path;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            path.addPath(raw.pathForGlyph(indexes[i]).translated(positions[i]));
    }
    return path;
}

QPixmap drawPixmap(const QString &name, const QColor &color, int size, IconStyle style,
                   qreal devicePixelRatio)
{
    const int physical = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result(physical, physical);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);

    QPainterPath path = glyphPath(name, font(size));
    if (path.isEmpty())
        return result;
    // Centre the glyph's box in the square: Material glyphs fill their em square, so the
    // bounding box of the drawn contour is the icon's own frame.
    const QRectF bounds = path.boundingRect();
    const QPointF offset = QPointF(size / 2.0, size / 2.0) - bounds.center();
    path.translate(offset);

    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    if (style == IconStyle::outlined) {
        QPen pen(color, qMax(1.0, size / 14.0));
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(path);
    }
    return result;
}

} // namespace

QString fontFamily()
{
    // Registering once is enough for the whole process; the family name never changes.
    static const QString family = registerFont();
    return family;
}

QFont font(int pixelSize)
{
    QFont iconFont(fontFamily());
    iconFont.setPixelSize(pixelSize);
    iconFont.setStyleStrategy(QFont::NoFontMerging);
    return iconFont;
}

bool hasIcon(const QString &name)
{
    if (fontFamily().isEmpty() || name.isEmpty())
        return false;
    QTextLayout layout(name, font(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 && runs.first().glyphIndexes().size() == 1
        && runs.first().glyphIndexes().first() != 0;
}

QPixmap pixmap(const QString &name, const QColor &color, int size, IconStyle style,
               qreal devicePixelRatio)
{
    // Lists draw the same few icons in every row of every frame: shaping the glyph and filling
    // its outline each time was most of the cost of a row.
    const QString key = u"mirl-icon:%1:%2:%3:%4:%5"_s.arg(name)
                            .arg(color.rgba())
                            .arg(size)
                            .arg(static_cast<int>(style))
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QPixmap drawn = drawPixmap(name, color, size, style, devicePixelRatio);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QIcon icon(const QString &name, const QColor &color, int size, const QColor &disabledColor,
           IconStyle style)
{
    QIcon result;
    for (const qreal ratio : { 1.0, 2.0 }) {
        result.addPixmap(pixmap(name, color, size, style, ratio), QIcon::Normal);
        if (disabledColor.isValid())
            result.addPixmap(pixmap(name, disabledColor, size, style, ratio), QIcon::Disabled);
    }
    return result;
}

} // namespace mirl::icons
