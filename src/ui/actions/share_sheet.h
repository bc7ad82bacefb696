#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

class QWidget;

namespace mirl {

// The desktop's share sheet: shows the written `files` with ways to hand them on (open their
// folder, copy them, save them to a folder). Does nothing for an empty list. Completes when the
// sheet closes.
QFuture<void> shareFiles(QWidget *context, const QStringList &files, const QString &subject);

} // namespace mirl
