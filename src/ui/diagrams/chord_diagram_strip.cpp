/*
 * Builds the strip of a song's chord diagrams: a header of instrument buttons and a capo label
 * above a row that paints one tile per chord and scrolls sideways. The strip holds the chords and
 * a ChordDiagramContext. setSong and setInstrument change them, and both end in syncHeader, which
 * rebuilds every diagram from the context and hands the list to the row. The shown flag and the
 * instrument are read from the preference store at construction and written back whenever they
 * change. contextChanged is emitted only when the context or chords really differ.
 */
#include "ui/diagrams/chord_diagram_strip.h"

#include "state/preference_store.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/control_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The order here is the order of the header buttons; syncHeader matches m_instrumentButtons[i]
// with instruments[i], so the two lists must stay in step.
constexpr Instrument instruments[] = { Instrument::guitar, Instrument::ukulele, Instrument::piano };
// Horizontal space between tiles, in pixels; no gap follows the last tile.
constexpr qreal tileGap = 14;

// The stored form of an instrument is its lower-cased label, such as "guitar"; the constructor
// compares the stored text with this value for each instrument.
QString instrumentValue(Instrument instrument)
{
    return instrumentLabel(instrument).toLower();
}

} // namespace

const QString ChordDiagramStrip::shownKey = u"mirl.reading.diagrams"_s;
const QString ChordDiagramStrip::instrumentKey = u"mirl.reading.diagrams.instrument"_s;

ChordDiagramStrip::ChordDiagramStrip(PreferenceStore &preferences, QWidget *parent)
    : QFrame(parent), m_preferences(preferences)
{
    setObjectName(u"chordDiagramStrip"_s);
    setProperty(roles::property, QString::fromLatin1(roles::appBar));
    setAttribute(Qt::WA_StyledBackground);
    // With no stored value the strip starts unwanted.
    m_wanted = preferences.boolean(shownKey).value_or(false);
    // An absent or unknown stored instrument matches none of the values, so the context keeps its
    // default instrument.
    const QString storedInstrument = preferences.text(instrumentKey).value_or(QString());
    for (Instrument instrument : instruments)
        if (instrumentValue(instrument) == storedInstrument)
            m_context.instrument = instrument;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 5);
    layout->setSpacing(2);
    auto *header = new QHBoxLayout();
    header->setSpacing(4);
    for (Instrument instrument : instruments) {
        auto *button
            = new ControlButton(ControlButton::Face::text, instrumentLabel(instrument), this);
        button->setObjectName(u"diagramInstrument"_s + instrumentLabel(instrument));
        button->setCheckable(true);
        // Each button is as wide as its label in the bold mono font plus 20 pixels of padding, and
        // 30 pixels high.
        button->setFixedSize(
            QFontMetrics(monoFont(14, 700)).horizontalAdvance(instrumentLabel(instrument)) + 20,
            30);
        button->setToolTip(u"Diagrams for "_s + instrumentLabel(instrument).toLower());
        pressOnReturn(button);
        // A click only chooses the instrument; setInstrument always resyncs the header, so
        // clicking the already checked button leaves it checked instead of toggling it off.
        connect(button, &QAbstractButton::clicked, this,
                [this, instrument] { setInstrument(instrument); });
        m_instrumentButtons.append(button);
        header->addWidget(button);
    }
    header->addSpacing(12);
    m_capo = new QLabel(this);
    m_capo->setObjectName(u"diagramCapo"_s);
    m_capo->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    header->addWidget(m_capo);
    header->addStretch(1);
    layout->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"chordDiagramScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The row keeps its own size instead of following the viewport, so a row wider than the strip
    // scrolls sideways.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The row is created without a parent; setWidget then places it inside the scroll area.
    m_row = new ChordDiagramRow();
    m_scroll->setWidget(m_row);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // Sets the buttons and the capo label for the starting instrument; the row starts with no
    // diagrams because no chords are set yet.
    syncHeader();
}

void ChordDiagramStrip::setSong(const QList<Chord> &chords, const QList<SongChordShape> &songShapes,
                                int capo, Accidental spelling)
{
    // An unchanged song, shape list, capo and spelling return early, with no rebuild and no
    // contextChanged.
    if (chords == m_chords && songShapes == m_context.songShapes && capo == m_context.capo
        && spelling == m_context.spelling)
        return;
    m_chords = chords;
    m_context.songShapes = songShapes;
    m_context.capo = capo;
    m_context.spelling = spelling;
    syncHeader();
    emit contextChanged();
}

void ChordDiagramStrip::toggleWanted()
{
    m_wanted = !m_wanted;
    m_preferences.setBoolean(shownKey, m_wanted);
    emit wantedChanged();
}

void ChordDiagramStrip::setInstrument(Instrument instrument)
{
    // Only a new instrument is stored and signalled; the header is synced either way, which
    // restores the checked state after a click on the current button.
    if (instrument != m_context.instrument) {
        m_context.instrument = instrument;
        m_preferences.setText(instrumentKey, instrumentValue(instrument));
        emit contextChanged();
    }
    syncHeader();
}

void ChordDiagramStrip::syncHeader()
{
    for (qsizetype i = 0; i < m_instrumentButtons.size(); ++i)
        m_instrumentButtons[i]->setChecked(instruments[i] == m_context.instrument);
    // shownCapo is 0 on the piano, so the label is empty there even with a capo on.
    m_capo->setText(m_context.shownCapo() > 0 ? u"Capo "_s + QString::number(m_context.shownCapo())
                                              : QString());
    // One diagram per chord, in the chords' order, so a tile's index in the row is also the
    // chord's index in chords().
    QList<ChordDiagram> diagrams;
    diagrams.reserve(m_chords.size());
    for (const Chord &chord : std::as_const(m_chords))
        diagrams.append(m_context.diagramOf(chord));
    m_row->setDiagrams(diagrams, m_context.spelling);
    // The scroll area gets exactly the row's height, plus a horizontal scroll bar's height when
    // the row is wider than the strip, so a shown bar does not cover the tiles.
    m_scroll->setFixedHeight(m_row->sizeHint().height()
                             + (m_row->sizeHint().width() > width()
                                    ? m_scroll->horizontalScrollBar()->sizeHint().height()
                                    : 0));
}

ChordDiagramRow::ChordDiagramRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"chordDiagramRow"_s);
}

QSizeF ChordDiagramRow::tileSize() const
{
    // The tile size follows the first diagram's instrument; an empty row uses guitar so it still
    // reports a height.
    const Instrument instrument
        = m_diagrams.isEmpty() ? Instrument::guitar : m_diagrams.front().instrument;
    return chordDiagramSize(instrument, unit);
}

void ChordDiagramRow::setDiagrams(const QList<ChordDiagram> &diagrams, Accidental spelling)
{
    m_diagrams = diagrams;
    m_spelling = spelling;
    // The row is resized by hand because the scroll area does not resize it; updateGeometry tells
    // layouts the size hint changed.
    resize(sizeHint());
    updateGeometry();
    update();
}

QRectF ChordDiagramRow::tileRect(int index) const
{
    const QSizeF tile = tileSize();
    // Tile i starts at i × (tile width + gap): with a 100-pixel tile, tile 2 starts at x = 228.
    return QRectF(QPointF(index * (tile.width() + tileGap), 0), tile);
}

QSize ChordDiagramRow::sizeHint() const
{
    const QSizeF tile = tileSize();
    if (m_diagrams.isEmpty())
        return QSize(0, int(tile.height()));
    // n tiles take n widths and n − 1 gaps, so n × (width + gap) − gap, rounded up: 3 tiles of
    // width 100 give 328.
    return QSize(int(std::ceil(m_diagrams.size() * (tile.width() + tileGap) - tileGap)),
                 int(std::ceil(tile.height())));
}

void ChordDiagramRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ChordDiagramStyle style = chordDiagramStyle(MirlPalette::of(this), m_spelling);
    // Every tile is painted on each paint event, whatever region was exposed.
    for (qsizetype i = 0; i < m_diagrams.size(); ++i)
        paintChordDiagram(painter, tileRect(int(i)), m_diagrams[i], style);
}

} // namespace mirl
