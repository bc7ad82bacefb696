/*
 * Wraps FilterContent in the two containers the library screen uses: a bottom sheet for narrow
 * windows and a fixed-width side panel for wide ones. Both headers carry a Clear all button that
 * calls clearAllFilters on the shared state, so either container resets the same filters. The
 * sheet has a Done button that closes it, while the panel emits closeRequested for the screen to
 * handle.
 */
#include "ui/library/filter_panels.h"

#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/dialogs/bottom_sheet.h"
#include "ui/library/filter_content.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Makes a flat button in the theme's text-button role, used for Clear all and Done.
QPushButton *textButton(const QString &label, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    button->setFont(textFont(14, 600));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Returns the title row with no parent; the caller appends its buttons and then adds the layout.
QHBoxLayout *header(const QString &title, QWidget *parent)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(20, 8, 8, 8);
    auto *label = new QLabel(title, parent);
    label->setObjectName(u"filterTitle"_s);
    label->setFont(textFont(17, 700));
    row->addWidget(label);
    row->addStretch(1);
    return row;
}

} // namespace

QFuture<QVariant> openFilterSheet(QWidget *context, AppState &state)
{
    // The sheet is created without a parent and later handed to showBottomSheet.
    auto *sheet = new QWidget();
    sheet->setObjectName(u"filterSheet"_s);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QHBoxLayout *top = header(u"Filter"_s, sheet);
    QPushButton *clear = textButton(u"Clear all"_s, u"filterClearAllButton"_s, sheet);
    QPushButton *done = textButton(u"Done"_s, u"filterDoneButton"_s, sheet);
    top->addWidget(clear);
    top->addWidget(done);
    layout->addLayout(top);
    layout->addWidget(new FilterContent(state, sheet), 1);
    // The height is fixed at 80 % of the context's window, or 480 px when there is no context.
    // Example: a 900-px window gives 720.
    const int height = context ? context->window()->height() * 8 / 10 : 480;
    sheet->setMinimumHeight(height);
    sheet->setMaximumHeight(height);

    // state is captured by reference, so it must outlive the sheet.
    QObject::connect(clear, &QPushButton::clicked, sheet, [&state] { clearAllFilters(state); });
    QObject::connect(done, &QPushButton::clicked, sheet, [sheet] { closeSheet(sheet, true); });
    return showBottomSheet(context, sheet, true);
}

FilterSidePanel::FilterSidePanel(AppState &state, QWidget *parent)
    : QWidget(parent), m_content(new FilterContent(state, this))
{
    setObjectName(u"filterSidePanel"_s);
    setFixedWidth(panelWidth);
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    // The one-pixel left margin leaves room for the rule that paintEvent draws down the left edge.
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    QHBoxLayout *top = header(u"Filters"_s, this);
    QPushButton *clear = textButton(u"Clear all"_s, u"filterClearAllButton"_s, this);
    auto *close = new IconButton(u"close"_s, this);
    close->setObjectName(u"closeFiltersButton"_s);
    close->setToolTip(u"Close filters"_s);
    top->addWidget(clear);
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(m_content, 1);

    connect(clear, &QPushButton::clicked, this, [&state] { clearAllFilters(state); });
    connect(close, &IconButton::clicked, this, &FilterSidePanel::closeRequested);
}

void FilterSidePanel::paintEvent(QPaintEvent *)
{
    const MirlPalette palette = MirlPalette::of(this);
    QPainter painter(this);
    // After the surface fill, a one-pixel rule in the rule colour runs the full height of the left
    // edge.
    painter.fillRect(rect(), palette.surface);
    painter.fillRect(QRect(0, 0, 1, height()), palette.rule);
}

} // namespace mirl
