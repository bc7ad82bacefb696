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
// focus, so reading goes on with the keyboard while it shows.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<ChordDiagram> m_diagram;
    Accidental m_spelling = Accidental::sharp;
    int m_capo = 0;
};

// Shows the popup when the pointer rests on a chord of a song view, or when a chord is clicked
// or tapped; hides it when the pointer leaves the chord or the view. The diagrams follow the
// strip's instrument and the song's own shapes.
class ChordPopupController : public QObject
{
    Q_OBJECT

public:
    ChordPopupController(ChordDiagramStrip &strip, QList<SongView *> views, QWidget *window);

    ChordDiagramPopup *popup() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFor(SongView *view, QPointF point);

    ChordDiagramStrip &m_strip;
    QList<QPointer<SongView>> m_views;
    ChordDiagramPopup *m_popup = nullptr;
    std::optional<Chord> m_shownChord;
};

} // namespace mirl
