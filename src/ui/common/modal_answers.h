#pragma once

#include <QFuture>
#include <QPromise>
#include <QVariant>

#include <optional>

namespace mirl {

// A test seam for modal questions: an answer queued here is taken by the next dialog, picker
// or sheet that asks, which then completes at once without showing anything. The application
// itself never queues answers, so in normal use every question is shown.
//
// Answer types: confirmAction takes a bool; promptForName a QString, or an invalid QVariant for
// "cancelled"; the file pickers a QStringList (empty for cancelled); a bottom sheet any value.
class ModalAnswers
{
public:
    static void push(const QVariant &answer);
    static std::optional<QVariant> takeNext();
    static qsizetype pending();
    static void clear();
};

// A future that has finished with `value`: what a question answered from the queue returns.
template<typename T> QFuture<T> answeredAtOnce(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

} // namespace mirl
