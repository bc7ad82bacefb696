#pragma once

#include "domain/chord_diagrams.h"
#include "ui/diagrams/chord_diagram_style.h"

#include <QFrame>
#include <QList>

class QLabel;
class QScrollArea;

namespace mirl {

class ControlButton;
class PreferenceStore;
class ChordDiagramRow;

// The diagrams of a song's chords, in the order they first appear, under the reading controls:
// a row of diagrams that scrolls sideways, the instrument they are drawn for, and "Capo N" when
// a capo is on. Whether it is shown and the instrument are remembered in the preference store
// ("mirl.reading.diagrams", "mirl.reading.diagrams.instrument").
class ChordDiagramStrip : public QFrame
{
    Q_OBJECT

public:
    static const QString shownKey;
    static const QString instrumentKey;

    explicit ChordDiagramStrip(PreferenceStore &preferences, QWidget *parent = nullptr);

    // The song as shown (transposed to the shapes played), its own shapes, the reader's capo.
    void setSong(const QList<Chord> &chords, const QList<SongChordShape> &songShapes, int capo,
                 Accidental spelling);

    // The stored choice; the screen shows the strip while it holds.
    bool isWanted() const { return m_wanted; }
    void toggleWanted();

    Instrument instrument() const { return m_context.instrument; }
    void setInstrument(Instrument instrument);
    const ChordDiagramContext &context() const { return m_context; }
    const QList<Chord> &chords() const { return m_chords; }
    ChordDiagramRow *row() const { return m_row; }

signals:
    void wantedChanged();
    // The instrument or the song's diagrams changed: popups follow.
    void contextChanged();

private:
    void syncHeader();

    PreferenceStore &m_preferences;
    bool m_wanted = false;
    ChordDiagramContext m_context;
    QList<Chord> m_chords;
    QList<ControlButton *> m_instrumentButtons;
    QLabel *m_capo = nullptr;
    QScrollArea *m_scroll = nullptr;
    ChordDiagramRow *m_row = nullptr;
};

// The painted row of diagrams inside the strip.
class ChordDiagramRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal unit = 15;

    explicit ChordDiagramRow(QWidget *parent = nullptr);

    void setDiagrams(const QList<ChordDiagram> &diagrams, Accidental spelling);
    const QList<ChordDiagram> &diagrams() const { return m_diagrams; }
    // Where the diagram with this index is drawn.
    QRectF tileRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF tileSize() const;

    QList<ChordDiagram> m_diagrams;
    Accidental m_spelling = Accidental::sharp;
};

} // namespace mirl
