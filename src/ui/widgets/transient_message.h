#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace mirl {

// The short message floating at the bottom of a window, in which screens report the outcome
// of an action. One at a time: a new message replaces the one showing. It hides after the
// window's message duration (4 seconds) unless it is persistent; its optional action runs and
// hides it.
class TransientMessage : public QWidget
{
    Q_OBJECT

public:
    struct Action
    {
        QString label;
        std::function<void()> run;
    };

    static constexpr std::chrono::milliseconds defaultDuration { 4000 };

    // Shows `text` in the window of `context` for the window's message duration, or for
    // `duration` when given.
    static TransientMessage *showMessage(QWidget *context, const QString &text, Action action = {},
                                         std::optional<std::chrono::milliseconds> duration = {});
    // The same, staying until it is replaced, its action runs or `hide` is called.
    static TransientMessage *showPersistentMessage(QWidget *context, const QString &text,
                                                   Action action = {});
    // The message area of the window of `context` (made on first use).
    static TransientMessage *of(QWidget *context);

    // How long messages in this window stay; tests shorten it.
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    std::chrono::milliseconds duration() const { return m_duration; }

    QString text() const;
    bool isShowing() const { return isVisible(); }

signals:
    void hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit TransientMessage(QWidget *window);
    // No duration: stays until replaced or hidden.
    void present(const QString &text, Action action,
                 std::optional<std::chrono::milliseconds> duration);
    void place();

    QLabel *m_text;
    QPushButton *m_action;
    std::function<void()> m_run;
    QTimer m_timer;
    std::chrono::milliseconds m_duration = defaultDuration;
};

} // namespace mirl
