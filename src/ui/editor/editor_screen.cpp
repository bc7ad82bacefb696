/*
 * Builds and runs the song editor: an app bar, a format row, a transposition banner, and an edit
 * pane shown beside a preview or in a tab next to it. Typed text goes through onTextChanged into
 * m_lastSeenText. From there it goes to SongAutosave and, after a short single-shot delay, to
 * refreshPreview, which parses it for EditorPreview. sync then lines up the title, buttons, chip
 * and banner with that state. An existing song loads read-only and becomes editable only in
 * takeLoaded. Leaving goes through mayLeaveNow, which waits for a pending store or asks before
 * dropping text that cannot be stored.
 */
#include "ui/editor/editor_screen.h"

#include "domain/chord_spelling.h"
#include "domain/chordpro_parser.h"
#include "domain/chordpro_transpose.h"
#include "domain/reading_shift.h"
#include "state/app_state.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialogs.h"
#include "ui/editor/chordpro_editing_controller.h"
#include "ui/editor/editing_help_dialog.h"
#include "ui/editor/editor_preview.h"
#include "ui/editor/format_conversion.h"
#include "ui/editor/format_selector.h"
#include "ui/editor/song_autosave.h"
#include "ui/editor/song_text_edit.h"
#include "ui/navigation/screen_shortcuts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/transient_message.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// This is the pause between the last change and a re-parse of the preview; refreshPreview stops
// the timer, so a direct refresh cancels a pending one.
constexpr auto previewDelay = std::chrono::milliseconds(120);

// The identity line the repository keeps; the editor never shows or writes it. The white
// space and line feeds after it go with it.
QString withoutIdentityLines(QString source)
{
    // The pattern is static so it is compiled once; [^}]* keeps each match inside one directive's
    // braces, and the multiline anchor finds the line wherever it sits in the text.
    static const QRegularExpression xGuidLine(uR"(^\{\s*x_guid\s*:[^}]*\}\s*\n?)"_s,
                                              QRegularExpression::MultilineOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
    return source.remove(xGuidLine);
}

QString signedSemitones(int semitones)
{
    // Positive shifts get an explicit plus, so 3 gives "+3"; negative ones carry their own minus
    // from QString::number, and 0 gives "0", though the banner is hidden then.
    return semitones > 0 ? u"+%1"_s.arg(semitones) : QString::number(semitones);
}

// Gives the format row's flat text buttons their role property for the style sheet, their font and
// a pointing-hand cursor; the parent owns each button.
QPushButton *textButton(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    button->setFont(textFont(13, 600));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Widgets are built first, because the undo and redo connections need m_editor from buildPanes.
// The song is then started or loaded, and only after that is contentsChanged connected, so a new
// song's initial text never counts as an edit. The final refreshPreview shows whatever text is
// already in the field.
EditorScreen::EditorScreen(AppState &state, std::optional<std::int64_t> songId, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_isNewSong(!songId),
      m_autosave(new SongAutosave(state, this)),
      m_appBar(new AppBar(songId ? u"Edit"_s : u"New song"_s, this)),
      m_undoButton(new IconButton(u"undo"_s, this)),
      m_redoButton(new IconButton(u"redo"_s, this)),
      m_helpButton(new IconButton(u"help_outline"_s, this)),
      m_chip(new SaveStatusChip(this))
{
    setObjectName(u"editorScreen"_s);
    setProperty(roles::property, QString::fromLatin1(roles::page));
    // Without this attribute a plain QWidget would not paint the background the style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground);

    auto *back = new IconButton(u"arrow_back"_s, m_appBar);
    back->setObjectName(u"backButton"_s);
    back->setToolTip(withShortcut(u"Back"_s, u"Esc"_s));
    connect(back, &QToolButton::clicked, this, &EditorScreen::closeScreen);
    m_appBar->setLeading(back);
    m_undoButton->setObjectName(u"undoButton"_s);
    m_undoButton->setToolTip(u"Undo"_s);
    m_redoButton->setObjectName(u"redoButton"_s);
    m_redoButton->setToolTip(u"Redo"_s);
    m_helpButton->setObjectName(u"helpButton"_s);
    m_helpButton->setToolTip(u"Editing help"_s);
    for (QWidget *action :
         std::initializer_list<QWidget *> { m_undoButton, m_redoButton, m_helpButton, m_chip })
        m_appBar->addActionWidget(action);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(buildFormatRow());
    layout->addWidget(buildBanner());
    layout->addWidget(buildPanes(), 1);

    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(previewDelay);
    connect(&m_previewTimer, &QTimer::timeout, this, &EditorScreen::refreshPreview);

    // These connections must follow buildPanes, which is where m_editor is created.
    connect(m_undoButton, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    connect(m_redoButton, &QToolButton::clicked, m_editor, &QTextEdit::redo);
    connect(m_helpButton, &QToolButton::clicked, this, &EditorScreen::openHelp);
    // Both availability signals run sync, so the undo and redo buttons follow the document's
    // history.
    connect(m_editor, &QTextEdit::undoAvailable, this, &EditorScreen::sync);
    connect(m_editor, &QTextEdit::redoAvailable, this, &EditorScreen::sync);
    connect(m_autosave, &SongAutosave::statusChanged, this, &EditorScreen::onSaveStatusChanged);
    connect(m_autosave, &SongAutosave::storeFailed, this, &EditorScreen::onStoreFailed);
    // A new song takes the way its chords are shown once it is in the library.
    connect(m_autosave, &SongAutosave::stored, this, [this](std::int64_t id) {
        // Every later store of the same song lands here as well. Only the first store under a new
        // id writes the notation, and letters, the preview's default, needs no write.
        if (m_notationSongId == id)
            return;
        m_notationSongId = id;
        if (m_preview->chordNotation() != ChordNotation::letters)
            storeChordNotation(m_preview->chordNotation());
    });
    connect(m_autosave, &SongAutosave::storedAsNewSong, this, [this] {
        TransientMessage::showMessage(
            this, u"This song was no longer in the library, so it was saved as a new song"_s);
    });
    // A restored library holds other songs, maybe under this song's id.
    m_databaseWatch = m_state.appDatabaseProvider.watch([this] { onLibraryReplaced(); });

    // Escape leaves through closeScreen, the same path as the back button.
    new ScreenShortcuts(this,
                        { { KeyActivator::single(Qt::Key_Escape), [this] { closeScreen(); } } });

    // A new song is ready at once; an existing one becomes ready only when takeLoaded runs.
    if (songId) {
        loadExisting(*songId);
    } else {
        startNewSong();
        m_ready = true;
    }
    connect(m_editor->document(), &QTextDocument::contentsChanged, this,
            &EditorScreen::onTextChanged);
    // Icons, caret and highlighting get the current palette before the first paint.
    applyLook();
    refreshPreview();
}

EditorScreen::~EditorScreen()
{
    // Unsaved text is stored before anything of the screen goes.
    m_autosave->close();
}

QWidget *EditorScreen::buildFormatRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(u"formatRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 4);
    layout->setSpacing(0);

    m_formatSelector = new FormatSelector(row);
    connect(m_formatSelector, &FormatSelector::formatRequested, this, &EditorScreen::switchFormat);
    layout->addWidget(m_formatSelector);
    layout->addSpacing(12);

    m_autoSaveLabel = new QLabel(u"Auto-save"_s, row);
    m_autoSaveLabel->setObjectName(u"autoSaveLabel"_s);
    m_autoSaveLabel->setFont(textFont(12));
    setInk(m_autoSaveLabel, Ink::muted);
    // With stretch 1 the label takes the slack, so both text buttons sit at the right end of the
    // row.
    layout->addWidget(m_autoSaveLabel, 1);

    m_startFreshButton = textButton(u"Start fresh"_s, u"startFreshButton"_s, row);
    connect(m_startFreshButton, &QPushButton::clicked, this, &EditorScreen::startFresh);
    layout->addWidget(m_startFreshButton);
    m_showExampleButton = textButton(u"Show example"_s, u"showExampleButton"_s, row);
    connect(m_showExampleButton, &QPushButton::clicked, this, &EditorScreen::showExample);
    layout->addWidget(m_showExampleButton);
    return row;
}

QWidget *EditorScreen::buildBanner()
{
    m_banner = new QWidget(this);
    m_banner->setObjectName(u"transpositionBanner"_s);
    auto *layout = new QHBoxLayout(m_banner);
    layout->setContentsMargins(14, 2, 12, 4);
    layout->setSpacing(6);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(u"transpositionBannerText"_s);
    m_bannerText->setFont(textFont(12));
    m_bannerText->setWordWrap(true);
    setInk(m_bannerText, Ink::muted);
    layout->addWidget(m_bannerIcon);
    layout->addWidget(m_bannerText, 1);
    // The banner stays hidden until sync finds a nonzero transposition in the autosave.
    m_banner->hide();
    return m_banner;
}

QWidget *EditorScreen::buildPanes()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabs = new QTabBar(area);
    m_tabs->setObjectName(u"editorTabs"_s);
    m_tabs->addTab(u"Edit"_s);
    m_tabs->addTab(u"Preview"_s);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // Changing tabs reruns updateLayoutMode, which picks the visible pane when only one fits.
    connect(m_tabs, &QTabBar::currentChanged, this, &EditorScreen::updateLayoutMode);
    layout->addWidget(m_tabs);

    auto *panes = new QWidget(area);
    auto *row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_editorPane = new QWidget(panes);
    m_editorPane->setObjectName(u"editorPane"_s);
    auto *editorLayout = new QVBoxLayout(m_editorPane);
    editorLayout->setContentsMargins(12, 8, 12, 12);
    m_editor = new SongTextEdit(m_editorPane);
    m_editor->setObjectName(u"songEditor"_s);
    m_editor->setProperty(roles::property, QString::fromLatin1(roles::songEditor));
    m_editor->setFont(monoFont(14));
    m_editor->document()->setDocumentMargin(6);
    // The highlighter starts with the palette of the moment; applyLook hands it later palettes.
    m_highlighter = new ChordProEditingController(m_editor->document(), MirlPalette::of(this));
    editorLayout->addWidget(m_editor);

    m_divider = new QWidget(panes);
    m_divider->setObjectName(u"paneDivider"_s);
    m_divider->setFixedWidth(1);
    m_divider->setProperty(roles::property, QString::fromLatin1(roles::verticalDivider));
    m_divider->setAttribute(Qt::WA_StyledBackground);

    // updateLayoutMode shows and hides the preview through parentWidget(), so the preview must
    // stay directly inside this pane.
    auto *previewPane = new QWidget(panes);
    previewPane->setObjectName(u"previewPane"_s);
    auto *previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(12, 8, 12, 12);
    m_preview = new EditorPreview(m_state.preferences, previewPane);
    connect(m_preview, &EditorPreview::chordNotationChosen, this,
            &EditorScreen::storeChordNotation);
    previewLayout->addWidget(m_preview);

    row->addWidget(m_editorPane, 1);
    row->addWidget(m_divider);
    row->addWidget(previewPane, 1);
    layout->addWidget(panes, 1);
    return area;
}

void EditorScreen::startNewSong()
{
    // The count may still be loading; then the template is used, and offerExampleIfLibraryEmpty
    // may swap in the example once the count arrives.
    const AsyncValue<int> &count = m_state.totalSongCountProvider.value();
    const bool emptyLibrary = count.hasData() && count.value() == 0;
    const QString text
        = emptyLibrary ? editor_texts::chordProExample() : editor_texts::newSongTemplate();
    m_editor->setSongText(text);
    QTextCursor caret = m_editor->textCursor();
    // The example puts the caret at the top; the template puts it at its own offset.
    caret.setPosition(emptyLibrary ? 0 : editor_texts::templateCaretOffset);
    m_editor->setTextCursor(caret);
    m_lastSeenText = text;
    // The text is passed with false, as replaceText does for muted text, unlike the true that
    // onTextChanged passes for typing.
    m_autosave->setText(text, false);
    // The status lets the chip tell an example apart from a template that still needs a title.
    m_autosave->startNew(emptyLibrary ? SaveStatus::example : SaveStatus::needsTitle);
    if (!count.hasData())
        offerExampleIfLibraryEmpty();
}

void EditorScreen::offerExampleIfLibraryEmpty()
{
    m_countWatch = m_state.totalSongCountProvider.watch([this] {
        const AsyncValue<int> &count = m_state.totalSongCountProvider.value();
        // Further notifications come while the count loads; only a settled value decides.
        if (count.isLoading())
            return;
        // Only an untouched template is swapped, so anything typed while the count loaded stays.
        if (count.hasData() && count.value() == 0
            && m_lastSeenText == editor_texts::newSongTemplate())
            showExample();
        // Errors are ignored. Not watched any more, so saves do not recount the library.
        QMetaObject::invokeMethod(
            this, [this] { m_countWatch.reset(); }, Qt::QueuedConnection);
    });
}

void EditorScreen::loadExisting(std::int64_t id)
{
    // Nothing can be typed until the song is there, so loading never overwrites typing.
    m_editor->setReadOnly(true);
    // The lookup runs through the repository provider; success and failure both end in takeLoaded,
    // with an error text only on failure.
    const QFuture<std::optional<SongRow>> future = m_state.songsRepositoryProvider.run(
        [id](SongsRepository &songs) { return songs.getById(id); });
    onFinished(
        future, this, [this](const std::optional<SongRow> &row) { takeLoaded(row, {}); },
        [this](const QString &error) {
            takeLoaded(std::nullopt, u"Could not open the song: "_s + error);
        });
}

void EditorScreen::takeLoaded(const std::optional<SongRow> &row, const QString &failure)
{
    // Without a failure text, a missing row means the id is no longer in the library.
    const QString problem
        = failure.isEmpty() ? u"This song is no longer in the library"_s : failure;
    // The screen counts as ready even on failure, because loading has finished.
    m_ready = true;
    if (!row) {
        // Nothing to edit: an empty field would only look like a song that saved.
        TransientMessage::showMessage(this, problem);
        // Marking the leave as confirmed lets mayLeaveNow pass at once, so closeScreen leaves
        // without waiting for a save.
        m_leaveConfirmed = true;
        closeScreen();
        return;
    }
    // The chords are shown as the reading screen shows them, and go back in the names
    // the sheet wrote them with.
    const Song stored = ChordProParser::parse(row->chordpro);
    // shapes is the shift from the written chords to the ones played with the reader's capo. It
    // goes to startExisting, and the banner later shows the autosave's transposition.
    const int shapes = readingShift(sheetCapo(stored), row->transpose, row->capo).shapes;
    const Accidental accidental = row->preferFlats ? Accidental::flat : Accidental::sharp;
    // Identity lines are stripped before transposing; the guid travels to the autosave separately.
    const QString text = transposeChordPro(withoutIdentityLines(row->chordpro), shapes, accidental);
    // contentsChanged is already connected by now, so muting keeps the loaded text from counting
    // as an edit.
    m_muted = true;
    m_editor->setSongText(text);
    m_muted = false;
    m_lastSeenText = text;
    m_autosave->startExisting(row->id, row->guid, shapes, writtenNoteSpelling(stored), text);
    // From now on refreshPreview uses the reader's capo instead of the sheet's own.
    m_readingCapo = row->capo;
    // setChordNotation sends no signal, so this does not lead back into storeChordNotation.
    m_preview->setChordNotation(row->chordNotation);
    // The first store of this id then skips writing the notation again.
    m_notationSongId = row->id;
    m_editor->setReadOnly(false);
    refreshPreview();
}

void EditorScreen::onTextChanged()
{
    if (m_muted)
        return;
    const QString text = m_editor->toPlainText();
    // Signals that leave the plain text as it was are dropped, so they neither save nor refresh.
    if (text == m_lastSeenText)
        return;
    // This must run before m_lastSeenText is overwritten, because it compares the old text with
    // the new one.
    followUndoneFormatSwitch(m_lastSeenText, text);
    m_lastSeenText = text;
    m_autosave->setText(text, true);
    // The preview follows within a moment; a burst of keys lays it out once.
    if (!m_previewTimer.isActive())
        m_previewTimer.start();
    sync();
}

void EditorScreen::replaceText(const QString &text, int caret, bool muted)
{
    m_muted = muted;
    QTextCursor cursor(m_editor->document());
    // The edit block makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    m_muted = false;
    cursor.setPosition(caret);
    m_editor->setTextCursor(cursor);
    // Unmuted, contentsChanged has already run onTextChanged, which stored the text and started
    // the timer. Muted, the same bookkeeping is done here without marking an edit.
    if (muted) {
        m_lastSeenText = text;
        m_autosave->setText(text, false);
    }
    // The preview refreshes at once instead of waiting for the timer.
    refreshPreview();
}

void EditorScreen::switchFormat(EditorFormat format)
{
    if (format == m_format)
        return;
    const QString before = m_lastSeenText;
    const EditorFormat formatBefore = m_format;
    // An example is swapped muted, so it never counts as the user's text; blank text only changes
    // the format further down.
    if (editor_texts::showsExample(before)) {
        replaceText(editor_texts::exampleFor(format), 0, true);
    } else if (!editor_texts::isBlank(before)) {
        const QString text = editor_texts::preprocess(before);
        // A nullopt result means the conversion would change the song, so the text and the format
        // stay.
        const std::optional<QString> converted = format == EditorFormat::plainText
            ? format_conversion::toChordsOverLyrics(text)
            : format_conversion::toChordPro(text);
        if (!converted) {
            TransientMessage::showMessage(
                this,
                format == EditorFormat::plainText
                    ? u"Kept as ChordPro: some lines cannot be written as chords over lyrics "
                      u"without changing the song"_s
                    : u"Kept as plain text: it cannot be written as ChordPro without changing "
                      u"the song"_s);
            // sync puts the selector back on the format that was kept.
            sync();
            return;
        }
        // An unchanged text records no switch, since undo could never tell its sides apart.
        if (*converted != before) {
            // The text is read in the new format as soon as it changes.
            setFormat(format);
            m_formatSwitches.append({ before, *converted, formatBefore, format });
            replaceText(*converted, 0, false);
        }
    }
    // This also covers the example and blank paths, which record no switch.
    setFormat(format);
    refreshPreview();
    m_autosave->restartTimer();
}

void EditorScreen::setFormat(EditorFormat format)
{
    m_format = format;
    m_autosave->setFormat(format);
}

void EditorScreen::followUndoneFormatSwitch(const QString &before, const QString &after)
{
    // Going from the text after a switch back to the text before it is its undo; the other way
    // its redo.
    for (auto step = m_formatSwitches.crbegin(); step != m_formatSwitches.crend(); ++step) {
        if (before == step->after && after == step->before) {
            setFormat(step->formatBefore);
            return;
        }
        if (before == step->before && after == step->after) {
            setFormat(step->formatAfter);
            return;
        }
    }
}

void EditorScreen::showExample()
{
    // The replace is muted, so the example is not treated as the user's edit, and the chip then
    // says example.
    replaceText(editor_texts::exampleFor(m_format), 0, true);
    m_autosave->setStatus(SaveStatus::example);
    sync();
}

void EditorScreen::startFresh()
{
    // Unmuted, onTextChanged hands the template to the autosave as a change that can be undone.
    replaceText(editor_texts::newSongTemplate(), editor_texts::templateCaretOffset, false);
    m_editor->setFocus();
}

void EditorScreen::openHelp()
{
    showEditingHelp(this);
}

void EditorScreen::refreshPreview()
{
    // Stopping the timer means a pending tick will not parse the same text again.
    m_previewTimer.stop();
    // A text that does not parse leaves m_song empty, and the preview shows its hint.
    m_song = editor_texts::tryParse(editor_texts::preprocess(m_lastSeenText), m_format);
    // The text holds the shapes played with the reader's capo; a new song's own capo until
    // it has one.
    const int capo = m_readingCapo.value_or(m_song ? sheetCapo(*m_song) : 0);
    m_preview->showSong(m_song, m_format, capo);
    sync();
}

void EditorScreen::storeChordNotation(ChordNotation notation)
{
    const std::optional<std::int64_t> id = m_autosave->songId();
    // A new song with no id yet writes nothing here; the stored handler writes the notation after
    // the first store.
    if (!id)
        return;
    const QFuture<void> write = m_state.songsRepositoryProvider.run(
        [id = *id, notation](SongsRepository &songs) { songs.setChordNotation(id, notation); });
    // Readers of this song are invalidated after the write, and after a failure too, since the
    // row's state is then unknown.
    const auto readAgain = [&state = m_state, id = *id] { state.songByIdProvider.invalidate(id); };
    onFinished(write, this, readAgain, [this, readAgain](const QString &error) {
        readAgain();
        TransientMessage::showMessage(this, u"Saving how chords are shown failed: "_s + error);
    });
}

void EditorScreen::sync()
{
    const bool example = editor_texts::showsExample(m_lastSeenText);
    const QString title = m_song ? m_song->title().value_or(QString()).trimmed() : QString();
    // The parsed title wins unless the example shows; otherwise the bar falls back to "New song"
    // or "Edit".
    m_appBar->setTitle(!title.isEmpty() && !example ? title
                           : m_isNewSong            ? u"New song"_s
                                                    : u"Edit"_s);
    m_undoButton->setEnabled(m_editor->document()->isUndoAvailable());
    m_redoButton->setEnabled(m_editor->document()->isRedoAvailable());
    m_chip->setStatus(m_autosave->status());
    m_formatSelector->setFormat(m_format);
    // Start fresh is offered only over the example, and show example only on a blank new song.
    m_startFreshButton->setVisible(m_isNewSong && example);
    m_showExampleButton->setVisible(m_isNewSong && editor_texts::isBlank(m_lastSeenText));
    const int transposition = m_autosave->transposition();
    m_banner->setVisible(transposition != 0);
    m_bannerText->setText(u"Chords shown transposed "_s + signedSemitones(transposition)
                          + u", as you play them. Saved in the original key."_s);
    m_editor->setPlaceholderText(editor_texts::placeholderFor(m_format));
}

void EditorScreen::updateLayoutMode()
{
    // At 700 pixels or more both panes show; below that, the tabs pick one.
    m_twoPanes = width() >= twoPaneMinimumWidth;
    m_tabs->setVisible(!m_twoPanes);
    m_divider->setVisible(m_twoPanes);
    // Tab 1 is the preview and tab 0 the editor.
    const bool previewTab = m_tabs->currentIndex() == 1;
    m_editorPane->setVisible(m_twoPanes || !previewTab);
    m_preview->parentWidget()->setVisible(m_twoPanes || previewTab);
}

void EditorScreen::hideEvent(QHideEvent *event)
{
    // A route taken off its stack is hidden before it is deleted: the last save starts now,
    // not whenever the deletion comes.
    const Navigator *navigator = Navigator::of(this);
    // A hide while the screen is still in its navigator's stack leaves saving alone.
    if (!navigator || navigator->indexOf(this) < 0)
        m_autosave->close();
    QWidget::hideEvent(event);
}

void EditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void EditorScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ParentChange)
        applyLook();
    QWidget::changeEvent(event);
}

void EditorScreen::applyLook()
{
    const MirlPalette palette = MirlPalette::of(this);
    // An unchanged palette skips the repaint work; the first call always runs, because nothing has
    // been applied yet.
    if (m_appliedPalette == palette)
        return;
    m_appliedPalette = palette;
    // What the style sheet cannot draw: the highlighting, the caret and the icons.
    m_highlighter->setPalette(palette);
    m_editor->setCaretColor(palette.accent);
    m_bannerIcon->setPixmap(icons::pixmap(u"swap_horiz"_s, palette.muted, 16,
                                          icons::IconStyle::filled, devicePixelRatioF()));
    m_startFreshButton->setIcon(icons::icon(u"replay"_s, palette.inkSoft, 18));
    m_showExampleButton->setIcon(icons::icon(u"lightbulb_outline"_s, palette.inkSoft, 18));
    m_chip->update();
    m_formatSelector->update();
}

bool EditorScreen::handleBack()
{
    // The result is the inverse of mayLeaveNow: true when leaving must wait or ask.
    return !mayLeaveNow(nullptr);
}

bool EditorScreen::readyToClose(std::function<void()> closeAgain)
{
    return mayLeaveNow(std::move(closeAgain));
}

bool EditorScreen::mayLeaveNow(std::function<void()> closeAgain)
{
    if (m_leaveConfirmed)
        return true;
    // Text that can never be stored goes to a question instead of a save.
    if (m_autosave->holdsEditsItCannotStore()) {
        confirmLeavingUnsaved(std::move(closeAgain));
        return false;
    }
    if (!m_autosave->hasUnstoredEdits())
        return true;
    // The store was started by the check above (or is running): leave once it has worked.
    m_autosave->trySave();
    m_leavingAfterSave = true;
    m_afterLeaving = std::move(closeAgain);
    // This is called at once in case the store has already settled, so leaving does not wait for a
    // status signal that has already come.
    onSaveStatusChanged();
    return false;
}

void EditorScreen::onSaveStatusChanged()
{
    sync();
    if (m_leavingAfterSave && m_autosave->isSettled()) {
        m_leavingAfterSave = false;
        // std::exchange clears the stored callback before it runs, so it cannot run twice.
        leaveConfirmed(std::exchange(m_afterLeaving, nullptr));
    }
}

void EditorScreen::onStoreFailed(const QString &error)
{
    // Leaving now would lose the text: the screen stays with it.
    m_leavingAfterSave = false;
    m_afterLeaving = nullptr;
    TransientMessage::showMessage(this, u"Save failed: "_s + error);
}

void EditorScreen::leaveConfirmed(const std::function<void()> &closeWindow)
{
    // The flag is set first, so the close that follows passes mayLeaveNow at once.
    m_leaveConfirmed = true;
    if (closeWindow)
        closeWindow();
    else
        closeScreen();
}

void EditorScreen::onLibraryReplaced()
{
    // The song this screen edits belongs to the library that was replaced. What was not stored
    // yet is stored as it leaves (as a new song when the restored library lacks this one).
    if (m_leaveConfirmed)
        return;
    TransientMessage::showMessage(this, u"The library was replaced, so the editor closed"_s);
    m_leaveConfirmed = true;
    // The close is queued, so it happens after the watch callback returns.
    QMetaObject::invokeMethod(this, &EditorScreen::closeScreen, Qt::QueuedConnection);
}

void EditorScreen::confirmLeavingUnsaved(std::function<void()> closeWindow)
{
    QString reason;
    switch (m_autosave->status()) {
    case SaveStatus::needsTitle:
        reason = u"It needs a title before it can be saved."_s;
        break;
    case SaveStatus::empty:
        reason = u"It needs some chords or words before it can be saved."_s;
        break;
    // Any other status that cannot be stored is reported as a bad key.
    default:
        reason = u"Its key is not a chord, so it cannot be saved."_s;
        break;
    }
    const QFuture<bool> answer
        = confirmAction(this, u"Leave without saving?"_s,
                        reason + u" Your changes since the last save will be lost."_s, u"Leave"_s,
                        Consequence::destructive);
    onFinished(answer, this, [this, closeWindow = std::move(closeWindow)](bool leave) {
        // Declining does nothing, so the screen stays with its text.
        if (leave)
            leaveConfirmed(closeWindow);
    });
}

void EditorScreen::closeScreen()
{
    // Inside a navigator the screen asks it to pop; outside one it closes itself.
    if (Navigator *navigator = Navigator::of(this))
        navigator->maybePop();
    else
        close();
}

} // namespace mirl
