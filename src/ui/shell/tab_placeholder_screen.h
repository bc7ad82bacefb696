#pragma once

#include <QWidget>

namespace mirl {

class AppBar;

// A tab screen that has its title bar and its empty state and nothing else yet: what a tab
// shows until its own screen takes its place.
class TabPlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    TabPlaceholderScreen(const QString &title, const QString &emptyText, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }

private:
    AppBar *m_appBar;
};

} // namespace mirl
