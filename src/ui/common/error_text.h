#pragma once

#include <QFuture>
#include <QString>

#include <exception>
#include <optional>

namespace mirl {

// The text of a failure for a transient message or the log: what a standard exception says,
// "unknown error" for anything else that was thrown.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// What a finished future threw, as text; empty when it succeeded.
QString failureOf(QFuture<void> future);

// The result of a finished future, or none with `error` set to what it threw ("cancelled" when
// it finished without a result).
template<typename T> std::optional<T> resultOrError(QFuture<T> future, QString &error)
{
    try {
        future.waitForFinished();
        if (future.resultCount() > 0)
            return future.result();
        error = QStringLiteral("cancelled");
    } catch (...) {
        error = errorText(std::current_exception());
    }
    return std::nullopt;
}

} // namespace mirl
