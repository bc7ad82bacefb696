/*
 * Enters and leaves a set-list performance and keeps its on-screen extras current. startPerforming
 * stores the set, creates a PerformanceGuard for the screen, rebuilds the key bindings, adds a
 * SetClock and an UpNextLine to the body and goes full screen; stopPerforming undoes these steps.
 * readNextSong fetches the next song's row in the background. syncPerformance runs again whenever
 * the bumper shows or hides: it decides whether the up-next line is visible and fills it from the
 * playlist's title and upNextKeyText.
 */
#include "ui/reading/song_detail_screen.h"

#include "data/songs_repository.h"
#include "domain/chord_spelling.h"
#include "domain/chordpro_parser.h"
#include "domain/log_categories.h"
#include "exchange/key_line.h"
#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/reading/performance_guard.h"
#include "ui/reading/performance_overlay.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/song_bumper.h"
#include "ui/reading/stage_note_banner.h"

#include <QLoggingCategory>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

// Performing a set list: the locked full-screen reading that a whole gig runs in, with the set
// clock and the line that says who comes next.

namespace mirl {

void SongDetailScreen::startPerforming(const PerformanceSet &set)
{
    // Only a screen opened from the same playlist as the set can perform it, and a second start
    // while already performing is ignored.
    if (!m_playlistId || *m_playlistId != set.playlistId || isPerforming())
        return;
    m_performance = set;
    m_guard = new PerformanceGuard(*this);
    // The bindings are asked for again after the set is stored, so they follow the performing
    // state that keyBindings checks.
    m_shortcuts->setBindings(keyBindings());
    m_setClock = new SetClock(set.started, m_clock, m_body);
    m_setClock->setVisible(m_state.stageSettingsProvider.setClockShown());
    m_upNext = new UpNextLine(m_body);
    // The up-next line hides while the bumper is up, so each change of the bumper resyncs the
    // line.
    connect(m_bumper, &SongBumper::shownChanged, this, &SongDetailScreen::syncPerformance);
    // Full screen is entered only when the screen is not already in it. This keeps the window
    // state saved by the earlier entry, which is what leaving full screen restores.
    if (!m_fullscreen)
        setFullscreen(true);
    syncNote();
    // The next song's row is fetched now so the up-next line can show its key; sync then shows the
    // line if the page already sits at its end.
    readNextSong();
    sync();
}

void SongDetailScreen::stopPerforming()
{
    if (!isPerforming())
        return;
    m_performance.reset();
    // Escape may still be held: the guard stays until it is released.
    m_guard->finish();
    m_guard = nullptr;
    // The pointers are nulled along with the deletes; performanceTopInset tests m_setClock and
    // falls back to its plain margin.
    delete m_setClock;
    m_setClock = nullptr;
    delete m_upNext;
    m_upNext = nullptr;
    m_shortcuts->setBindings(keyBindings());
    if (m_fullscreen)
        setFullscreen(false);
    syncNote();
    sync();
}

QList<QWidget *> SongDetailScreen::performanceClickables() const
{
    return { m_controls->exitPill(), m_noteBanner };
}

void SongDetailScreen::readNextSong()
{
    // With no next song nothing is read, and m_nextRow keeps what it held; upNextKeyText ignores a
    // row whose id no longer matches.
    const std::optional<std::int64_t> next = nextSongId();
    if (!next)
        return;
    onFinished(
        m_state.songsRepositoryProvider.run(
            [id = *next](SongsRepository &songs) { return songs.getById(id); }),
        this,
        [this](const std::optional<SongRow> &row) {
            m_nextRow = row;
            syncPerformance();
        },
        [](const QString &error) {
            // The line still names the song, without its key.
            qCWarning(logs::uiReading) << "reading the next song failed:" << error;
        });
}

QString SongDetailScreen::upNextKeyText() const
{
    const std::optional<std::int64_t> next = nextSongId();
    // A stored row for a different song, left over after the list changed, gives no key text
    // rather than a wrong one.
    if (!next || !m_nextRow || m_nextRow->id != *next)
        return {};
    // The entry's stage values come from the playlist, but only once it has loaded.
    EntryStage stage;
    if (const auto *songs = m_state.playlistSongsProvider.find(*m_playlistId);
        songs && songs->value().hasValue()) {
        for (const auto &song : songs->value().value()) {
            if (song.id == *next)
                stage = song.stage;
        }
    }
    // An entry's own capo or transposition, when set, overrides the song row's: an entry capo of 3
    // shows capo 3 whatever the row holds.
    const int capo = stage.capo.value_or(m_nextRow->capo);
    const int transpose = stage.transpose.value_or(m_nextRow->transpose);
    const Song parsed = ChordProParser::parse(m_nextRow->chordpro);
    const int sounding = readingShift(sheetCapo(parsed), transpose, capo).sounding;
    QStringList parts;
    const QString written = m_nextRow->songKey.value_or(QString()).trimmed();
    // The written key is moved by the sounding shift and spelled by its key signature, falling
    // back to the song's sharp or flat preference; a key that does not parse is left out.
    if (const std::optional<Chord> key = Chord::tryParse(written)) {
        const Chord played = key->transpose(sounding);
        const Accidental preferred = m_nextRow->preferFlats ? Accidental::flat : Accidental::sharp;
        parts << played.render(keySignatureSpelling(played).value_or(preferred));
    }
    if (capo > 0)
        parts << u"capo "_s + QString::number(capo);
    // Joined as, say, "A · capo 2", just "capo 2" without a usable key, or empty when neither part
    // applies.
    return parts.join(u" · "_s);
}

// Leaves a 12 pixel gap below the set clock's bottom edge while the clock is shown, otherwise a
// fixed 20 pixel top margin.
qreal SongDetailScreen::performanceTopInset() const
{
    // Below the clock when it is shown.
    return m_setClock && m_state.stageSettingsProvider.setClockShown()
        ? m_setClock->geometry().bottom() + 12
        : 20;
}

void SongDetailScreen::syncPerformance()
{
    if (!isPerforming())
        return;
    m_setClock->setVisible(m_state.stageSettingsProvider.setClockShown());
    m_setClock->raise();
    // The line belongs to the last page; the bumper says the same while it is up.
    const bool lastPage = m_body->currentIndex() == 1 && (!hasScrollPosition() || atEdge(true));
    const bool shown = lastPage && !m_bumper->isVisibleTo(m_body);
    if (shown) {
        const std::optional<std::int64_t> next = nextSongId();
        QString title;
        if (next) {
            if (const auto *songs = m_state.playlistSongsProvider.find(*m_playlistId);
                songs && songs->value().hasValue()) {
                for (const auto &song : songs->value().value()) {
                    if (song.id == *next)
                        title = song.title;
                }
            }
        }
        if (!next) {
            m_upNext->setText(u"End of the set"_s, QString());
        } else {
            // The title stays empty until the playlist has loaded; the key follows the title after
            // a dot only when upNextKeyText gives one.
            const QString key = upNextKeyText();
            m_upNext->setText(u"Up next: "_s, key.isEmpty() ? title : title + u" · "_s + key);
        }
        m_upNext->raise();
    }
    // Visibility is set on every call, so the line hides as soon as the page leaves its end or the
    // bumper appears.
    m_upNext->setVisible(shown);
}

} // namespace mirl
