#pragma once

#include "domain/song.h"
#include "ui/reading/song_layout.h"

#include <QWidget>

#include <optional>

namespace mirl {

// The one on-screen renderer of a parsed song: section labels, chords over their syllables,
// comments, instrumental rows and tablature, in one to three balanced columns, in the colours
// of the window's palette. A pure view: it draws exactly the song it is given (transposed by
// the caller) and keeps nothing but the layout of the width it was last drawn at, so a repaint
// never lays out again.
//
// Its height follows its width (heightForWidth); put it in a layout or give it a width and
// read `heightForWidth`.
class SongView : public QWidget
{
    Q_OBJECT

public:
    explicit SongView(QWidget *parent = nullptr);

    void setSong(const Song &song);
    const Song &song() const { return m_song; }
    // The lyric size in logical pixels; none means the default of 19.
    void setFontSize(std::optional<qreal> fontSize);
    std::optional<qreal> fontSize() const { return m_fontSize; }
    void setPreferFlats(bool preferFlats);
    bool preferFlats() const { return m_preferFlats; }
    // Chords as letters, or as degrees of the key whose tonic is `tonic`.
    void setChordNotation(ChordNotation notation, PitchClass tonic);
    // The requested number of columns (clamped to 1..3); the sheet may use fewer.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // The sheet laid out at `width` (cached: the same width gives the same value).
    SongLayout layoutForWidth(qreal width) const;
    // The sheet as drawn now, at the view's width.
    SongLayout currentLayout() const { return layoutForWidth(width()); }

    // Takes a layout of `song` made elsewhere (fitting measures on another thread) into the
    // cache, so drawing it here lays nothing out again. Ignored unless `song` is the view's
    // song; used only at the width and settings it was made for.
    void adoptLayout(const Song &song, const SongLayout &layout);
    // Draws `layout` at any width, until the next change of song or settings: a fitting view
    // keeps showing its last result this way while the next one is measured.
    void holdLayout(const SongLayout &layout);
    void releaseLayout();

    // The unwrapped width of every line-level element, in order (see SongLayout).
    static QList<qreal> naturalLineWidths(const SongView &view);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SongLayoutOptions optionsFor(qreal width) const;
    void invalidateLayout();

    Song m_song;
    std::optional<qreal> m_fontSize;
    bool m_preferFlats = false;
    ChordNotation m_notation = ChordNotation::letters;
    PitchClass m_tonic = PitchClass(0);
    int m_columns = 1;

    // The last two widths asked for: the one drawn and the one a parent measures with.
    mutable std::optional<SongLayout> m_cached[2];
    std::optional<SongLayout> m_held;
};

} // namespace mirl
