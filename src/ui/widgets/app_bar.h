#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace mirl {

// The flat bar at the top of a screen: an optional leading control, the title and the
// actions on the right, on the surface colour with a hairline below.
class AppBar : public QFrame
{
    Q_OBJECT

public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Puts `widget` before the title (a back or close button); null removes the current one.
    void setLeading(QWidget *widget);
    // Appends `widget` to the actions on the right, in call order.
    void addActionWidget(QWidget *widget);
    void clearActions();

private:
    QHBoxLayout *m_layout;
    QHBoxLayout *m_actions;
    QLabel *m_title;
    QWidget *m_leading = nullptr;
};

} // namespace mirl
