#pragma once

#include <QLineEdit>
#include <QPointer>

class QAction;
class QVBoxLayout;

namespace mirl {

// The search field of the list screens: filled text field with a search icon in front and, while
// it holds text, a clear button that empties it (`cleared` follows `textChanged("")`).
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(const QString &hint, QWidget *parent = nullptr);

    QAction *clearAction() const { return m_clear; }

signals:
    void cleared();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    QAction *m_search;
    QAction *m_clear;
};

// What a screen with a search field holds: the field (its text and focus) made with the
// screen and destroyed with it, and the focus moves the keyboard bindings need.
class SearchFieldMixin
{
public:
    SearchField *searchField() const { return m_searchField; }
    QString searchText() const;
    // Ctrl+F: focus the field and select its text.
    void focusSearch();
    // Escape: take the focus away, leaving the text.
    void unfocusSearch();
    bool searchHasFocus() const;

protected:
    SearchField *createSearchField(QWidget *screen, const QString &hint);
    // The field in a row of its own under the app bar, added to `column`.
    SearchField *addSearchRow(QVBoxLayout *column, QWidget *screen, const QString &hint);

private:
    QPointer<SearchField> m_searchField;
};

} // namespace mirl
