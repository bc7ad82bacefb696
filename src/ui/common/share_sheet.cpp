#include "ui/common/share_sheet.h"

#include "ui/common/transient_message.h"

#include <QFuture>

using namespace Qt::StringLiterals;

namespace mirl {

QFuture<void> shareFiles(QWidget *context, const QStringList &files, const QString &)
{
    if (!files.isEmpty())
        TransientMessage::showMessage(context, u"The share sheet is not built yet."_s);
    return QtFuture::makeReadyFuture();
}

} // namespace mirl
