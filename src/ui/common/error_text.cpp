/*
 * Turns exceptions and finished futures into text, with an empty string meaning success.
 */
#include "ui/common/error_text.h"

using namespace Qt::StringLiterals;

namespace mirl {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return errorText(caught);
    } catch (...) {
        return u"unknown error"_s;
    }
}

QString failureOf(QFuture<void> future)
{
    try {
        // Rethrows whatever the future's work threw; for a finished future it returns at once.
        future.waitForFinished();
        return {};
    } catch (...) {
        return errorText(std::current_exception());
    }
}

} // namespace mirl
