/*
 * Turns caught exceptions into display text and reports failed actions to the log and, given a
 * window, to the user.
 */
#include "ui/async/error_text.h"

#include "domain/log_categories.h"
#include "ui/widgets/transient_message.h"

using namespace Qt::StringLiterals;

namespace mirl {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the stored exception's type is recovered, so its what() text can be
        // read.
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return errorText(caught);
    } catch (...) {
        return u"unknown error"_s;
    }
}

void reportFailure(QWidget *context, const QString &action, const QString &error)
{
    qCWarning(logs::uiFailure).noquote() << action << "failed:" << error;
    // A null context still gets the log line but shows nothing.
    if (context)
        TransientMessage::showMessage(context, action + u" failed: "_s + error);
}

namespace detail {

void logUnhandledFailure(const QString &text)
{
    qCWarning(logs::uiFailure).noquote() << "unexpected failure:" << text;
}

} // namespace detail

} // namespace mirl
