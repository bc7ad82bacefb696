/*
 * Builds the row of reading controls in one of two layouts and keeps them matching the screen's
 * reading state. The constructor creates every button and value, wires each press to a
 * SongDetailScreen setter, then calls sync once. sync reads the screen's transposition, capo,
 * fitting, size, spelling and column count and sets texts, enabled states and checks from them.
 * Only the sharps and flats presses call sync themselves; the other presses change the screen
 * alone, so the strip shows their effect once sync runs again. Standalone, the row sits in a
 * sideways-scrolling area; inline, valueBlock puts a caption above each value.
 */
#include "ui/reading/reading_strip.h"

#include "ui/reading/reading_texts.h"
#include "ui/reading/set_list_stage.h"
#include "ui/reading/song_detail_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/text_roles.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Height of the standalone row; the frame is one pixel taller to hold the outer layout's bottom
// margin.
constexpr int stripHeight = 44;

// The tooltip text doubles as the accessible name, so assistive tools read the same words the
// hover tip shows.
ControlButton *button(ControlButton::Face face, const QString &content, const QString &name,
                      const QString &tooltip, QWidget *parent)
{
    auto *b = new ControlButton(face, content, parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

} // namespace

ReadingStrip::ReadingStrip(SongDetailScreen &screen, Form form, QWidget *parent)
    : QFrame(parent), m_screen(screen), m_form(form)
{
    const bool standalone = form == Form::standalone;
    setObjectName(standalone ? u"readingStrip"_s : u"inlineReadingStrip"_s);
    // Controls go into `row`: the frame itself inline, or a separate widget inside the scroll area
    // when standalone.
    QWidget *row = this;
    if (standalone) {
        setProperty(roles::property, QString::fromLatin1(roles::appBar));
        setAttribute(Qt::WA_StyledBackground);
        // The extra pixel matches the outer layout's bottom margin of 1, so the scroll area never
        // covers the frame's last line.
        setFixedHeight(stripHeight + 1);
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Only sideways scrolling is needed; the height is fixed, so the vertical bar stays off.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row is stretched to the viewport's width, so the trailing stretch can pack the
        // controls to the left when there is room.
        scroll->setWidgetResizable(true);
        // The bar's own surface shows through the scrolling row.
        scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget { background: transparent; }"_s);
        scroll->viewport()->setAutoFillBackground(false);
        // Created without a parent; setWidget hands it to the scroll area.
        row = new QWidget();
        scroll->setWidget(row);
        // The scroll area turns filling on for its widget. A translucent row instead would
        // erase the bar's surface under it and show whatever was drawn there before.
        row->setAutoFillBackground(false);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 1);
        outer->addWidget(scroll);
    }
    auto *layout = new QHBoxLayout(row);
    // Standalone gets 12 px at each side; inline the row has no side margins and sits flush in its
    // parent.
    layout->setContentsMargins(standalone ? 12 : 0, 0, standalone ? 12 : 0, 0);
    layout->setSpacing(0);
    // Dividers get wider spacing in the standalone bar than inline.
    const int dividerSpacing = standalone ? 12 : 8;
    const QFont labelFont = textFont(12, 600);
    // Used only standalone: a muted label before a group, followed by a 4 px gap.
    const auto label = [&](const QString &text) {
        auto *l = new PaintedText(labelFont, MirlPalette::Role::muted, row);
        l->setText(text);
        layout->addWidget(l);
        layout->addSpacing(4);
    };
    // Values use a monospaced bold font, so each digit takes the same width as the numbers change.
    const auto value = [&](const QString &name) {
        auto *v = new PaintedText(monoFont(14, 700), MirlPalette::Role::ink, row);
        v->setObjectName(name);
        v->setAlignment(Qt::AlignCenter);
        return v;
    };
    // Standalone, the value goes straight into the row at a fixed width; inline, it is wrapped
    // with `text` as a caption above it, so `text` matters only inline. Transposition, for
    // example, is 70 px inline and 32 px standalone.
    const auto addValue
        = [&](const QString &text, PaintedText *v, int inlineWidth, int standaloneWidth) {
              if (standalone) {
                  v->setFixedWidth(standaloneWidth);
                  layout->addWidget(v);
              } else {
                  layout->addWidget(valueBlock(text, v, inlineWidth, row));
              }
          };

    using Face = ControlButton::Face;
    // Group labels appear only standalone; inline, the captions from valueBlock take their place.
    if (standalone)
        label(u"Transpose"_s);
    m_transposeDown = button(Face::icon, u"remove"_s, u"transposeDownButton"_s,
                             withShortcut(u"Transpose down"_s, u"Ctrl+↓"_s), row);
    m_transposeValue = value(u"transposeValue"_s);
    m_transposeUp = button(Face::icon, u"add"_s, u"transposeUpButton"_s,
                           withShortcut(u"Transpose up"_s, u"Ctrl+↑"_s), row);
    layout->addWidget(m_transposeDown);
    addValue(u"Transpose"_s, m_transposeValue, 70, 32);
    layout->addWidget(m_transposeUp);
    layout->addWidget(new ControlDivider(dividerSpacing, row));

    if (standalone)
        label(u"Capo"_s);
    m_capoDown = button(Face::icon, u"remove"_s, u"capoDownButton"_s, u"Capo down"_s, row);
    m_capoValue = value(u"capoValue"_s);
    m_capoUp = button(Face::icon, u"add"_s, u"capoUpButton"_s, u"Capo up"_s, row);
    layout->addWidget(m_capoDown);
    addValue(u"Capo"_s, m_capoValue, 40, 32);
    layout->addWidget(m_capoUp);
    // Opened from a set list, the key and capo can be the set list's alone.
    m_setListOnly = button(Face::text, u"For this set list only"_s, u"setListOnlyButton"_s,
                           u"For this set list only"_s, row);
    // Checkable, but sync decides both its check and whether it shows at all.
    m_setListOnly->setCheckable(true);
    layout->addWidget(m_setListOnly);
    layout->addWidget(new ControlDivider(dividerSpacing, row));

    m_sharps = button(Face::text, u"♯"_s, u"sharpsButton"_s, u"Sharps"_s, row);
    m_flats = button(Face::text, u"♭"_s, u"flatsButton"_s, u"Flats"_s, row);
    // Both are checkable, and sync checks exactly one of them from preferFlats, so the two behave
    // as a pair.
    m_sharps->setCheckable(true);
    m_flats->setCheckable(true);
    layout->addWidget(m_sharps);
    layout->addWidget(m_flats);
    layout->addWidget(new ControlDivider(dividerSpacing, row));

    if (standalone)
        label(u"Size"_s);
    m_smaller = button(Face::text, u"A−"_s, u"smallerTextButton"_s,
                       withShortcut(u"Smaller text"_s, u"Ctrl+−"_s), row);
    m_sizeValue = value(u"sizeValue"_s);
    m_larger = button(Face::text, u"A+"_s, u"largerTextButton"_s,
                      withShortcut(u"Larger text"_s, u"Ctrl+="_s), row);
    // Created with no tooltip; sync gives it one that names the on or off state and the shortcut.
    m_fit = button(Face::icon, u"fit_screen"_s, u"stripFitButton"_s, QString(), row);
    m_fit->setCheckable(true);
    layout->addWidget(m_smaller);
    addValue(u"Size"_s, m_sizeValue, 44, 40);
    layout->addWidget(m_larger);
    layout->addWidget(m_fit);
    layout->addWidget(new ControlDivider(dividerSpacing, row));

    // One button each for 1, 2 and 3 columns. A click passes std::nullopt and the count, so the
    // second button sends 2. Their checks come from sync, which replaces the toggle a click makes
    // on its own.
    for (int i = 0; i < 3; ++i) {
        const int count = i + 1;
        m_columns[i] = ControlButton::columnsButton(count, row);
        m_columns[i]->setObjectName(u"columns%1Button"_s.arg(count));
        const QString tip = count == 1 ? u"1 column"_s : u"%1 columns"_s.arg(count);
        m_columns[i]->setToolTip(tip);
        m_columns[i]->setAccessibleName(tip);
        m_columns[i]->setCheckable(true);
        layout->addWidget(m_columns[i]);
        connect(m_columns[i], &QAbstractButton::clicked, this,
                [this, count] { m_screen.setSize(std::nullopt, count); });
    }
    // Standalone, the stretch keeps the controls together at the left when the bar is wider than
    // they need.
    if (standalone)
        layout->addStretch(1);

    // Each press steps one from the screen's current value. The strip keeps presses in range only
    // by disabling the buttons at the ends in sync.
    connect(m_transposeDown, &QAbstractButton::clicked, this,
            [this] { m_screen.setTranspose(m_screen.transpose() - 1); });
    connect(m_transposeUp, &QAbstractButton::clicked, this,
            [this] { m_screen.setTranspose(m_screen.transpose() + 1); });
    connect(m_capoDown, &QAbstractButton::clicked, this,
            [this] { m_screen.setCapo(m_screen.capo() - 1); });
    connect(m_capoUp, &QAbstractButton::clicked, this,
            [this] { m_screen.setCapo(m_screen.capo() + 1); });
    connect(m_setListOnly, &QAbstractButton::clicked, this,
            [this](bool checked) { m_screen.setSetListOnly(checked); });
    // The setter runs only when the spelling actually changes, but sync always runs. A click on an
    // already checked button unchecks it, and sync puts the check back.
    connect(m_sharps, &QAbstractButton::clicked, this, [this] {
        if (m_screen.preferFlats())
            m_screen.setPreferFlats(false);
        sync();
    });
    connect(m_flats, &QAbstractButton::clicked, this, [this] {
        if (!m_screen.preferFlats())
            m_screen.setPreferFlats(true);
        sync();
    });
    // Size steps by one either way; fit flips the screen's auto-fit.
    connect(m_smaller, &QAbstractButton::clicked, this, [this] { m_screen.bumpFontSize(-1); });
    connect(m_larger, &QAbstractButton::clicked, this, [this] { m_screen.bumpFontSize(1); });
    connect(m_fit, &QAbstractButton::clicked, this, [this] { m_screen.toggleAutoFit(); });
    // Fills every value and state before the strip is first shown.
    sync();
}

// Stretches above and below centre the caption and value vertically; the value moves into the
// block, and the block's fixed width sets the column's width in the row.
QWidget *ReadingStrip::valueBlock(const QString &label, PaintedText *value, int width,
                                  QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setFixedWidth(width);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *caption = new PaintedText(textFont(10, 600), MirlPalette::Role::muted, block);
    caption->setText(label);
    caption->setAlignment(Qt::AlignCenter);
    value->setParent(block);
    column->addStretch();
    column->addWidget(caption);
    column->addWidget(value);
    column->addStretch();
    return block;
}

void ReadingStrip::sync()
{
    const int transpose = m_screen.transpose();
    const int capo = m_screen.capo();
    const bool fitting = m_screen.isFitting();
    const qreal size = m_screen.shownFont();
    m_transposeValue->setText(transposeText(transpose));
    // Transposition stays within -11..11: down is disabled at -11, up at 11. Capo stays within
    // 0..11.
    m_transposeDown->setEnabled(transpose > -11);
    m_transposeUp->setEnabled(transpose < 11);
    m_capoValue->setText(QString::number(capo));
    m_capoDown->setEnabled(capo > 0);
    m_capoUp->setEnabled(capo < 11);
    // The button shows only when the stage holds values for a set-list entry.
    m_setListOnly->setVisible(m_screen.stage().values().has_value());
    m_setListOnly->setChecked(m_screen.stage().isSetListOnly());
    m_sharps->setChecked(!m_screen.preferFlats());
    m_flats->setChecked(m_screen.preferFlats());
    // While fitting, the value reads "AUTO" in muted colour; otherwise the size is rounded, so
    // 15.6 shows "16".
    m_sizeValue->setText(fitting ? u"AUTO"_s : QString::number(std::lround(size)));
    m_sizeValue->setRole(fitting ? MirlPalette::Role::muted : MirlPalette::Role::ink);
    // While fitting, both size buttons stay enabled. Otherwise smaller turns off at 10 or below
    // and larger at 64 or above.
    m_smaller->setEnabled(fitting || size > 10);
    m_larger->setEnabled(fitting || size < 64);
    m_fit->setChecked(fitting);
    // The tooltip adds the Ctrl+0 shortcut; the accessible name keeps only the state.
    const QString fitTip = fitting ? u"Fit to screen: on"_s : u"Fit to screen: off"_s;
    m_fit->setToolTip(withShortcut(fitTip, u"Ctrl+0"_s));
    m_fit->setAccessibleName(fitTip);
    // Only the button matching shownColumns is checked, and none is if the count falls outside
    // 1..3.
    for (int i = 0; i < 3; ++i)
        m_columns[i]->setChecked(m_screen.shownColumns() == i + 1);
}

} // namespace mirl
