#include "ui/common/print_songs.h"

#include "ui/common/transient_message.h"

#include <QFuture>

using namespace Qt::StringLiterals;

namespace mirl {

QFuture<void> printSongs(QWidget *context, AppState &, const QList<std::int64_t> &)
{
    TransientMessage::showMessage(context, u"Printing is not built yet."_s);
    return QtFuture::makeReadyFuture();
}

} // namespace mirl
