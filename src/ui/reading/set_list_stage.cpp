/*
 * Keeps a song's transposition and capo for one set-list entry. read loads the entry's stored
 * stage once; transposeOver and capoOver lay its values over the song's own; setSetListOnly and
 * store write the shown values back while they belong to the set list. Writes run on the playlists
 * repository and then invalidate that set list's songs. A failure is reported over the screen if
 * the screen still exists.
 */
#include "ui/reading/set_list_stage.h"

#include "data/playlists_repository.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"

#include <QLoggingCategory>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mirl {

SetListStage::SetListStage(AppState &state, std::optional<std::int64_t> playlistId,
                           std::int64_t songId, QWidget *screen)
    : QObject(screen), m_state(state), m_playlistId(playlistId), m_songId(songId), m_screen(screen)
{ }

void SetListStage::read(std::function<void()> done)
{
    // Opened outside a set list, there is nothing to read, and m_values stays empty.
    if (!m_playlistId) {
        done();
        return;
    }
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [id = *m_playlistId, songId = m_songId](PlaylistsRepository &playlists) {
                return playlists.getEntryStage(id, songId);
            }),
        this,
        [this, done](const std::optional<EntryStage> &stage) {
            m_values = stage;
            // The values count as the set list's only when the stage carries a transposition or a
            // capo; a stage with just a note leaves them the song's.
            m_setListOnly = stage && (stage->transpose || stage->capo);
            done();
        },
        [done](const QString &error) {
            // The song still reads in its own key.
            qCWarning(logs::uiReading) << "reading the set list's key failed:" << error;
            done();
        });
}

int SetListStage::transposeOver(int songTranspose) const
{
    // An unset field falls back to the song's own. A stage with transpose 3 and no capo gives 3
    // here and songCapo from capoOver.
    return m_values ? m_values->transpose.value_or(songTranspose) : songTranspose;
}

int SetListStage::capoOver(int songCapo) const
{
    return m_values ? m_values->capo.value_or(songCapo) : songCapo;
}

bool SetListStage::setSetListOnly(bool setListOnly, int transpose, int capo)
{
    // Nothing happens without a stage or when the flag already matches. Giving the values up also
    // drops the set list's spelling, and store then writes both fields as cleared.
    if (!m_values || setListOnly == m_setListOnly)
        return false;
    m_setListOnly = setListOnly;
    if (!setListOnly)
        m_flats.reset();
    store(transpose, capo);
    return true;
}

void SetListStage::store(int transpose, int capo)
{
    if (!m_values || !m_playlistId)
        return;
    // Cleared fields mean the set list follows the song's own values again.
    m_values->transpose = m_setListOnly ? std::optional<int>(transpose) : std::nullopt;
    m_values->capo = m_setListOnly ? std::optional<int>(capo) : std::nullopt;
    write();
}

void SetListStage::write()
{
    AppState &state = m_state;
    const std::int64_t playlistId = *m_playlistId;
    // Copied out because the write may finish after this stage and the screen are gone; the
    // QPointer is null by then, and the repository provider, not this object, is the callback's
    // context.
    const QPointer<QWidget> screen = m_screen;
    // The set list's rows show the new key even when the screen has closed meanwhile.
    onFinished(
        m_state.playlistsRepositoryProvider.run(
            [playlistId, songId = m_songId, stage = *m_values](PlaylistsRepository &playlists) {
                playlists.setEntryStage(playlistId, songId, stage);
            }),
        &m_state.playlistsRepositoryProvider,
        [&state, playlistId] { state.playlistSongsProvider.invalidate(playlistId); },
        [screen](const QString &error) {
            reportFailure(screen, u"Saving the set list's key"_s, error);
        });
}

std::optional<QString> SetListStage::note() const
{
    // Once dismissed, the note stays hidden for the lifetime of this stage; the dismissal is not
    // written anywhere.
    if (!m_values || m_noteDismissed)
        return std::nullopt;
    return m_values->note;
}

} // namespace mirl
