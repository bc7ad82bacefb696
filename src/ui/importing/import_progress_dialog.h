#pragma once

#include "exchange/folder_scan.h"
#include "exchange/import_result.h"
#include "exchange/import_run.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mirl {

class AppState;

// The "Importing" dialog: it starts the import of its sources on the library worker, shows how
// many are done, and closes itself with every result once the import ends. It cannot be
// dismissed; "Cancel" asks the import to stop after the file in progress and reads
// "Cancelling…" until it has.
class ImportProgressDialog : public QWidget
{
    Q_OBJECT

public:
    // Opens over the window of `context`. Completes with the results, or none when the window
    // went away first.
    static QFuture<std::optional<QList<ImportResult>>> run(QWidget *context, AppState &state,
                                                           ImportSources sources);

    ~ImportProgressDialog() override;

    const QList<ImportResult> &results() const { return m_results; }
    bool isCancelling() const { return m_cancelling; }

private:
    ImportProgressDialog(AppState &state, ImportSources sources);
    void start();
    void takeResults(int begin, int end);
    void requestCancel();
    void refresh();
    void close();

    AppState &m_state;
    ImportSources m_sources;
    std::optional<ImportRun> m_run;
    QFutureWatcher<ImportResult> m_watcher;
    QList<ImportResult> m_results;
    bool m_cancelling = false;
    bool m_closed = false;

    QProgressBar *m_bar;
    QLabel *m_count;
    QPushButton *m_cancel;
};

} // namespace mirl
