#include "ui/editor/song_autosave.h"

#include "domain/chordpro_transpose.h"
#include "domain/chordpro_writer.h"
#include "domain/log_categories.h"
#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/async/on_finished.h"
#include "ui/editor/unsaved_songs.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <exception>

namespace mirl {

// The song the stores write. `guid` tells it from another song that took its id in a restored
// library.
struct SongAutosave::StoreTarget
{
    std::optional<std::int64_t> id;
    QString guid;
};

SongAutosave::SongAutosave(AppState &state, QObject *parent)
    : QObject(parent),
      m_state(state),
      m_storeTarget(std::make_shared<StoreTarget>()),
      m_unsavedFile(unsaved_songs::newFile(state.appDatabaseProvider.worker().databasePath()))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(debounce);
    connect(&m_timer, &QTimer::timeout, this, &SongAutosave::trySave);
    // The screen may outlive the event loop at exit: the application's quit stores first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SongAutosave::close);
}

SongAutosave::~SongAutosave()
{
    close();
}

void SongAutosave::startNew(SaveStatus status)
{
    setStatus(status);
}

void SongAutosave::startExisting(std::int64_t id, const QString &guid, int transposition,
                                 const NoteSpelling &ownSpelling, const QString &text)
{
    m_songId = id;
    m_storeTarget->id = id;
    m_storeTarget->guid = guid;
    m_transposition = transposition;
    m_ownSpelling = ownSpelling;
    m_text = text;
    m_lastStoredText = text;
    setStatus(SaveStatus::saved);
}

void SongAutosave::setText(const QString &text, bool edited)
{
    m_text = text;
    if (!edited)
        return;
    ++m_edits;
    if (m_status == SaveStatus::saved || m_status == SaveStatus::example)
        setStatus(SaveStatus::unsaved);
    m_timer.start();
}

void SongAutosave::setStatus(SaveStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (!m_closed)
        emit statusChanged(status);
}

void SongAutosave::trySave()
{
    m_timer.stop();
    if (editor_texts::showsExample(m_text)) {
        setStatus(SaveStatus::example);
        return;
    }
    const QString text = editor_texts::preprocess(m_text);
    const std::optional<Song> song = editor_texts::tryParse(text, m_format);
    if (!song || song->title().value_or(QString()).trimmed().isEmpty()) {
        setStatus(SaveStatus::needsTitle);
        return;
    }
    if (!editor_texts::hasContent(*song)) {
        setStatus(SaveStatus::empty);
        return;
    }
    const QString key = song->key().value_or(QString()).trimmed();
    if (!key.isEmpty() && !Chord::tryParse(key)) {
        setStatus(SaveStatus::invalidKey);
        return;
    }
    const QString toStore
        = m_format == EditorFormat::chordpro ? text : ChordProWriter::write(*song);
    // While stores run, the newest one asked for is what will be stored.
    if (toStore == (m_storesRunning > 0 ? m_lastRequestedText : m_lastStoredText)) {
        setStatus(m_storesRunning > 0 ? SaveStatus::saving : SaveStatus::saved);
        return;
    }
    setStatus(SaveStatus::saving);
    store(toStore);
}

void SongAutosave::store(const QString &text)
{
    m_lastRequestedText = text;
    ++m_storesRunning;
    const std::uint64_t editAtStart = m_edits;
    const QString source = m_transposition % 12 == 0
        ? text
        : transposeChordPro(text, -m_transposition, m_ownSpelling);
    QFuture<StoreOutcome> future = m_state.songsRepositoryProvider.run(
        [target = m_storeTarget, source, unsavedFile = m_unsavedFile](SongsRepository &songs) {
            try {
                StoreOutcome outcome;
                const std::optional<SongRow> stored
                    = target->id ? songs.getById(*target->id) : std::nullopt;
                if (stored && stored->guid == target->guid) {
                    songs.updateChordpro(*target->id, source);
                } else {
                    outcome.asNewSong = target->id.has_value();
                    UpsertOptions options;
                    options.matchExisting = false;
                    target->id = songs.upsertFromChordPro(source, options);
                    target->guid = songs.getById(*target->id).value().guid;
                }
                outcome.id = *target->id;
                unsaved_songs::discard(unsavedFile);
                return outcome;
            } catch (...) {
                // Kept beside the library, whatever becomes of the editor meanwhile.
                unsaved_songs::keep(unsavedFile, target->id, source);
                throw;
            }
        });

    // The lists follow every store, also one that finishes after the screen has gone.
    AppState *state = &m_state;
    onFinished(
        future, &m_state.songsRepositoryProvider,
        [state](const StoreOutcome &outcome) {
            invalidateLibraryProviders(*state);
            invalidateSongProviders(*state, outcome.id);
        },
        // Reported by the screen's own continuation below.
        [](const QString &) {});
    if (m_closed)
        return;
    onFinished(
        future, this,
        [this, text, editAtStart](const StoreOutcome &outcome) {
            storeFinished(outcome, text, editAtStart);
        },
        [this](const QString &error) { storeFailedWith(error); });
}

void SongAutosave::storeFailedWith(const QString &error)
{
    --m_storesRunning;
    qCWarning(logs::uiEditor) << "storing the song failed:" << error;
    if (m_closed)
        return;
    // The text stays in the field (and in the unsaved-songs file); the next change tries
    // again.
    setStatus(SaveStatus::unsaved);
    emit storeFailed(error);
}

void SongAutosave::storeFinished(const StoreOutcome &outcome, const QString &text,
                                 std::uint64_t editAtStart)
{
    --m_storesRunning;
    m_lastStoredText = text;
    m_songId = outcome.id;
    if (m_closed)
        return;
    emit stored(outcome.id);
    if (outcome.asNewSong)
        emit storedAsNewSong(outcome.id);
    if (m_storesRunning > 0)
        return;
    if (editAtStart == m_edits)
        setStatus(SaveStatus::saved);
    else if (m_timer.isActive())
        setStatus(SaveStatus::unsaved); // typed on meanwhile: the pending attempt stores it
    else
        trySave(); // typed and taken back meanwhile: the text may be the one just stored
}

bool SongAutosave::hasUnstoredEdits() const
{
    return m_timer.isActive() || m_storesRunning > 0 || m_status == SaveStatus::unsaved
        || m_status == SaveStatus::saving;
}

bool SongAutosave::isSettled() const
{
    return !hasUnstoredEdits() && m_status == SaveStatus::saved;
}

bool SongAutosave::holdsEditsItCannotStore()
{
    if (m_closed || m_edits == 0)
        return false;
    trySave();
    const bool refused = m_status == SaveStatus::needsTitle || m_status == SaveStatus::empty
        || m_status == SaveStatus::invalidKey;
    // A new song the user emptied again or left at the template has nothing to lose.
    return refused && !(!m_songId && editor_texts::isBlank(m_text));
}

void SongAutosave::close()
{
    if (m_closed)
        return;
    const bool pending = m_timer.isActive() || m_status == SaveStatus::unsaved;
    m_timer.stop();
    // From here on statuses and results no longer reach the screen.
    m_closed = true;
    if (pending)
        trySave();
}

} // namespace mirl
