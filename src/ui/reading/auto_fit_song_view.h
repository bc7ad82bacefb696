#pragma once

#include "domain/song.h"
#include "ui/reading/auto_fit.h"
#include "ui/reading/song_layout.h"

#include <QFuture>
#include <QList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace mirl {

class SongView;

// What a fit is for: a change of any of them starts a new fit, and so does a change of what
// the song shows (its text edited), which the view sees itself.
struct FitKey
{
    std::int64_t songId = 0;
    int semitones = 0;
    bool preferFlats = false;
    ChordNotation notation = ChordNotation::letters;
    friend bool operator==(const FitKey &, const FitKey &) = default;
};

// What one fit found: the search's state after the run, its result (none when the song had no
// height to measure or the fit was given up) and the sheet laid out at that result.
struct FitOutcome
{
    AutoFit fit;
    std::optional<FitResult> result;
    std::optional<SongLayout> layout;
};

// What fitting reads from one trial layout.
FitProbe probeOf(const SongLayout &layout);

// Runs the search of `fit` for `song` laid out at the width, spelling and dpi of `sheet` (its
// size and columns are the trials'), and lays the sheet out at the result. Touches nothing
// but its arguments, so it may run on any thread; it gives up between two layouts once
// `cancelled` is set.
FitOutcome fitSong(AutoFit fit, const Song &song, const SongLayoutOptions &sheet,
                   qreal availableHeight, const std::atomic_bool &cancelled);

// A hash of what a song shows (labels, lines, chords, texts): equal for the same sheet parsed
// again, different once its text was edited.
std::size_t sheetHash(const Song &song);

// Shows a song at the font size and column count that best fill the available height, found
// by laying it out (AutoFit). A fit runs whenever the width, the available height, the fit
// key or what the song shows changes. It runs on a background thread, since a long song takes many
// slow layouts: the window stays responsive, the view keeps showing its last result until the new
// one arrives, and a result overtaken by a newer fit is dropped. Until the first fit has resolved
// nothing is drawn and the view takes no height.
class AutoFitSongView : public QWidget
{
    Q_OBJECT

public:
    explicit AutoFitSongView(QWidget *parent = nullptr);
    ~AutoFitSongView() override;

    void setSong(const Song &song);
    void setPreferFlats(bool preferFlats);
    void setChordNotation(ChordNotation notation, PitchClass tonic);
    void setAvailableHeight(qreal height);
    void setFitKey(const FitKey &key);

    // Starts a fit for `width` when it, the available height or the key changed since the last
    // fit was started.
    void fitTo(int width);
    // Whether a fit is under way.
    bool isMeasuring() const { return m_measuring; }

    FitResult chosen() const { return m_fit.chosen(); }
    bool isShown() const { return m_fit.shown(); }
    const AutoFit &fit() const { return m_fit; }
    SongView *songView() const { return m_view; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The result of every fit, once it has arrived: the columns and font size now shown.
    void fitted(int columns, qreal fontSize);
    // A fit started (true) or ended, with or without a result (false).
    void measuringChanged(bool measuring);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeOutcome(const FitOutcome &outcome, const Song &song);
    void showChosen(const Song &song, const std::optional<SongLayout> &layout);

    SongView *m_view;
    Song m_song;
    bool m_preferFlats = false;
    ChordNotation m_notation = ChordNotation::letters;
    PitchClass m_tonic = PitchClass(0);
    qreal m_availableHeight = std::numeric_limits<qreal>::infinity();
    FitKey m_key;
    AutoFit m_fit;
    // What the last fit was started for; none before the first.
    int m_lastWidth = -1;
    qreal m_lastHeight = -1;
    std::optional<FitKey> m_lastKey;
    std::size_t m_songHash = 0;
    std::size_t m_lastSongHash = 0;
    // The fit under way: its number (older results are dropped) and its stop flag.
    std::uint64_t m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancel;
    // Fits not finished yet, the given-up ones included: the view waits for them when it
    // goes, so none lays text out while the application tears its fonts down.
    QList<QFuture<FitOutcome>> m_running;
    bool m_measuring = false;
    // The sheet of the last result, shown while the next fit is measured.
    std::optional<SongLayout> m_shownLayout;
};

} // namespace mirl
