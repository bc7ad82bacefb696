/*
 * Draws the home screen's bottom bar and tracks which tab is selected. BottomTabsBar builds one
 * BottomTab per entry of tabTable, with equal stretch, and wires each click: a click on another
 * tab moves the selection through setSelectedIndex and emits tabSelected, while a click on the
 * current tab does nothing. setSelectedIndex itself emits nothing, so other code can move the
 * selection without a feedback signal. Each tab paints from its own selected flag, and its dotted
 * focus ring shows only when the keyboard brought the focus there.
 */
#include "ui/shell/bottom_tabs_bar.h"

#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The icon, the gap and the label's line height form one block that paintEvent centres vertically;
// the indicator's size is given in pixels.
constexpr int tabIconSize = 20;
constexpr int labelSize = 11;
constexpr int iconLabelGap = 3;
constexpr QSize indicatorSize { 40, 2 };

struct TabRow
{
    // Plain UTF-16 literals, so the table can be constexpr; the bar's constructor turns each into
    // a QString.
    const char16_t *label;
    const char16_t *icon;
    const char16_t *objectName;
};

constexpr TabRow tabTable[] = {
    { u"Library", u"library_music", u"libraryTab" },
    { u"Playlists", u"queue_music", u"playlistsTab" },
};

} // namespace

BottomTab::BottomTab(const QString &label, const QString &iconName, QWidget *parent)
    : QAbstractButton(parent), m_iconName(iconName)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click does not focus the tab, so the focus ring stays a keyboard
    // cue.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
}

void BottomTab::setSelected(bool selected)
{
    // Skips the repaint when nothing changes, since setSelectedIndex calls this for every tab.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize BottomTab::sizeHint() const
{
    // Each tab asks for 96 px of width and the bar's full height; the bar's layout then shares the
    // width out equally.
    return { 96, BottomTabsBar::barHeight };
}

void BottomTab::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    const QColor color = m_selected ? palette.accent : palette.muted;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont font = textFont(labelSize, m_selected ? 600 : 500);
    const QFontMetrics metrics(font);
    const int blockHeight = tabIconSize + iconLabelGap + metrics.height();
    // With a 20 px icon, the 3 px gap and a label whose line is, say, 15 px, the block is 38 px;
    // in a tab 59 px tall (the bar's 60 less the 1 px top margin) it starts at (59 − 38) / 2 = 10.
    const int top = (height() - blockHeight) / 2;

    const QPixmap icon = icons::pixmap(
        m_iconName, color, tabIconSize,
        m_selected ? icons::IconStyle::filled : icons::IconStyle::outlined, devicePixelRatioF());
    painter.drawPixmap((width() - tabIconSize) / 2, top, icon);

    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, top + tabIconSize + iconLabelGap, width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, text());

    if (m_selected) {
        // The indicator hangs from the top edge, its two lower corners rounded.
        const QRectF bar((width() - indicatorSize.width()) / 2.0, 0, indicatorSize.width(),
                         indicatorSize.height());
        QPainterPath path;
        // The rounded rect reaches 2 px above the bar and is clipped back to it, so its upper
        // rounded corners fall outside and only the lower ones show.
        path.addRoundedRect(bar.adjusted(0, -2, 0, 0), 2, 2);
        painter.setClipRect(bar);
        painter.fillPath(path, palette.accent);
        painter.setClipping(false);
    }
    // The ring is inset 6 px at the top, clear of the 2 px indicator, and 4 px on the other sides.
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(palette.ruleStrong, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 6, -4, -4), 8, 8);
    }
}

void BottomTab::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Backtab count as keyboard focus; any other reason, such as the window being
    // activated, leaves the ring hidden.
    m_keyboardFocus
        = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void BottomTab::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

BottomTabsBar::BottomTabsBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"bottomTabsBar"_s);
    setFixedHeight(barHeight);
    auto *layout = new QHBoxLayout(this);
    // The hairline along the top edge stays uncovered.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    for (const TabRow &row : tabTable) {
        auto *tab
            = new BottomTab(QString::fromUtf16(row.label), QString::fromUtf16(row.icon), this);
        tab->setObjectName(QString::fromUtf16(row.objectName));
        // Read before the append, so it equals the tab's position in m_tabs.
        const int index = static_cast<int>(m_tabs.size());
        connect(tab, &QAbstractButton::clicked, this, [this, index] {
            if (index == m_selected)
                return;
            setSelectedIndex(index);
            emit tabSelected(index);
        });
        layout->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    // Marks the first tab to match m_selected's starting 0, without emitting tabSelected.
    m_tabs.first()->setSelected(true);
}

void BottomTabsBar::setSelectedIndex(int index)
{
    // An out-of-range index is ignored, leaving the selection as it was.
    if (index < 0 || index >= m_tabs.size())
        return;
    m_selected = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
}

void BottomTabsBar::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.surface);
    // A 1 px rule across the top; the layout's 1 px top margin keeps the tabs from painting over
    // it.
    painter.fillRect(QRect(0, 0, width(), 1), palette.rule);
}

} // namespace mirl
