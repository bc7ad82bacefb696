#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace mirl {

// The text of a failure for a transient message or the log: what a standard exception says,
// "unknown error" for anything else that was thrown.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// Logs that `action` failed and tells the user in the window of `context`, in the words every
// failure uses: "<action> failed: <error>".
void reportFailure(QWidget *context, const QString &action, const QString &error);

// An error handler for onFinished that reports the failure of `action` through reportFailure.
inline auto reportsFailure(QWidget *context, QString action)
{
    return [context, action = std::move(action)](const QString &error) {
        reportFailure(context, action, error);
    };
}

namespace detail {
// A failure of a future that nobody expected to fail: only logged.
void logUnhandledFailure(const QString &text);
} // namespace detail

} // namespace mirl
