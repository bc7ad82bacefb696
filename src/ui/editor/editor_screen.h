#pragma once

#include "domain/song.h"
#include "state/provider.h"
#include "ui/common/navigator.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/save_status_chip.h"
#include "ui/theme/mirl_palette.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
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
class EditorScreen : public QWidget, public BackHandler
{
    Q_OBJECT

public:
    static constexpr int twoPaneMinimumWidth = 700;

    EditorScreen(AppState &state, std::optional<std::int64_t> songId, QWidget *parent = nullptr);
    ~EditorScreen() override;

    // Leaving with changes that cannot be stored asks first; everything else leaves at once.
    bool handleBack() override;

    SongTextEdit *editor() const { return m_editor; }
    ChordProEditingController *highlighter() const { return m_highlighter; }
    SongAutosave &autosave() const { return *m_autosave; }
    EditorPreview *preview() const { return m_preview; }
    EditorFormat format() const { return m_format; }
    bool showsTwoPanes() const { return m_twoPanes; }
    // Whether loading has finished (or there was nothing to load).
    bool isReady() const { return m_ready; }
    QTimer &previewTimer() { return m_previewTimer; }

    // `_switchFormat`: reads the text in `format` from now on; an example shown is swapped for
    // the other format's example.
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
    void onTextChanged();
    // Replaces the whole text as one undo step; muted, the change listener ignores it.
    void replaceText(const QString &text, int caret, bool muted);
    void refreshPreview();
    void updateLayoutMode();
    void applyLook();
    void sync();
    void closeScreen();
    void confirmLeavingUnsaved();

    AppState &m_state;
    const bool m_isNewSong;
    EditorFormat m_format = EditorFormat::chordpro;
    std::optional<Song> m_song;
    QString m_lastSeenText;
    bool m_muted = false;
    bool m_ready = false;
    bool m_twoPanes = true;
    bool m_leaveConfirmed = false;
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
