/*
 * Queues the call as a functor on the context object, so Qt drops it if the context is destroyed;
 * the flag folds repeat requests into one run.
 */
#include "ui/async/coalesced_call.h"

namespace mirl {

CoalescedCall::CoalescedCall(QObject *context, std::function<void()> call)
    : m_context(context), m_call(std::move(call))
{ }

void CoalescedCall::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // The flag is cleared before the call, so a schedule() made from inside m_call queues
            // one more run instead of being ignored.
            m_scheduled = false;
            m_call();
        },
        Qt::QueuedConnection);
}

} // namespace mirl
