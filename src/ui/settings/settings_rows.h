#pragma once

#include "state/theme_variant_notifier.h"

#include <QAbstractButton>
#include <QLabel>

namespace mirl {

// The small bold, slightly spaced heading over a group of rows ("Theme", "Library", "Legal").
class SectionHeading : public QLabel
{
    Q_OBJECT

public:
    explicit SectionHeading(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void recolour();
};

// What every row of the settings sheet and the about screen shares: it is a button with the
// pointing hand, takes the keyboard focus, is clicked with Enter or Space as well as the mouse,
// and knows whether the mouse is over it, for its hover look.
class RowButton : public QAbstractButton
{
public:
    explicit RowButton(QWidget *parent = nullptr);

protected:
    bool isHovered() const { return m_hovered; }
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// A list row of the settings sheet and the about screen: an icon, the title and a subtitle in
// small type. Clicked with the mouse, or with Enter or Space when focused.
class EntryRow : public RowButton
{
    Q_OBJECT

public:
    EntryRow(const QString &iconName, const QString &title, const QString &subtitle,
             QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QString m_subtitle;
};

// One theme variant in the settings sheet: a preview tile in that variant's background with its
// accent, the label, and a check circle when it is the variant in use.
class ThemeRow : public RowButton
{
    Q_OBJECT

public:
    ThemeRow(MirlThemeVariant variant, const QString &label, bool current,
             QWidget *parent = nullptr);

    MirlThemeVariant variant() const { return m_variant; }
    bool isCurrent() const { return m_current; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MirlThemeVariant m_variant;
    bool m_current;
};

} // namespace mirl
