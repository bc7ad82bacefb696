/*
 * Lays out and paints a parsed song, keeping layouts so that repaints and height-for-width queries
 * reuse them. Each setter returns early when its value is unchanged; otherwise it drops every
 * cached and held layout through `invalidateLayout`. `layoutForWidth` prefers a held layout, then
 * either of the two cached ones whose options match, and only then computes. `adoptLayout` feeds
 * layouts made elsewhere into the same two slots.
 */
#include "ui/reading/song_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mirl {

SongView::SongView(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets parent layouts ask `heightForWidth` for the sheet's height at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SongView::setSong(const Song &song)
{
    // Setting the same song object again keeps the cached layouts.
    if (song.isSameObject(m_song))
        return;
    m_song = song;
    invalidateLayout();
}

void SongView::setFontSize(std::optional<qreal> fontSize)
{
    if (fontSize == m_fontSize)
        return;
    m_fontSize = fontSize;
    invalidateLayout();
}

void SongView::setPreferFlats(bool preferFlats)
{
    if (preferFlats == m_preferFlats)
        return;
    m_preferFlats = preferFlats;
    invalidateLayout();
}

void SongView::setChordNotation(ChordNotation notation, PitchClass tonic)
{
    if (notation == m_notation && tonic == m_tonic)
        return;
    m_notation = notation;
    m_tonic = tonic;
    invalidateLayout();
}

void SongView::setColumns(int columns)
{
    // A request of 0 becomes 1 and a request of 5 becomes 3.
    columns = std::clamp(columns, 1, 3);
    if (columns == m_columns)
        return;
    m_columns = columns;
    invalidateLayout();
}

SongLayoutOptions SongView::optionsFor(qreal width) const
{
    SongLayoutOptions options;
    options.fontSize = m_fontSize.value_or(SongLayoutOptions::defaultFontSize);
    options.preferFlats = m_preferFlats;
    options.notation = m_notation;
    options.tonic = m_tonic;
    options.columns = m_columns;
    // A negative width is laid out as 0.
    options.width = std::max(width, 0.0);
    options.dpi = readingScreenDpi();
    return options;
}

SongLayout SongView::layoutForWidth(qreal width) const
{
    // A held layout is returned for any width and settings.
    if (m_held)
        return *m_held;
    const SongLayoutOptions options = optionsFor(width);
    for (const auto &cached : m_cached) {
        // The options include the width, so a match means the same width and the same settings.
        if (cached && cached->options() == options)
            return *cached;
    }
    SongLayout layout = SongLayout::compute(m_song, options);
    // The newest layout goes in slot 0 and the older one moves to slot 1; the one before that is
    // dropped. Asking at 400 and then at 380 leaves 380 in slot 0 and 400 in slot 1.
    m_cached[1] = m_cached[0];
    m_cached[0] = layout;
    return layout;
}

void SongView::adoptLayout(const Song &song, const SongLayout &layout)
{
    // A layout made for a song that has since been replaced is dropped.
    if (!song.isSameObject(m_song))
        return;
    // Adopting a layout ends any hold.
    m_held.reset();
    m_cached[1] = m_cached[0];
    m_cached[0] = layout;
    updateGeometry();
    update();
}

void SongView::holdLayout(const SongLayout &layout)
{
    m_held = layout;
    updateGeometry();
    update();
}

void SongView::releaseLayout()
{
    if (!m_held)
        return;
    m_held.reset();
    updateGeometry();
    update();
}

QList<qreal> SongView::naturalLineWidths(const SongView &view)
{
    return view.currentLayout().naturalLineWidths();
}

int SongView::heightForWidth(int width) const
{
    // Rounds up, so a height of 512.3 gives 513.
    return int(std::ceil(layoutForWidth(width).height()));
}

QSize SongView::sizeHint() const
{
    constexpr int preferredWidth = 400;
    // This also puts the 400-wide layout into the cache.
    return QSize(preferredWidth, heightForWidth(preferredWidth));
}

void SongView::invalidateLayout()
{
    m_held.reset();
    m_cached[0].reset();
    m_cached[1].reset();
    updateGeometry();
    update();
}

void SongView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Painting is handed the exposed rectangle and the palette as it is now.
    currentLayout().paint(painter, MirlPalette::of(this), event->rect());
}

void SongView::changeEvent(QEvent *event)
{
    // A theme change only recolours: the layout names palette roles.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace mirl
