/*
 * Draws a word-wrapped italic note beside an accent rule, with a dismiss button at the top right,
 * and sizes itself to the wrapped text. `textRect` is the one measure shared by `heightForWidth`
 * and `paintEvent`, so the height asked for and the text drawn agree. `placeDismiss` moves the
 * button again on each resize and each inset change. A click on the button only emits
 * `dismissRequested`.
 */
#include "ui/reading/stage_note_banner.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/icon_button.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The x where the text begins, to the right of the rule drawn at x 14 to 17.
constexpr int textLeft = 24;
constexpr int buttonSize = 32;
// The padding above and below the text.
constexpr int vertical = 8;

} // namespace

StageNoteBanner::StageNoteBanner(QWidget *parent)
    : QWidget(parent), m_font(monoFont(14, 500)), m_dismiss(new IconButton(u"close"_s, this))
{
    setObjectName(u"stageNote"_s);
    m_font.setItalic(true);
    m_dismiss->setObjectName(u"dismissNoteButton"_s);
    m_dismiss->setToolTip(u"Dismiss note"_s);
    m_dismiss->setFocusPolicy(Qt::NoFocus);
    m_dismiss->setColorRole(MirlPalette::Role::muted);
    m_dismiss->setFixedSize(buttonSize, buttonSize);
    // The banner does not hide itself; whoever receives the signal decides.
    connect(m_dismiss, &IconButton::clicked, this, &StageNoteBanner::dismissRequested);
    // Fixed vertically: the height comes from `heightForWidth`, not from stretching.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StageNoteBanner::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    // A new note can wrap to a different height.
    updateGeometry();
    update();
}

void StageNoteBanner::setRightInset(int inset)
{
    if (inset == m_rightInset)
        return;
    m_rightInset = inset;
    placeDismiss();
    updateGeometry();
    update();
}

QRect StageNoteBanner::textRect(int width) const
{
    // The width left after the text's left edge, the button, a 12 px gap and the inset, but never
    // below 40. At width 320 with no inset, that is 320 − 24 − 32 − 12 = 252.
    const int textWidth = std::max(40, width - textLeft - buttonSize - 12 - m_rightInset);
    // The 10000 px tall box leaves room for any wrapping, so only the measured height matters.
    const QRect bounds = QFontMetrics(m_font).boundingRect(QRect(0, 0, textWidth, 10000),
                                                           Qt::TextWordWrap, m_note);
    // The minimum of 32 − 16 = 16 keeps a one-line note as tall as the button once padding is
    // added.
    return { textLeft, vertical, textWidth, std::max(bounds.height(), buttonSize - 2 * vertical) };
}

int StageNoteBanner::heightForWidth(int width) const
{
    // With a 16 px text height this gives 16 + 16 = 32.
    return textRect(width).height() + 2 * vertical;
}

QSize StageNoteBanner::sizeHint() const
{
    // The hint is never narrower than 320, even before the widget has a size.
    const int width = std::max(this->width(), 320);
    return { width, heightForWidth(width) };
}

void StageNoteBanner::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    // A 3 px accent rule spanning the height minus the top and bottom padding.
    painter.fillRect(QRect(14, vertical, 3, height() - 2 * vertical), palette.accent);
    painter.setFont(m_font);
    painter.setPen(palette.muted);
    painter.drawText(textRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
                     m_note);
}

void StageNoteBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDismiss();
}

void StageNoteBanner::placeDismiss()
{
    // Keeps the button 8 px in from the right edge plus the inset, and 4 px down from the top.
    m_dismiss->move(width() - buttonSize - 8 - m_rightInset, vertical / 2);
}

} // namespace mirl
