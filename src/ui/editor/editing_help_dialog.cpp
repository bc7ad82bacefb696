/*
 * Builds the "Editing a song" dialog and opens it centred over the window of `context`. The panel
 * stacks a title, a scroll area and a right-aligned "Got it" row. fillHelp writes the guide
 * through HelpContent, which adds headings, paragraphs and examples to the scrolled layout in call
 * order. Each example is run through ChordProParser or PlainTextChordSheetParser and drawn by a
 * SongView, so the help shows real output. HelpPanel's size hint ties the dialog's width to
 * editingHelpWidth of the window. The returned future is the overlay's openUntilClosed, and the
 * button's click dismisses that overlay.
 */
#include "ui/editor/editing_help_dialog.h"

#include "domain/chordpro_parser.h"
#include "domain/plain_text_chord_sheet.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/reading/song_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/text_roles.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Used for the title, the scrolled content and the button row, so their left edges line up at 20
// pixels while the scroll area itself runs to the panel's edges.
constexpr int horizontalMargin = 20;

// `source` shows only the code box; the other two also render it, choosing the parser that reads
// it.
enum class Example { source, chordpro, plainText };

// The dialog's panel: as wide as the help asks for the window it is in, and as tall as its
// content (the overlay keeps it inside the window and the content scrolls).
class HelpPanel : public QWidget
{
public:
    // The context is held in a QPointer, so once that widget is destroyed sizeHint falls back to
    // an 800-pixel window: 800 - 80 = 720, clamped to 560.
    explicit HelpPanel(QWidget *context) : m_context(context) { }

    // Computed on each call, so the width follows the current width of the context's window.
    QSize sizeHint() const override
    {
        const int width = editingHelpWidth(m_context ? m_context->window()->width() : 800);
        // Adds 2000 pixels to the layout's own height, so the requested height always exceeds what
        // the content needs; the height actually used is left to the overlay.
        return { width, QWidget::sizeHint().height() + 2000 };
    }

private:
    QPointer<QWidget> m_context;
};

// Appends to one layout and keeps no other state, so the order of calls is the order on screen.
// Labels are created without a parent; adding them to a layout that has a widget reparents them to
// that widget.
class HelpContent
{
public:
    explicit HelpContent(QVBoxLayout *layout) : m_layout(layout) { }

    void heading(const QString &text)
    {
        // The content layout has zero spacing, so these 16 pixels above and 4 below are the only
        // gaps around a heading.
        m_layout->addSpacing(16);
        auto *label = new QLabel(text);
        label->setObjectName(u"helpHeading"_s);
        label->setFont(textFont(14, 700));
        label->setWordWrap(true);
        m_layout->addWidget(label);
        m_layout->addSpacing(4);
    }

    void body(const QString &text)
    {
        // The text is HTML-escaped before going into the div, so characters such as "<", "&" and
        // quotes show literally, while rich text is still needed for the 140% line height.
        auto *label
            = new QLabel(u"<div style=\"line-height: 140%;\">%1</div>"_s.arg(text.toHtmlEscaped()));
        label->setObjectName(u"helpBody"_s);
        label->setTextFormat(Qt::RichText);
        label->setFont(textFont(13));
        label->setWordWrap(true);
        setInk(label, Ink::inkSoft);
        m_layout->addWidget(label);
    }

    // The source in a sunken box in the code style and, unless it is a source-only example,
    // the song view of it below in a box like the reading page.
    void example(const QString &source, Example kind)
    {
        m_layout->addSpacing(6);
        auto *code = new QLabel(source);
        code->setObjectName(u"helpExampleSource"_s);
        code->setTextFormat(Qt::PlainText);
        // 12.5 logical pixels: pixel sizes are whole, so through points at 96 per inch.
        QFont codeFont = monoFont(13);
        // 12.5 × 72 / 96 = 9.375 points, which is 12.5 pixels at 96 per inch.
        codeFont.setPointSizeF(12.5 * 72.0 / 96.0);
        code->setFont(codeFont);
        // Sources keep their "\n" line breaks and are never wrapped, so each source line stays on
        // one row.
        code->setWordWrap(false);
        code->setProperty(roles::property, QString::fromLatin1(roles::codeSample));
        m_layout->addWidget(code);
        // Source-only examples end here, with no rendered box.
        if (kind == Example::source)
            return;

        m_layout->addSpacing(4);
        auto *box = new QFrame();
        box->setObjectName(u"helpExampleRendered"_s);
        box->setProperty(roles::property, QString::fromLatin1(roles::songBox));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(10, 8, 10, 8);
        auto *view = new SongView(box);
        view->setObjectName(u"helpExampleView"_s);
        // Fixed font size, sharps and one column, so each example renders the same whatever else
        // the application has set.
        view->setFontSize(14);
        view->setPreferFlats(false);
        view->setColumns(1);
        // ChordProParser::parse yields the song directly; the plain-text parser returns a result
        // whose `song` member is taken.
        view->setSong(kind == Example::chordpro ? ChordProParser::parse(source)
                                                : PlainTextChordSheetParser::parse(source).song);
        boxLayout->addWidget(view);
        m_layout->addWidget(box);
    }

private:
    QVBoxLayout *m_layout;
};

// Each example follows the paragraph that introduces it, and both end up in that order in the
// content layout.
void fillHelp(HelpContent &help)
{
    help.body(u"You mostly just type the words and drop in chords. The only things you really "
              u"need are a title and the song itself — everything else is optional."_s);
    help.heading(u"Two ways to write it"_s);
    help.body(u"Pick whichever is easier — both end up the same."_s);
    help.body(u"ChordPro: chords in brackets, right where they play."_s);
    help.example(u"Good [G]morn[D]ing"_s, Example::chordpro);
    help.body(u"Plain text: chords on the line above, lined up with spaces."_s);
    help.example(u"G       D\nGood morning"_s, Example::plainText);
    help.heading(u"Writing a chord"_s);
    help.body(u"A note A–G, an optional # or b, then the rest of the name (m, maj7, sus4, 7, "
              u"add9…). Add a slash for a bass note. Anything it does not recognise is kept "
              u"just as you typed it."_s);
    help.example(u"[D/F#]"_s, Example::chordpro);
    help.heading(u"Just chords (intros, solos)"_s);
    help.body(u"A chords-only line shows as a chord row. Use | for bars, : for repeats, and ( ) "
              u"for notes like (x2). In lines with lyrics, parentheses stay part of the "
              u"words."_s);
    help.example(u"|: [Am] [G] :| (x2)"_s, Example::chordpro);
    help.heading(u"Hints and notes"_s);
    help.body(u"A hint on its own line shows where you put it. Use {ci: …} for italic or "
              u"{cb: …} for a boxed hint."_s);
    help.example(u"{c: Slowly, second time only}"_s, Example::chordpro);
    help.body(u"A note above the words, without a chord, uses [*…]:"_s);
    help.example(u"[*Rit.]Good [G]morning"_s, Example::chordpro);
    help.heading(u"Optional extras"_s);
    help.body(u"One per line:"_s);
    help.example(u"{artist: …}\n{key: …}\n{capo: 2}\n{tempo: 120}\n{time: 4/4}"_s, Example::source);
    help.heading(u"Your own chord shapes"_s);
    help.body(u"Chord diagrams use the song's own shapes first. Give the frets from the lowest "
              u"string up (x for a muted string, 0 for an open one), counted from the base fret; "
              u"fingers are optional. Six frets are for guitar, four for ukulele; "
              u"{define-ukulele: …} names the instrument, and keys (semitones above the root) "
              u"make a piano shape."_s);
    help.example(u"{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                 u"{define: Bm base-fret 2 frets x 1 3 3 2 1 fingers 0 1 3 4 2 1}\n"
                 u"{define-ukulele: G base-fret 1 frets 0 2 3 2}\n"
                 u"{define-piano: Cm keys 0 3 7}"_s,
                 Example::source);
    help.heading(u"Chords as numbers"_s);
    help.body(u"While reading, the menu's Chords as shows a song in letters, Nashville numbers "
              u"or Roman numerals. They count from the song's {key: …} as played (after "
              u"transposing and capo), or from its first chord when it names no key. Degrees "
              u"follow the major scale from the key's root, in minor keys too: in Am, Am is 1m "
              u"(i) and C is b3 (bIII). A bass after a slash is a degree as well: in G, D7/F# "
              u"reads 5\u2077/7 or V7/7."_s);
    help.heading(u"Name your sections (optional)"_s);
    help.body(u"A label on its own line like [Chorus] or [Verse 1], or wrap a part with "
              u"{start_of_chorus} … {end_of_chorus}. Short forms: {soc}/{eoc} chorus, "
              u"{sov}/{eov} verse, {sob}/{eob} bridge."_s);
    help.heading(u"No save button needed"_s);
    help.body(u"It saves itself shortly after you stop typing. The little chip keeps you posted "
              u"(\"Saved\", or a gentle \"Needs title\" until you name it)."_s);
}

} // namespace

// For example, a 1000-pixel window gives 560, a 500-pixel one gives 420, and anything narrower
// than 80 gives 0.
int editingHelpWidth(int windowWidth)
{
    return std::clamp(windowWidth - 80, 0, 560);
}

QFuture<void> showEditingHelp(QWidget *context)
{
    auto *panel = new HelpPanel(context);
    panel->setObjectName(u"editingHelpPanel"_s);
    panel->setProperty(roles::property, QString::fromLatin1(roles::dialog));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 22, 0, 16);
    layout->setSpacing(12);

    auto *title = new QLabel(u"Editing a song"_s, panel);
    title->setObjectName(u"dialogTitle"_s);
    title->setFont(textFont(18, 700));
    title->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    layout->addWidget(title);

    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(u"editingHelpScroll"_s);
    // The content is resized to the viewport's width and the horizontal bar is off, so
    // word-wrapped labels wrap to the panel width instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setProperty(roles::property, QString::fromLatin1(roles::seeThrough));
    auto *content = new QWidget();
    content->setObjectName(u"editingHelpContent"_s);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    contentLayout->setSpacing(0);
    HelpContent help(contentLayout);
    fillHelp(help);
    // Added after all items, so when the content is shorter than the viewport the items stay at
    // the top and the spare height goes below them.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    // Stretch 1 gives the scroll area all spare height; the title and button row keep their hinted
    // heights.
    layout->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout();
    actions->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    actions->addStretch(1);
    auto *gotIt = new QPushButton(u"Got it"_s, panel);
    gotIt->setObjectName(u"gotItButton"_s);
    gotIt->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    gotIt->setFont(textFont(14, 600));
    gotIt->setCursor(Qt::PointingHandCursor);
    gotIt->setDefault(true);
    actions->addWidget(gotIt);
    layout->addLayout(actions);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"editingHelpDialog"_s);
    // Focus starts on the button, so a key press reaches it without a click.
    overlay->setInitialFocus(gotIt);
    // The overlay is the receiver, so the connection ends when the overlay is destroyed.
    QObject::connect(gotIt, &QPushButton::clicked, overlay, [overlay] { overlay->dismiss(); });
    return overlay->openUntilClosed();
}

} // namespace mirl
