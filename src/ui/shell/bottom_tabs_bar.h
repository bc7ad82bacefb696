#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace mirl {

// One tab of the bottom bar: the icon above its label, filled and in the accent colour with an
// indicator at the top edge when selected, outlined and muted otherwise.
class BottomTab : public QAbstractButton
{
    Q_OBJECT

public:
    BottomTab(const QString &label, const QString &iconName, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_iconName;
    bool m_selected = false;
    // A focus ring shows only when the keyboard brought the focus here.
    bool m_keyboardFocus = false;
};

// The bar of the home screen's two tabs, Library and Playlists, side by side with equal widths.
class BottomTabsBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 60;

    explicit BottomTabsBar(QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    BottomTab *tab(int index) const { return m_tabs.value(index); }

signals:
    // The user picked another tab.
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<BottomTab *> m_tabs;
    int m_selected = 0;
};

} // namespace mirl
