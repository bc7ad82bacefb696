#pragma once

#include "domain/chord_numbers.h"
#include "domain/song.h"
#include "ui/editor/editor_texts.h"

#include <QList>
#include <QStackedWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace mirl {

class ChordDiagramPopup;
class ChordDiagramStrip;
class ChordPopupController;
class ControlButton;
class PreferenceStore;
class SongView;

// The editor's preview: the song as it will read (title, artist and the song view at its
// default size, sharps, one column) in a scrolling rounded box, or a hint while the text has
// no chords or words yet. A bar above the song shows its chords as letters, numbers or Roman
// numerals and turns the diagrams on and off, the same diagrams (and the same remembered
// choice) as the reading screen's; resting on a chord shows its diagram.
class EditorPreview : public QStackedWidget
{
    Q_OBJECT

public:
    explicit EditorPreview(PreferenceStore &preferences, QWidget *parent = nullptr);

    // Shows `song` when it has content, else the hint of `format`. The song is shown as it is
    // written: its chords are the shapes played with `capo`.
    void showSong(const std::optional<Song> &song, EditorFormat format, int capo = 0);
    bool showsSong() const { return currentIndex() == songPage; }
    SongView *songView() const { return m_songView; }
    ChordDiagramStrip *diagrams() const { return m_diagrams; }
    ChordDiagramPopup *diagramPopup() const;
    QString hintText() const;

    ChordNotation chordNotation() const { return m_notation; }
    // Shows the chords this way from now on (without telling anyone).
    void setChordNotation(ChordNotation notation);
    // What the numbers count from: none for a song without chords.
    const std::optional<NumbersKey> &numbersKey() const { return m_numbersKey; }
    // The line under the bar that names the key the numbers count from.
    QString numbersKeyText() const;

signals:
    // The reader picked another way to show the chords.
    void chordNotationChosen(ChordNotation notation);

private:
    static constexpr int hintPage = 0;
    static constexpr int songPage = 1;

    QWidget *buildBar();
    void syncBar();
    void syncSong();

    QLabel *m_hint;
    QWidget *m_page;
    QScrollArea *m_scroll;
    QWidget *m_box;
    QLabel *m_title;
    QLabel *m_artist;
    QLabel *m_keyNote;
    SongView *m_songView;
    ChordDiagramStrip *m_diagrams;
    ChordPopupController *m_popups;
    ControlButton *m_diagramsButton = nullptr;
    QList<ControlButton *> m_notationButtons;

    std::optional<Song> m_song;
    int m_capo = 0;
    ChordNotation m_notation = ChordNotation::letters;
    std::optional<NumbersKey> m_numbersKey;
};

} // namespace mirl
