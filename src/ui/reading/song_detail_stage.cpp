#include "ui/reading/song_detail_screen.h"

#include "data/playlists_repository.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/reading/reading_controls.h"
#include "ui/reading/stage_note_banner.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

// How a song opened from a set list is played there: the set list's own transposition, capo
// and note, which leave the song's own values alone.

namespace mirl {

void SongDetailScreen::onRowRead(const std::optional<SongRow> &row)
{
    if (!m_playlistId) {
        takeOverRow(row);
        return;
    }
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = *m_playlistId, songId = m_songId](PlaylistsRepository &playlists) {
                return playlists.getEntryStage(id, songId);
            }),
        this, [this, row](const std::optional<EntryStage> &stage) { onStageRead(row, stage); },
        [this, row](const QString &error) {
            // The song still reads in its own key.
            qCWarning(logs::uiReading) << "reading the set list's key failed:" << error;
            takeOverRow(row);
        });
}

void SongDetailScreen::onStageRead(const std::optional<SongRow> &row,
                                   const std::optional<EntryStage> &stage)
{
    m_stage = stage;
    m_setListOnly = stage && (stage->transpose || stage->capo);
    takeOverRow(row);
    if (m_setListOnly)
        followKeyAsPlayed();
    syncNote();
    sync();
}

void SongDetailScreen::setSetListOnly(bool setListOnly)
{
    if (!m_stage || setListOnly == m_setListOnly)
        return;
    m_setListOnly = setListOnly;
    if (setListOnly) {
        // The values shown become the set list's.
        writeStage();
        followKeyAsPlayed();
    } else {
        m_stageFlats.reset();
        writeStage();
        if (const auto current = row()) {
            m_transpose = current->transpose;
            m_capo = current->capo;
        }
    }
    sync();
}

void SongDetailScreen::writeStage()
{
    if (!m_stage || !m_playlistId)
        return;
    m_stage->transpose = m_setListOnly ? std::optional<int>(m_transpose) : std::nullopt;
    m_stage->capo = m_setListOnly ? std::optional<int>(m_capo) : std::nullopt;
    AppState &state = m_state;
    const std::int64_t playlistId = *m_playlistId;
    const QPointer<SongDetailScreen> self = this;
    // The set list's rows show the new key even when this screen has closed meanwhile.
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [playlistId, songId = m_songId, stage = *m_stage](PlaylistsRepository &playlists) {
                playlists.setEntryStage(playlistId, songId, stage);
            }),
        &m_state.playlistsRepositoryProvider,
        [&state, playlistId] { state.playlistSongsProvider.invalidate(playlistId); },
        [self](const QString &error) {
            reportFailure(self, u"Saving the set list's key"_s, error);
        });
}

bool SongDetailScreen::isNoteShown() const
{
    return m_noteBanner->isVisibleTo(const_cast<SongDetailScreen *>(this));
}

void SongDetailScreen::dismissNote()
{
    m_noteDismissed = true;
    syncNote();
}

void SongDetailScreen::syncNote()
{
    const bool shown = m_stage && m_stage->note && !m_noteDismissed;
    if (shown)
        m_noteBanner->setNote(*m_stage->note);
    // In full screen the Exit pill covers the banner's right end.
    m_noteBanner->setRightInset(m_fullscreen ? m_controls->exitPill()->width() + 12 : 0);
    m_noteBanner->setVisible(shown);
    emit stateChanged();
}

} // namespace mirl
