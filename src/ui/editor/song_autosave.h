#pragma once

#include "domain/chord.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/save_status_chip.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace mirl {

class AppState;

// The editor's saving: half a second after the last change the text is checked and, when it
// is a storable song that differs from what is stored, stored through the library worker.
//
// Stores run on the worker one after another in the order they were asked for, and the song's
// id lives there too: the first store of a new song inserts it, every later one (also one
// asked for while the insert was still running) updates that row. So a new song is inserted
// once, however fast the user types.
//
// A store that finds its song gone (deleted meanwhile, or replaced by a restored library whose
// row under that id is another song) stores the text as a new song and says so. A store that
// fails writes its text to a file in the data folder (unsaved_songs.h), so that text is never
// lost, also when the editor or the application has gone before the failure is known; the next
// store that succeeds removes the file.
class SongAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounce { 500 };

    SongAutosave(AppState &state, QObject *parent = nullptr);
    ~SongAutosave() override;

    // A new song, or an existing one whose shown text is `text` (already transposed by
    // `transposition`), remembered as stored. Text going back into the song's own key names
    // its notes by `ownSpelling`, so the song keeps the spelling it was written with.
    void startNew(SaveStatus status);
    void startExisting(std::int64_t id, const QString &guid, int transposition,
                       const NoteSpelling &ownSpelling, const QString &text);

    // The text as it is in the field now. `edited` says the user changed it (the status leaves
    // "Saved" and "Example" and the next attempt is scheduled); a text the screen put there
    // itself only replaces what is checked.
    void setText(const QString &text, bool edited);
    void setFormat(EditorFormat format) { m_format = format; }
    void setStatus(SaveStatus status);
    // Schedules an attempt 500 ms (or the shortened interval) from now.
    void restartTimer() { m_timer.start(); }

    // Runs the checks and, when the text is storable and new, stores it.
    void trySave();

    // True while an edit is not stored yet: an attempt is scheduled, refused, or running.
    bool hasUnstoredEdits() const;
    // True when nothing is waiting: the text in the field is the stored one.
    bool isSettled() const;

    // Runs the checks at once and tells whether the user changed the text into one that cannot
    // be stored (no title, no content, a key that is no chord): leaving now would lose it.
    bool holdsEditsItCannotStore();

    // The screen is going: an edit not yet stored is stored now. Later results only refresh
    // the library lists. Runs once; quitting the application calls it too.
    void close();

    SaveStatus status() const { return m_status; }
    std::optional<std::int64_t> songId() const { return m_songId; }
    int transposition() const { return m_transposition; }
    bool isSaving() const { return m_storesRunning > 0; }
    QTimer &timer() { return m_timer; }

signals:
    void statusChanged(SaveStatus status);
    // The song `id` now holds the text (it got its id when it was new).
    void stored(std::int64_t id);
    // The song was gone when its text was stored, so the text became the new song `id`.
    void storedAsNewSong(std::int64_t id);
    void storeFailed(const QString &error);

private:
    struct StoreTarget;
    struct StoreOutcome
    {
        std::int64_t id = 0;
        bool asNewSong = false;
    };

    void store(const QString &text);
    void storeFinished(const StoreOutcome &outcome, const QString &text, std::uint64_t editAtStart);
    void storeFailedWith(const QString &error);

    AppState &m_state;
    // The song the stores on the worker write; only the worker touches it once stores run.
    std::shared_ptr<StoreTarget> m_storeTarget;
    // Where this editor's text goes when storing it fails.
    QString m_unsavedFile;
    std::optional<std::int64_t> m_songId;
    EditorFormat m_format = EditorFormat::chordpro;
    SaveStatus m_status = SaveStatus::saved;
    int m_transposition = 0;
    NoteSpelling m_ownSpelling;
    QString m_text;
    QString m_lastStoredText;
    QString m_lastRequestedText;
    std::uint64_t m_edits = 0;
    int m_storesRunning = 0;
    bool m_closed = false;
    QTimer m_timer;
};

} // namespace mirl
