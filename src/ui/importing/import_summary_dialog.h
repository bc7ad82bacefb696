#pragma once

#include "exchange/import_result.h"

#include <QFuture>
#include <QList>
#include <QWidget>

namespace mirl {

// "Import complete": how many songs were imported (and, when some replaced songs the library
// had, how many were new and how many replaced), the files read as Windows-1252, then the
// skipped and the failed files, each with its reason. One action, "Close", which Enter presses.
class ImportSummaryDialog : public QWidget
{
    Q_OBJECT

public:
    // Opens over the window of `context`; completes when it closes. A test closes it at once
    // through ModalAnswers (any answer).
    static QFuture<void> show(QWidget *context, const QList<ImportResult> &results);

    explicit ImportSummaryDialog(const QList<ImportResult> &results, QWidget *parent = nullptr);
};

} // namespace mirl
