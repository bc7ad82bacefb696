#pragma once

#include "domain/chord.h"
#include "domain/chord_diagrams.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace mirl {

class ChordDiagramStrip;
class SongLayout;
class SongView;

// The chord whose name is drawn at `point` (sheet coordinates) of a laid-out sheet.
std::optional<Chord> chordAt(const SongLayout &layout, QPointF point);

// A small window with the diagram of one chord, beside the chord it belongs to. It takes no
// focus, so reading goes on with the keyboard while it shows. A chord with several shapes shows
// the first, the one song books print, with "‹ 1 / 4 ›" under it: a click on an arrow steps to
// the previous or next position; a shape built from the chord's tones says "generated".
class ChordDiagramPopup : public QWidget
{
    Q_OBJECT

public:
    explicit ChordDiagramPopup(QWidget *parent = nullptr);

    // With a capo on, the shape played is marked "Capo N" above it.
    void showDiagram(const ChordDiagram &diagram, Accidental spelling, int capo,
                     const QRect &anchor);
    const std::optional<ChordDiagram> &diagram() const { return m_diagram; }
    int capo() const { return m_capo; }

    // The position shown, 0 for the first shape; stepping wraps around.
    int position() const { return m_position; }
    int positionCount() const;
    void stepPosition(int step);
    // Where the arrows are drawn, in the popup's coordinates (empty with one shape).
    QRect previousArrow() const;
    QRect nextArrow() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect footer() const;

    std::optional<ChordDiagram> m_diagram;
    Accidental m_spelling = Accidental::sharp;
    int m_capo = 0;
    int m_position = 0;
};

// Shows the popup when the pointer rests on a chord of a song view, and hides it when the pointer
// leaves the chord or the view. A click (or tap) on a chord keeps it open: the pointer can then
// reach its arrows, Left and Right step through the positions, and Escape or a click beside the
// chords closes it. The diagrams follow the strip's instrument and the song's own shapes.
class ChordPopupController : public QObject
{
    Q_OBJECT

public:
    ChordPopupController(ChordDiagramStrip &strip, QList<SongView *> views, QWidget *window);

    ChordDiagramPopup *popup() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the chord at `point`; false when there is none there.
    bool showFor(SongView *view, QPointF point);
    void setPinned(bool pinned);
    void hidePopup();
    bool handleKey(QKeyEvent *key);

    ChordDiagramStrip &m_strip;
    bool m_pinned = false;
    QList<QPointer<SongView>> m_views;
    ChordDiagramPopup *m_popup = nullptr;
    std::optional<Chord> m_shownChord;
};

} // namespace mirl
