#pragma once

#include "domain/chord.h"
#include "domain/chord_diagrams.h"

#include <QWidget>

#include <optional>

namespace mirl {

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

} // namespace mirl
