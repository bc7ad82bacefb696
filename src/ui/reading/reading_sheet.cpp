/*
 * A popup panel of reading settings anchored under a button: transpose and capo steppers, a
 * set-list-only toggle, sharps or flats, text size and one to three columns. It keeps copies of
 * the screen's values taken at construction. Each click changes a copy, passes it to the screen
 * and calls sync, which only redraws the controls from the copies. Where the screen may change
 * more than was set, the copies are read back from it: the spelling after a transpose or capo
 * change, and everything after the set-list toggle. The window is larger than the panel by a
 * shadow margin on every side, and open unfolds it with an animated mask.
 */
#include "ui/reading/reading_sheet.h"

#include "ui/reading/reading_texts.h"
#include "ui/reading/set_list_stage.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/drop_shadow.h"
#include "ui/widgets/icon_button.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Together these set the panel's inner padding, the gap between rows, the corner radius, and the
// transparent margin kept around the panel for its drop shadow.
constexpr int inset = 12;
constexpr int rowGap = 8;
constexpr qreal radius = 16;
constexpr int shadowRoom = 10;
// The reveal animation runs for this many milliseconds.
constexpr int revealMs = 180;

// The accessible name falls back to the button's content when there is no tooltip. Every sheet
// button is given a fixed side of 32.
ControlButton *sheetButton(ControlButton::Face face, const QString &content, const QString &name,
                           const QString &tooltip, QWidget *parent)
{
    auto *b = new ControlButton(face, content, parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip.isEmpty() ? content : tooltip);
    b->setFixedSide(32);
    return b;
}

// A label above a pill with minus, the value and plus.
QWidget *miniStepper(const QString &label, ControlButton *down, PaintedText *value,
                     ControlButton *up, QWidget *parent)
{
    // The buttons and value are moved into a child named stepperPill. paintEvent looks it up by
    // that name to draw the sunken pill behind them, and the value takes the stretch between the
    // buttons.
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new PaintedText(textFont(12, 600), MirlPalette::Role::muted, box);
    caption->setText(label);
    column->addWidget(caption);
    auto *pill = new QWidget(box);
    pill->setObjectName(u"stepperPill"_s);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    down->setParent(pill);
    value->setParent(pill);
    up->setParent(pill);
    value->setAlignment(Qt::AlignCenter);
    row->addWidget(down);
    row->addWidget(value, 1);
    row->addWidget(up);
    column->addWidget(pill);
    return box;
}

} // namespace

// The sheet is a frameless popup window of the anchor's window. An empty m_size means the size is
// automatic, shown as AUTO.
ReadingSheet::ReadingSheet(SongDetailScreen &screen, QWidget *anchor)
    : QFrame(anchor->window(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_screen(screen),
      m_anchor(anchor),
      m_transpose(screen.transpose()),
      m_capo(screen.capo()),
      m_flats(screen.preferFlats()),
      m_size(screen.manualFont()),
      m_columns(screen.shownColumns())
{
    setObjectName(u"readingSheet"_s);
    setAccessibleName(u"Reading controls"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    addDropShadow(this, 16, 4);

    // Each margin is the shadow room plus the inset, 22 on every side, so the controls sit inside
    // the painted panel.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowRoom + inset, shadowRoom + inset, shadowRoom + inset,
                               shadowRoom + inset);
    layout->setSpacing(rowGap);
    using Face = ControlButton::Face;
    const QFont valueFont = monoFont(14, 700);

    m_transposeDown = sheetButton(Face::icon, u"remove"_s, u"sheetTransposeDown"_s,
                                  withShortcut(u"Transpose down"_s, u"Ctrl+↓"_s), this);
    m_transposeUp = sheetButton(Face::icon, u"add"_s, u"sheetTransposeUp"_s,
                                withShortcut(u"Transpose up"_s, u"Ctrl+↑"_s), this);
    m_transposeValue = new PaintedText(valueFont, MirlPalette::Role::ink, this);
    m_transposeValue->setObjectName(u"sheetTransposeValue"_s);
    m_capoDown = sheetButton(Face::icon, u"remove"_s, u"sheetCapoDown"_s, u"Capo down"_s, this);
    m_capoUp = sheetButton(Face::icon, u"add"_s, u"sheetCapoUp"_s, u"Capo up"_s, this);
    m_capoValue = new PaintedText(valueFont, MirlPalette::Role::ink, this);
    m_capoValue->setObjectName(u"sheetCapoValue"_s);
    auto *steppers = new QHBoxLayout();
    steppers->setSpacing(8);
    steppers->addWidget(
        miniStepper(u"Transpose"_s, m_transposeDown, m_transposeValue, m_transposeUp, this));
    steppers->addWidget(miniStepper(u"Capo"_s, m_capoDown, m_capoValue, m_capoUp, this));
    layout->addLayout(steppers);
    m_setListOnly = new ControlButton(ControlButton::Face::text, u"For this set list only"_s, this);
    m_setListOnly->setObjectName(u"sheetSetListOnly"_s);
    m_setListOnly->setAccessibleName(u"For this set list only"_s);
    m_setListOnly->setCheckable(true);
    // The toggle shows only when the stage holds set-list values.
    m_setListOnly->setVisible(screen.stage().values().has_value());
    layout->addWidget(m_setListOnly, 0, Qt::AlignLeft);

    m_sharps = sheetButton(Face::text, u"♯"_s, u"sheetSharps"_s, u"Sharps"_s, this);
    m_flatsButton = sheetButton(Face::text, u"♭"_s, u"sheetFlats"_s, u"Flats"_s, this);
    m_sharps->setCheckable(true);
    m_flatsButton->setCheckable(true);
    m_smaller = sheetButton(Face::text, u"A−"_s, u"sheetSmaller"_s,
                            withShortcut(u"Smaller text"_s, u"Ctrl+−"_s), this);
    m_larger = sheetButton(Face::text, u"A+"_s, u"sheetLarger"_s,
                           withShortcut(u"Larger text"_s, u"Ctrl+="_s), this);
    m_sizeValue = new PaintedText(valueFont, MirlPalette::Role::ink, this);
    m_sizeValue->setObjectName(u"sheetSizeValue"_s);
    m_sizeValue->setAlignment(Qt::AlignCenter);
    m_sizeValue->setFixedWidth(44);
    auto *middle = new QHBoxLayout();
    middle->setSpacing(0);
    middle->addWidget(m_sharps);
    middle->addWidget(m_flatsButton);
    middle->addStretch(1);
    middle->addWidget(m_smaller);
    middle->addWidget(m_sizeValue);
    middle->addWidget(m_larger);
    layout->addLayout(middle);

    auto *columns = new QHBoxLayout();
    columns->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        const int count = i + 1;
        m_columnButtons[i] = ControlButton::columnsButton(count, this);
        m_columnButtons[i]->setObjectName(u"sheetColumns%1"_s.arg(count));
        m_columnButtons[i]->setCheckable(true);
        m_columnButtons[i]->setToolTip(count == 1 ? u"1 column"_s : u"%1 columns"_s.arg(count));
        m_columnButtons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        columns->addWidget(m_columnButtons[i]);
        // When the size was AUTO, the copy takes the fitted font so a number shows afterwards. The
        // screen itself receives only the new column count.
        connect(m_columnButtons[i], &QAbstractButton::clicked, this, [this, count] {
            m_columns = count;
            if (!m_size)
                m_size = m_screen.fittedFont();
            m_screen.setSize(std::nullopt, count);
            sync();
        });
    }
    layout->addLayout(columns);

    // The copy is stepped first and then passed on. The preferred spelling is read back because it
    // may change with the key.
    connect(m_transposeDown, &QAbstractButton::clicked, this, [this] {
        m_screen.setTranspose(--m_transpose);
        m_flats = m_screen.preferFlats(); // the spelling follows the key now played
        sync();
    });
    connect(m_transposeUp, &QAbstractButton::clicked, this, [this] {
        m_screen.setTranspose(++m_transpose);
        m_flats = m_screen.preferFlats();
        sync();
    });
    connect(m_capoDown, &QAbstractButton::clicked, this, [this] {
        m_screen.setCapo(--m_capo);
        m_flats = m_screen.preferFlats();
        sync();
    });
    connect(m_capoUp, &QAbstractButton::clicked, this, [this] {
        m_screen.setCapo(++m_capo);
        m_flats = m_screen.preferFlats();
        sync();
    });
    // After the toggle, all three copies are reloaded from whichever values the screen now uses.
    connect(m_setListOnly, &QAbstractButton::clicked, this, [this](bool checked) {
        m_screen.setSetListOnly(checked);
        // Leaving the set list's values shows the song's own again.
        m_transpose = m_screen.transpose();
        m_capo = m_screen.capo();
        m_flats = m_screen.preferFlats();
        sync();
    });
    // The screen is told only on a real change. sync still runs because clicking an already
    // checked button unchecks it, and sync checks it again.
    const auto setFlats = [this](bool flats) {
        if (m_flats != flats) {
            m_flats = flats;
            m_screen.setPreferFlats(flats);
        }
        sync();
    };
    connect(m_sharps, &QAbstractButton::clicked, this, [setFlats] { setFlats(false); });
    connect(m_flatsButton, &QAbstractButton::clicked, this, [setFlats] { setFlats(true); });
    // Leaving AUTO first takes the fitted column count, so the columns stay as they were. For
    // example, a fitted 17.6 stepped larger gives 18.6, shown as 19 and clamped to 10 to 64.
    const auto step = [this](qreal delta) {
        if (!m_size)
            m_columns = m_screen.fittedColumns();
        m_size = std::clamp(m_size.value_or(m_screen.fittedFont()) + delta, 10.0, 64.0);
        m_screen.setSize(m_size, std::nullopt);
        sync();
    };
    connect(m_smaller, &QAbstractButton::clicked, this, [step] { step(-1); });
    connect(m_larger, &QAbstractButton::clicked, this, [step] { step(1); });
    sync();
}

// The bounds here are transpose -11 to 11, capo 0 to 11, and size 10 to 64. AUTO enables both size
// buttons, since either press leaves AUTO.
void ReadingSheet::sync()
{
    m_transposeValue->setText(transposeText(m_transpose));
    m_transposeDown->setEnabled(m_transpose > -11);
    m_transposeUp->setEnabled(m_transpose < 11);
    m_capoValue->setText(QString::number(m_capo));
    m_capoDown->setEnabled(m_capo > 0);
    m_capoUp->setEnabled(m_capo < 11);
    m_setListOnly->setChecked(m_screen.stage().isSetListOnly());
    m_sharps->setChecked(!m_flats);
    m_flatsButton->setChecked(m_flats);
    m_sizeValue->setText(m_size ? QString::number(std::lround(*m_size)) : u"AUTO"_s);
    m_sizeValue->setRole(m_size ? MirlPalette::Role::ink : MirlPalette::Role::muted);
    m_smaller->setEnabled(!m_size || *m_size > 10);
    m_larger->setEnabled(!m_size || *m_size < 64);
    for (int i = 0; i < 3; ++i)
        m_columnButtons[i]->setChecked(m_columns == i + 1);
}

// The panel's right edge sits 4 inside the anchor's right edge and its top 4 below the anchor. Its
// height is capped at 80 % of the window, so a window 1000 high gives at most 800.
void ReadingSheet::place()
{
    const QWidget *window = m_anchor->window();
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    int right = anchor.right() + 1 - 4;
    // Near the left edge the panel keeps 8 from the window's right edge instead.
    if (anchor.right() + 1 < panelWidth + 8)
        right = window->width() - 8;
    const int top = anchor.bottom() + 1 + 4;
    const int maxHeight = int(window->height() * 0.8);
    // The size hint includes the shadow margins, so they are taken off here and added back around
    // the panel below.
    const int height = std::min(sizeHint().height() - 2 * shadowRoom, maxHeight);
    const QPoint topLeft = window->mapToGlobal(QPoint(right - panelWidth, top));
    setGeometry(QRect(topLeft - QPoint(shadowRoom, shadowRoom),
                      QSize(panelWidth + 2 * shadowRoom, height + 2 * shadowRoom)));
}

void ReadingSheet::open()
{
    place();
    // The placed height is kept because the mask grows toward it while the window's own height
    // never changes.
    m_fullHeight = height();
    // Calling reveal(0) before show leaves the first frame transparent and masked to a single row,
    // so the full panel never flashes.
    reveal(0);
    show();
    raise();
    activateWindow();
    // Unfolds from its top-right corner.
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(revealMs);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &t) { reveal(t.toDouble()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The mask opens from the top and grows downward, so the panel unfolds down from its top edge.
void ReadingSheet::reveal(qreal t)
{
    const qreal heightFactor = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    // Opacity reaches 1 a third of the way through. At t = 0.5 the opacity is already 1 while the
    // cubic easing gives 1 - 0.5³ = 0.875 of the height.
    setWindowOpacity(std::min(3 * t, 1.0));
    if (t >= 1) {
        // At the end the mask is cleared, so later layout changes are not cut off.
        clearMask();
        return;
    }
    setMask(QRegion(0, 0, width(), std::max(1, int(std::lround(m_fullHeight * heightFactor)))));
}

void ReadingSheet::paintEvent(QPaintEvent *)
{
    // The colours are taken from the anchor's palette.
    const MirlPalette palette = MirlPalette::of(m_anchor);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel is drawn inside the shadow room, with a half-pixel inset so the 1 px rule stays
    // sharp.
    const QRectF panel = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    painter.setPen(QPen(palette.rule, 1));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The pills of the steppers and of the toggles.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.sunken);
    for (const QWidget *pill : findChildren<QWidget *>(u"stepperPill"_s)) {
        const QRect r(pill->mapTo(this, QPoint(0, 0)), pill->size());
        painter.drawRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
    }
    // Each group's pill spans from its first button's left edge to its last button's right edge:
    // sharps through flats, smaller through larger, and the first through the third column button.
    for (const QWidget *group :
         { static_cast<QWidget *>(m_sharps), static_cast<QWidget *>(m_smaller),
           static_cast<QWidget *>(m_columnButtons[0]) }) {
        QRect r(group->mapTo(this, QPoint(0, 0)), group->size());
        if (group == m_sharps)
            r.setRight(m_flatsButton->mapTo(this, QPoint(m_flatsButton->width(), 0)).x());
        else if (group == m_smaller)
            r.setRight(m_larger->mapTo(this, QPoint(m_larger->width(), 0)).x());
        else
            r.setRight(m_columnButtons[2]->mapTo(this, QPoint(m_columnButtons[2]->width(), 0)).x());
        painter.drawRoundedRect(r, 10, 10);
    }
}

} // namespace mirl
