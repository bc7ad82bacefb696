#pragma once

#include "domain/chord.h"
#include "domain/chord_diagrams.h"

#include <QWidget>

#include <optional>

namespace mirl {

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

} // namespace mirl
