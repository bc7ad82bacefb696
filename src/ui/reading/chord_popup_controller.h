#pragma once

#include "domain/chord.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QKeyEvent;
class QWidget;

namespace mirl {

class ChordDiagramPopup;
class ChordDiagramStrip;
class SongLayout;
class SongView;

// The chord whose name is drawn at `point` (sheet coordinates) of a laid-out sheet.
std::optional<Chord> chordAt(const SongLayout &layout, QPointF point);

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
