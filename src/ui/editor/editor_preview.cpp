/*
 * A two-page stacked preview of the song being edited. The hint page is shown when there is no
 * song with content. The song page holds a bar of notation buttons and a Diagrams toggle, a chord
 * diagram strip, and a scrolled box with title, artist, a key note and a SongView. showSong stores
 * the song and capo and picks the page; syncSong pushes the stored song and notation to the view,
 * the key note and the strip. syncBar derives the buttons' checked and enabled states and the
 * strip's visibility; it runs after each of these and whenever the strip's wanted state changes.
 */
#include "ui/editor/editor_preview.h"

#include "domain/chord_diagrams.h"
#include "ui/diagrams/chord_diagram_popup.h"
#include "ui/diagrams/chord_diagram_strip.h"
#include "ui/reading/chord_popup_controller.h"
#include "ui/reading/song_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/control_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// syncBar pairs m_notationButtons[i] with entry i, which holds because buildBar appends one button
// per entry in this order.
constexpr std::tuple<ChordNotation, const char16_t *, const char16_t *> notationChoices[] = {
    { ChordNotation::letters, u"Letters", u"Chords as letters" },
    { ChordNotation::numbers, u"Numbers", u"Chords as Nashville numbers" },
    { ChordNotation::roman, u"Roman", u"Chords as Roman numerals" },
};

ControlButton *barButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new ControlButton(ControlButton::Face::text, text, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    // Width is the label's advance in 14-point bold mono plus 20 pixels of padding; height is
    // fixed at 30.
    button->setFixedSize(QFontMetrics(monoFont(14, 700)).horizontalAdvance(text) + 20, 30);
    pressOnReturn(button);
    return button;
}

} // namespace

EditorPreview::EditorPreview(PreferenceStore &preferences, QWidget *parent)
    : QStackedWidget(parent),
      m_hint(new QLabel(this)),
      m_page(new QWidget(this)),
      m_scroll(new QScrollArea(m_page)),
      m_box(new QWidget()),
      m_title(new QLabel(m_box)),
      m_artist(new QLabel(m_box)),
      m_keyNote(new QLabel(m_box)),
      m_songView(new SongView(m_box)),
      m_diagrams(new ChordDiagramStrip(preferences, m_page)),
      m_popups(new ChordPopupController(*m_diagrams, { m_songView }, this))
{
    setObjectName(u"editorPreview"_s);
    m_hint->setObjectName(u"previewHint"_s);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setFont(textFont(14));
    m_hint->setContentsMargins(24, 24, 24, 24);
    setInk(m_hint, Ink::muted);

    m_box->setObjectName(u"previewBox"_s);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(16, 14, 16, 16);
    boxLayout->setSpacing(2);
    m_title->setObjectName(u"previewTitle"_s);
    m_title->setFont(textFont(22, 700));
    m_title->setWordWrap(true);
    m_artist->setObjectName(u"previewArtist"_s);
    m_artist->setFont(textFont(13));
    m_artist->setWordWrap(true);
    setInk(m_artist, Ink::inkSoft);
    m_keyNote->setObjectName(u"previewNumbersKey"_s);
    m_keyNote->setFont(textFont(12));
    setInk(m_keyNote, Ink::muted);
    m_songView->setObjectName(u"previewSongView"_s);
    m_songView->setPreferFlats(false);
    m_songView->setColumns(1);
    boxLayout->addWidget(m_title);
    boxLayout->addWidget(m_artist);
    boxLayout->addWidget(m_keyNote);
    boxLayout->addSpacing(10);
    boxLayout->addWidget(m_songView);
    boxLayout->addStretch(1);

    m_scroll->setObjectName(u"previewScroll"_s);
    m_scroll->setProperty(roles::property, QString::fromLatin1(roles::songBox));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_box);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the box fills its background, so what shows behind the song is the
    // scroll area's own painting.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_box->setAutoFillBackground(false);

    auto *pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(6);
    pageLayout->addWidget(buildBar());
    pageLayout->addWidget(m_diagrams);
    pageLayout->addWidget(m_scroll, 1);
    // Keeps the Diagrams button's checked state and the strip's visibility in step, whatever
    // changed the wanted state.
    connect(m_diagrams, &ChordDiagramStrip::wantedChanged, this, &EditorPreview::syncBar);

    insertWidget(hintPage, m_hint);
    insertWidget(songPage, m_page);
    // The preview starts without a song; syncBar then disables every bar button and hides the
    // strip.
    setCurrentIndex(hintPage);
    syncBar();
}

QWidget *EditorPreview::buildBar()
{
    auto *bar = new QWidget(m_page);
    bar->setObjectName(u"previewBar"_s);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const auto &[notation, label, tip] : notationChoices) {
        ControlButton *button = barButton(QString::fromUtf16(label),
                                          u"previewChordsAs"_s + QString::fromUtf16(label), bar);
        button->setToolTip(QString::fromUtf16(tip));
        // A click on the current choice unchecks this checkable button; syncBar checks it again,
        // so exactly one notation stays checked, and the signal is emitted only for a real change.
        connect(button, &QAbstractButton::clicked, this, [this, notation = notation] {
            if (notation != m_notation) {
                setChordNotation(notation);
                emit chordNotationChosen(notation);
            }
            syncBar();
        });
        m_notationButtons.append(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    m_diagramsButton = barButton(u"Diagrams"_s, u"previewDiagramsButton"_s, bar);
    m_diagramsButton->setToolTip(u"Show the chord diagrams"_s);
    // Toggling only flips the strip's wanted state; its wantedChanged signal then runs syncBar.
    connect(m_diagramsButton, &QAbstractButton::clicked, m_diagrams,
            &ChordDiagramStrip::toggleWanted);
    layout->addWidget(m_diagramsButton);
    return bar;
}

ChordDiagramPopup *EditorPreview::diagramPopup() const
{
    return m_popups->popup();
}

QString EditorPreview::hintText() const
{
    return m_hint->text();
}

QString EditorPreview::numbersKeyText() const
{
    // Visibility is tested relative to the box, so the result does not depend on whether the
    // preview itself is on screen.
    return m_keyNote->isVisibleTo(m_box) ? m_keyNote->text() : QString();
}

void EditorPreview::setChordNotation(ChordNotation notation)
{
    m_notation = notation;
    syncSong();
}

void EditorPreview::showSong(const std::optional<Song> &song, EditorFormat format, int capo)
{
    // Set on every call, so the hint matches the current format even while a song is shown.
    m_hint->setText(format == EditorFormat::chordpro
                        ? u"Type some chords and lyrics to see a preview."_s
                        : u"Paste a chord-over-lyric sheet to see a preview."_s);
    // A missing song or one without content clears the stored song, so syncSong does nothing until
    // another song arrives; the capo is kept from the last song with content.
    if (!song || !editor_texts::hasContent(*song)) {
        m_song.reset();
        setCurrentIndex(hintPage);
        syncBar();
        return;
    }
    m_song = song;
    m_capo = capo;
    // Trimmed, so a whitespace-only title or artist hides its label.
    const QString title = song->title().value_or(QString()).trimmed();
    const QString artist = song->artist().value_or(QString()).trimmed();
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_artist->setText(artist);
    m_artist->setVisible(!artist.isEmpty());
    syncSong();
    setCurrentIndex(songPage);
}

void EditorPreview::syncSong()
{
    if (!m_song)
        return;
    // The text is written in the shapes played, its key directive included.
    m_numbersKey = numbersKeyOf(*m_song, 0);
    // Without a key from numbersKeyOf the view shows letters, but m_notation is kept, so the
    // choice comes back for a song that has one.
    const ChordNotation shown = m_numbersKey ? m_notation : ChordNotation::letters;
    m_songView->setSong(*m_song);
    m_songView->setChordNotation(shown, m_numbersKey ? m_numbersKey->tonic : PitchClass(0));
    m_keyNote->setText(m_numbersKey && m_numbersKey->fromFirstChord
                           ? u"No key: counted from the first chord, %1"_s.arg(
                               m_numbersKey->tonic.name(Accidental::sharp))
                           : QString());
    // The && short-circuits: the key is dereferenced only when `shown` is not letters, which by
    // the line above requires a key.
    m_keyNote->setVisible(shown != ChordNotation::letters && m_numbersKey->fromFirstChord);
    m_diagrams->setSong(chordsInOrder(*m_song), songChordShapes(m_song->otherDirectives()), m_capo,
                        Accidental::sharp);
    syncBar();
}

void EditorPreview::syncBar()
{
    // The notation buttons and the Diagrams toggle are enabled only when a song is stored and
    // numbersKeyOf gave it a key.
    const bool hasChords = m_song && m_numbersKey.has_value();
    for (qsizetype i = 0; i < m_notationButtons.size(); ++i) {
        m_notationButtons[i]->setChecked(std::get<0>(notationChoices[i]) == m_notation);
        m_notationButtons[i]->setEnabled(hasChords);
    }
    m_diagramsButton->setChecked(m_diagrams->isWanted());
    m_diagramsButton->setEnabled(hasChords);
    // The wanted state outlives songs: the strip reappears once a song with a key is shown again.
    m_diagrams->setVisible(hasChords && m_diagrams->isWanted());
}

} // namespace mirl
