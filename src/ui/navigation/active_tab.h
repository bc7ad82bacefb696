#pragma once

#include <QWidget>

namespace mirl {

// Wraps one tab's content and tells it whether that tab is the visible one. Screens inside a
// tab read the flag (`of`) or follow it (`find` + `activeChanged`); a screen outside any tab
// counts as visible.
class ActiveTab : public QWidget
{
    Q_OBJECT

public:
    explicit ActiveTab(QWidget *content, bool active, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    QWidget *content() const { return m_content; }

    // The nearest ActiveTab around `widget`, or null.
    static ActiveTab *find(const QWidget *widget);
    // Whether `widget` is in the visible tab; true when it is in no tab.
    static bool of(const QWidget *widget);

signals:
    void activeChanged(bool active);

private:
    QWidget *m_content;
    bool m_active;
};

} // namespace mirl
