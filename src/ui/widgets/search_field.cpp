/*
 * Provides SearchField and SearchFieldMixin. SearchField is a line edit with a leading search icon
 * and a trailing clear action that is visible only while the field holds text. SearchFieldMixin
 * gives a screen its one field through a guarded pointer, and each of its accessors does nothing,
 * or returns empty or false, once the field is gone or before it is made. Icons are recoloured in
 * the muted colour when the style or palette changes.
 */
#include "ui/widgets/search_field.h"

#include "ui/theme/mirl_icons.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

SearchField::SearchField(const QString &hint, QWidget *parent)
    : QLineEdit(parent), m_search(new QAction(this)), m_clear(new QAction(this))
{
    setObjectName(u"searchField"_s);
    setPlaceholderText(hint);
    setFont(textFont(14));
    m_clear->setObjectName(u"searchClearAction"_s);
    m_clear->setToolTip(u"Clear"_s);
    addAction(m_search, QLineEdit::LeadingPosition);
    addAction(m_clear, QLineEdit::TrailingPosition);
    // `addAction` creates the tool buttons as children, so this lookup must run after it. It names
    // the button that belongs to the clear action.
    for (auto *button : findChildren<QToolButton *>()) {
        if (button->defaultAction() == m_clear)
            button->setObjectName(u"searchClearButton"_s);
    }
    // Hidden at the start because a new field is empty.
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] {
        // `clear()` emits `textChanged("")` first, which hides the clear action, and then
        // `cleared` follows.
        clear();
        emit cleared();
    });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    refreshIcons();
}

void SearchField::refreshIcons()
{
    const QColor muted = MirlPalette::of(this).muted;
    m_search->setIcon(icons::icon(u"search"_s, muted, 20));
    m_clear->setIcon(icons::icon(u"close"_s, muted, 20));
}

void SearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refreshIcons();
    QLineEdit::changeEvent(event);
}

QString SearchFieldMixin::searchText() const
{
    return m_searchField ? m_searchField->text() : QString();
}

void SearchFieldMixin::focusSearch()
{
    if (!m_searchField)
        return;
    // Selecting the whole text lets the next typed character replace the previous search.
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void SearchFieldMixin::unfocusSearch()
{
    if (m_searchField)
        m_searchField->clearFocus();
}

bool SearchFieldMixin::searchHasFocus() const
{
    return m_searchField && m_searchField->hasFocus();
}

SearchField *SearchFieldMixin::createSearchField(QWidget *screen, const QString &hint)
{
    // The guarded pointer becomes null when the field is destroyed with its parent. A second call
    // re-points it, and the earlier field stays a child of its parent.
    m_searchField = new SearchField(hint, screen);
    return m_searchField;
}

SearchField *SearchFieldMixin::addSearchRow(QVBoxLayout *column, QWidget *screen,
                                            const QString &hint)
{
    auto *row = new QWidget(screen);
    auto *rowLayout = new QVBoxLayout(row);
    // Horizontal margins of 16 px and vertical margins of 10 px around the field in its row.
    rowLayout->setContentsMargins(16, 10, 16, 10);
    // The field is parented to the row, so it is destroyed with the row.
    SearchField *field = createSearchField(row, hint);
    rowLayout->addWidget(field);
    column->addWidget(row);
    return field;
}

} // namespace mirl
