#pragma once

#include "data/records.h"
#include "domain/chord_numbers.h"
#include "domain/song.h"
#include "state/provider.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/save_status_chip.h"
#include "ui/navigation/close_guard.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/mirl_palette.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabBar;

namespace mirl {

class AppBar;
class AppState;
class ChordProEditingController;
class EditorPreview;
class FormatSelector;
class SongTextEdit;
class IconButton;
class SongAutosave;

// Where a song is written or changed: ChordPro or a plain chords-over-lyrics sheet in a
// coloured text field, a live preview beside it (or in a second tab below 700 pixels), and
// saving by itself half a second after the last change, with a chip that tells how saving
// stands. A song shown transposed in the reading view is edited as the reader plays it and
// stored back in its own key.
//
// Leaving (Escape, back, closing the window, quitting) never loses text: an edit not yet
// stored is stored first and the screen goes only when that worked; a failed store keeps the
// screen open and says why; text that cannot be stored (no title, no content, a bad key) asks
// first.
class EditorScreen : public QWidget, public BackHandler, public CloseGuard
{
    Q_OBJECT

public:
    static constexpr int twoPaneMinimumWidth = 700;

    EditorScreen(AppState &state, std::optional<std::int64_t> songId, QWidget *parent = nullptr);
    ~EditorScreen() override;

    // Leaving with changes that cannot be stored asks first; an edit not yet stored is stored
    // before the screen goes; everything else leaves at once.
    bool handleBack() override;
    bool readyToClose(std::function<void()> closeAgain) override;

    SongTextEdit *editor() const { return m_editor; }
    ChordProEditingController *highlighter() const { return m_highlighter; }
    SongAutosave &autosave() const { return *m_autosave; }
    EditorPreview *preview() const { return m_preview; }
    EditorFormat format() const { return m_format; }
    bool showsTwoPanes() const { return m_twoPanes; }
    // Whether loading has finished (or there was nothing to load).
    bool isReady() const { return m_ready; }
    QTimer &previewTimer() { return m_previewTimer; }

    // `_switchFormat`: reads the text in `format` from now on. An example shown is swapped for
    // the other format's example; any other text is rewritten in the other format as one step
    // to undo (undoing it returns to the earlier format too). A text that would not read as the
    // same song in the other format stays as it is, in its format, and a message says why.
    void switchFormat(EditorFormat format);
    // Puts the current format's example in the field.
    void showExample();
    // Puts the template in the field, as an ordinary edit.
    void startFresh();
    void openHelp();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildFormatRow();
    QWidget *buildBanner();
    QWidget *buildPanes();
    void startNewSong();
    void offerExampleIfLibraryEmpty();
    void loadExisting(std::int64_t id);
    // `failure`: why the row could not be read; empty when it was read (or is gone).
    void takeLoaded(const std::optional<SongRow> &row, const QString &failure);
    void onTextChanged();
    // Replaces the whole text as one undo step; muted, the change listener ignores it.
    void replaceText(const QString &text, int caret, bool muted);
    void refreshPreview();
    void storeChordNotation(ChordNotation notation);
    void updateLayoutMode();
    void applyLook();
    void sync();
    void closeScreen();
    // Asks; on "Leave" closes the window through `closeWindow`, or the screen when it is empty.
    void confirmLeavingUnsaved(std::function<void()> closeWindow);
    // Leaving asks first or waits for the last store; true when it may go at once.
    bool mayLeaveNow(std::function<void()> closeAgain);
    void leaveConfirmed(const std::function<void()> &closeWindow);
    void onSaveStatusChanged();
    void onStoreFailed(const QString &error);
    void onLibraryReplaced();
    void followUndoneFormatSwitch(const QString &before, const QString &after);
    void setFormat(EditorFormat format);

    AppState &m_state;
    const bool m_isNewSong;
    EditorFormat m_format = EditorFormat::chordpro;
    std::optional<Song> m_song;
    std::optional<int> m_readingCapo; // the stored song's capo; none for a new song
    // The song whose row holds how the preview shows the chords (the one loaded, or the one
    // the first store made).
    std::optional<std::int64_t> m_notationSongId;
    QString m_lastSeenText;
    bool m_muted = false;
    bool m_ready = false;
    bool m_twoPanes = true;
    bool m_leaveConfirmed = false;
    // Waiting for the last store before leaving; then `m_afterLeaving` closes the window, or
    // the screen goes when it is empty.
    bool m_leavingAfterSave = false;
    std::function<void()> m_afterLeaving;
    // Each format switch with the texts on both sides of it, so that undo and redo take the
    // format along.
    struct FormatSwitch
    {
        QString before;
        QString after;
        EditorFormat formatBefore;
        EditorFormat formatAfter;
    };
    QList<FormatSwitch> m_formatSwitches;
    Watch m_databaseWatch;
    std::optional<MirlPalette> m_appliedPalette;
    Watch m_countWatch;

    SongAutosave *m_autosave;
    AppBar *m_appBar;
    IconButton *m_undoButton;
    IconButton *m_redoButton;
    IconButton *m_helpButton;
    SaveStatusChip *m_chip;
    FormatSelector *m_formatSelector = nullptr;
    QLabel *m_autoSaveLabel = nullptr;
    QPushButton *m_startFreshButton = nullptr;
    QPushButton *m_showExampleButton = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    QTabBar *m_tabs = nullptr;
    QWidget *m_editorPane = nullptr;
    QWidget *m_divider = nullptr;
    SongTextEdit *m_editor = nullptr;
    ChordProEditingController *m_highlighter = nullptr;
    EditorPreview *m_preview = nullptr;
    QTimer m_previewTimer;
};

} // namespace mirl
