#pragma once

#include <QStackedWidget>

class QKeyEvent;
class QMouseEvent;

namespace mirl {

// The user asks to go back: the Back key, Alt+Left, or the mouse's back button.
bool isBackRequest(const QKeyEvent &event);
bool isBackRequest(const QMouseEvent &event);

// A screen that wants a say when the user asks to go back (Escape on a pushed screen, the
// back button): returning true means the request was used up (for example to clear a
// selection) and the screen stays.
class BackHandler
{
public:
    virtual ~BackHandler() = default;
    virtual bool handleBack() = 0;
};

// The route stack of one tab. The root route is never popped; a popped route is deleted, so
// work still waiting on it (continuations with it as context) does not run.
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Navigator(QWidget *root, QWidget *parent = nullptr);

    // Shows `route` above the current top; the navigator takes ownership.
    void push(QWidget *route);
    // Removes the top route unless it is the root. Returns whether a route was removed.
    bool pop();
    // Replaces the top route by `route` (the root too).
    void replace(QWidget *route);
    // Asks the top route (when it is a BackHandler) and pops when it does not use the request.
    bool maybePop();

    QWidget *top() const;
    QWidget *root() const;
    int depth() const { return count(); }
    // Whether `route` is the route on top of this stack.
    bool isTopMost(const QWidget *route) const;

    // The navigator `widget` lives in, or null.
    static Navigator *of(const QWidget *widget);
    // The route (a direct child of a navigator) that holds `widget`, or null.
    static QWidget *routeOf(const QWidget *widget);

signals:
    void topChanged(QWidget *top);
};

} // namespace mirl
