/*
 * Shows one floating message per window, found as a direct child of that window or made on first
 * use. `present` stops any pending timeout, replaces the text and action, places the message, and
 * shows it. An optional single-shot timer hides it again. It is placed again when the window
 * resizes while it is visible. A hide that is not spontaneous clears the action and emits
 * `hidden`.
 */
#include "ui/widgets/transient_message.h"

#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int maxWidth = 560;
constexpr int sideMargin = 16;
// Clear of the bottom tab bar, which is 60 high.
constexpr int bottomMargin = 76;

} // namespace

TransientMessage::TransientMessage(QWidget *window)
    : QWidget(window), m_text(new QLabel(this)), m_action(new QPushButton(this))
{
    setObjectName(u"transientMessage"_s);
    setProperty(roles::property, QString::fromLatin1(roles::transientMessage));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    m_text->setObjectName(u"transientMessageText"_s);
    m_text->setProperty(roles::property, QString::fromLatin1(roles::transientMessageText));
    m_text->setFont(textFont(13));
    m_text->setWordWrap(true);
    m_text->setMinimumHeight(36);
    m_action->setObjectName(u"transientMessageAction"_s);
    m_action->setProperty(roles::property, QString::fromLatin1(roles::transientMessageAction));
    m_action->setFont(textFont(13, 600));
    m_action->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // `hide()` reaches `hideEvent`, which clears `m_run`. The action is therefore copied
        // first, or it would be lost before it runs.
        const auto run = m_run;
        hide();
        if (run)
            run();
    });
    // The window's resizes reach `eventFilter`, which places the message again.
    window->installEventFilter(this);
    QWidget::hide();
}

TransientMessage *TransientMessage::of(QWidget *context)
{
    QWidget *window = context->window();
    // Only direct children are searched, so a message inside a nested widget is not mistaken for
    // the window's own.
    if (auto *existing
        = window->findChild<TransientMessage *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TransientMessage(window);
}

TransientMessage *TransientMessage::showMessage(QWidget *context, const QString &text,
                                                Action action,
                                                std::optional<std::chrono::milliseconds> duration)
{
    TransientMessage *message = of(context);
    // With no duration given, the window's duration set through `setDuration` applies.
    message->present(text, std::move(action), duration.value_or(message->m_duration));
    return message;
}

TransientMessage *TransientMessage::showPersistentMessage(QWidget *context, const QString &text,
                                                          Action action)
{
    TransientMessage *message = of(context);
    message->present(text, std::move(action), std::nullopt);
    return message;
}

QString TransientMessage::text() const
{
    return m_text->text();
}

void TransientMessage::present(const QString &text, Action action,
                               std::optional<std::chrono::milliseconds> duration)
{
    // The previous message's timeout must not hide this one early.
    m_timer.stop();
    m_text->setText(text);
    // The earlier action is replaced without running.
    m_run = std::move(action.run);
    m_action->setText(action.label);
    // With an empty label the button is hidden, and the text takes the whole row.
    m_action->setVisible(!action.label.isEmpty());
    place();
    QWidget::show();
    raise();
    if (duration)
        m_timer.start(*duration);
}

void TransientMessage::place()
{
    const QWidget *window = parentWidget();
    // The width is at most 560: a window 400 wide gives 368, and a window 1000 wide gives 560.
    const int width = qMin(maxWidth, window->width() - 2 * sideMargin);
    // The wrapped label makes the height depend on the width. When the layout reports no height
    // for the width, the size hint is used.
    const int height = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width)
                                                           : sizeHint().height();
    // Example: a 400-wide window places the message at x = (400 − 368) / 2 = 16, with its bottom
    // 76 px above the window's bottom.
    setGeometry((window->width() - width) / 2, window->height() - bottomMargin - height, width,
                height);
}

bool TransientMessage::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden message is not moved, because `present` places it again before showing it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void TransientMessage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its children too; the message comes back with it.
    if (event->spontaneous())
        return;
    m_timer.stop();
    m_run = nullptr;
    emit hidden();
}

} // namespace mirl
