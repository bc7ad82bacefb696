#pragma once

#include "ui/async/error_text.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace mirl {

// The one way to continue on the window's thread once a future has finished.
//
// onFinished(future, context, onValue, onError) calls `onValue(result)` (`onValue()` for a
// QFuture<void>) on the thread of `context` once `future` has finished, or `onError(text)`
// with the text of what it threw, unless `context` was destroyed before: a screen closed while
// its query ran never sees the result. An `onError` that takes a std::exception_ptr gets the
// exception itself, for the few callers that tell one kind of failure from another. A future
// that ends without a result (cancelled) fails with "cancelled".
//
// onFinished(future, context, onValue) is for futures that do not fail (a dialog's answer, a
// file picker's choice): a failure all the same is logged, and a future that ends without a
// result calls nothing.
//
// afterFinished(future, context, then) calls `then()` once `future` has finished, whichever way:
// for a step that waits for something whose outcome is reported elsewhere (a list that has
// arrived, a flow's sub-step).
//
// Call it on the thread of `context`. (Qt 6.4's future.then(context, ...) aborts in debug
// builds when the context is gone by the time the future finishes.) An exception thrown by
// `onValue` is its own, never taken for the future's failure.

namespace detail {

template<typename OnError> void callOnError(OnError &onError, const std::exception_ptr &error)
{
    if constexpr (std::is_invocable_v<OnError &, const std::exception_ptr &>)
        onError(error);
    else
        onError(errorText(error));
}

template<typename T, typename OnValue, typename OnError>
void deliver(QFuture<T> future, OnValue &onValue, OnError &onError, bool reportCancel)
{
    std::exception_ptr failure;
    try {
        future.waitForFinished(); // rethrows what the work threw
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        bool hasValue;
        if constexpr (std::is_void_v<T>)
            hasValue = !future.isCanceled();
        else
            hasValue = future.resultCount() > 0;
        if (hasValue) {
            if constexpr (std::is_void_v<T>)
                onValue();
            else
                onValue(future.result());
            return;
        }
        if (!reportCancel)
            return;
        failure = std::make_exception_ptr(std::runtime_error("cancelled"));
    }
    callOnError(onError, failure);
}

template<typename T, typename Deliver>
void watch(const QFuture<T> &future, QObject *context, Deliver deliver)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         deliver(watcher->future());
                     });
    watcher->setFuture(future);
}

} // namespace detail

template<typename T, typename OnValue, typename OnError>
void onFinished(const QFuture<T> &future, QObject *context, OnValue onValue, OnError onError)
{
    detail::watch(future, context,
                  [onValue = std::move(onValue),
                   onError = std::move(onError)](const QFuture<T> &finished) mutable {
                      detail::deliver(finished, onValue, onError, true);
                  });
}

template<typename T, typename OnValue>
void onFinished(const QFuture<T> &future, QObject *context, OnValue onValue)
{
    detail::watch(future, context,
                  [onValue = std::move(onValue)](const QFuture<T> &finished) mutable {
                      auto log = [](const QString &text) { detail::logUnhandledFailure(text); };
                      detail::deliver(finished, onValue, log, false);
                  });
}

template<typename T, typename Then>
void afterFinished(const QFuture<T> &future, QObject *context, Then then)
{
    onFinished(
        future, context, [then](const auto &...) { then(); }, [then](const QString &) { then(); });
}

} // namespace mirl
