/*
 * Runs the performing extras on one song screen: a guard, a set clock and an up-next line. The
 * constructor starts a background read of the next song's row. When that read lands, it is stored
 * in `m_nextRow` and `sync` runs again with the line's current visibility, so a key that arrives
 * late still reaches a line already shown. `upNextKeyText` turns a row plus the set list's stage
 * overrides into the key text.
 */
#include "ui/reading/song_performance.h"

#include "data/songs_repository.h"
#include "domain/chord_spelling.h"
#include "domain/chordpro_parser.h"
#include "domain/log_categories.h"
#include "domain/reading_shift.h"
#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/reading/performance_guard.h"
#include "ui/reading/performance_overlay.h"
#include "ui/reading/song_neighbours.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace mirl {

QString upNextKeyText(const SongRow &next, const EntryStage &stage)
{
    // The set list's stage values win over the song's own. With no stage capo and a song capo of
    // 2, capo is 2.
    const int capo = stage.capo.value_or(next.capo);
    const int transpose = stage.transpose.value_or(next.transpose);
    const Song parsed = ChordProParser::parse(next.chordpro);
    // The written key is moved by the `sounding` shift that `readingShift` gives for the sheet's
    // own capo, the transpose and the capo.
    const int sounding = readingShift(sheetCapo(parsed), transpose, capo).sounding;
    QStringList parts;
    const QString written = next.songKey.value_or(QString()).trimmed();
    // A missing or unparsable key adds no key part, so the text may be only "capo 2", or empty.
    if (const std::optional<Chord> key = Chord::tryParse(written)) {
        const Chord played = key->transpose(sounding);
        const Accidental preferred = next.preferFlats ? Accidental::flat : Accidental::sharp;
        // The spelling of the played key's signature wins. The song's flat or sharp preference is
        // used only when that spelling gives none.
        parts << played.render(keySignatureSpelling(played).value_or(preferred));
    }
    if (capo > 0)
        parts << u"capo "_s + QString::number(capo);
    return parts.join(u" · "_s);
}

// The neighbours are held by reference, so they must outlive this object. The clock and the line
// are children of `page`.
SongPerformance::SongPerformance(SongDetailScreen &screen, AppState &state,
                                 const SongNeighbours &neighbours, const PerformanceSet &set,
                                 const QElapsedTimer &songClock, QWidget *page)
    : m_state(state),
      m_neighbours(neighbours),
      m_set(set),
      m_guard(new PerformanceGuard(screen)),
      m_setClock(new SetClock(set.started, songClock, page)),
      m_upNext(new UpNextLine(page))
{
    // Visibility follows the setting at the start; `sync` reads it again on each call.
    m_setClock->setVisible(m_state.stageSettingsProvider.setClockShown());
    readNextSong();
}

SongPerformance::~SongPerformance()
{
    // Escape may still be held: the guard stays until it is released.
    m_guard->finish();
    // The clock and the line belong to this performance. Deleting them removes them from `page`,
    // which stays.
    delete m_setClock;
    delete m_upNext;
}

void SongPerformance::readNextSong()
{
    const std::optional<std::int64_t> next = m_neighbours.next();
    // The last song of the set has nothing to read; `sync` then shows "End of the set".
    if (!next)
        return;
    onFinished(
        m_state.songsRepositoryProvider.run(
            [id = *next](SongsRepository &songs) { return songs.getById(id); }),
        m_upNext,
        [this](const std::optional<SongRow> &row) {
            // A row of none (no song with that id) leaves the key text empty.
            m_nextRow = row;
            // A line already shown now names the key too.
            sync(m_upNext->isVisibleTo(m_upNext->parentWidget()));
        },
        [](const QString &error) {
            // The line still names the song, without its key.
            qCWarning(logs::uiReading) << "reading the next song failed:" << error;
        });
}

// The inset is 12 px below the clock's bottom edge when the clock is shown, and a fixed 20 px from
// the top otherwise.
qreal SongPerformance::topInset() const
{
    // Below the clock when it is shown.
    return m_state.stageSettingsProvider.setClockShown() ? m_setClock->geometry().bottom() + 12
                                                         : 20;
}

void SongPerformance::sync(bool lastPage)
{
    m_setClock->setVisible(m_state.stageSettingsProvider.setClockShown());
    // Raising keeps the clock above the page content drawn under it.
    m_setClock->raise();
    if (lastPage) {
        // The next song is asked for again here rather than remembered, since the set's order can
        // change.
        const std::optional<std::int64_t> next = m_neighbours.next();
        if (!next) {
            m_upNext->setText(u"End of the set"_s, QString());
        } else {
            const std::optional<PlaylistSongItem> entry = m_neighbours.entry(*next);
            // The title is empty when no playlist entry is found, for example while the set list's
            // songs are still unread.
            const QString title = entry ? entry->title : QString();
            // A row read for an earlier next song, from before a reorder, is ignored. The line
            // then shows the title alone.
            const QString key = m_nextRow && m_nextRow->id == *next
                ? upNextKeyText(*m_nextRow, entry ? entry->stage : EntryStage {})
                : QString();
            // Gives, for example, "Up next: " with "Amazing Grace · A · capo 2".
            m_upNext->setText(u"Up next: "_s, key.isEmpty() ? title : title + u" · "_s + key);
        }
        m_upNext->raise();
    }
    // On every page other than the last, the line is hidden.
    m_upNext->setVisible(lastPage);
}

} // namespace mirl
