#include "ui/importing/import_progress_dialog.h"

#include "domain/log_categories.h"
#include "exchange/import_service.h"
#include "state/app_state.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int contentWidth = 360;

} // namespace

QFuture<std::optional<QList<ImportResult>>>
ImportProgressDialog::run(QWidget *context, AppState &state, ImportSources sources)
{
    auto *dialog = new ImportProgressDialog(state, std::move(sources));
    auto *overlay = new ModalOverlay(context, dialog, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"importProgressDialog"_s);
    overlay->setDismissible(false);
    // The panel itself takes the focus, so an Enter meant for an earlier question does not
    // press "Cancel".
    dialog->setFocusPolicy(Qt::StrongFocus);
    overlay->setInitialFocus(dialog);
    auto future = overlay->openForAnswer<std::optional<QList<ImportResult>>>(
        [](const QVariant &result) -> std::optional<QList<ImportResult>> {
            if (!result.canConvert<QList<ImportResult>>())
                return std::nullopt;
            return result.value<QList<ImportResult>>();
        });
    dialog->start();
    return future;
}

ImportProgressDialog::ImportProgressDialog(AppState &state, ImportSources sources)
    : m_state(state),
      m_sources(std::move(sources)),
      m_bar(new QProgressBar(this)),
      m_count(new QLabel(this)),
      m_cancel(new QPushButton(u"Cancel"_s, this))
{
    QVBoxLayout *layout = dialogColumn(this, u"importProgressPanel"_s);
    layout->setSpacing(0);
    addDialogTitle(layout, u"Importing"_s, this);
    layout->addSpacing(16);

    m_bar->setObjectName(u"importProgressBar"_s);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(contentWidth);
    m_bar->setFixedHeight(4);
    layout->addWidget(m_bar);
    layout->addSpacing(12);
    m_count->setObjectName(u"importProgressCount"_s);
    m_count->setFont(textFont(14));
    layout->addWidget(m_count);
    layout->addSpacing(16);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    m_cancel->setObjectName(u"importCancelButton"_s);
    m_cancel->setProperty(roles::property, QString::fromLatin1(roles::textButton));
    m_cancel->setFont(textFont(14, 600));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    layout->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, &ImportProgressDialog::requestCancel);
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this,
            &ImportProgressDialog::takeResults);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ImportProgressDialog::close);
    refresh();
}

ImportProgressDialog::~ImportProgressDialog()
{
    // The window went away mid-import: the files in hand are finished, the rest are not started.
    if (m_run)
        m_run->cancel();
}

void ImportProgressDialog::start()
{
    AppState &state = m_state;
    m_run = ImportRun::start(
        [&state](ImportRun::Work work) {
            state.importServiceProvider.run(
                [work = std::move(work)](ImportService &importer) { work(importer); });
        },
        m_sources);
    m_watcher.setFuture(m_run->results());
}

void ImportProgressDialog::takeResults(int begin, int end)
{
    // Results that arrive after "Cancel" belong to files that were stored all the same: they
    // are kept, so the summary tells what the library now holds.
    const QFuture<ImportResult> future = m_watcher.future();
    for (int index = begin; index < end; ++index)
        m_results.append(future.resultAt(index));
    refresh();
}

void ImportProgressDialog::requestCancel()
{
    if (m_cancelling || !m_run)
        return;
    m_cancelling = true;
    m_run->cancel();
    refresh();
}

void ImportProgressDialog::refresh()
{
    const auto total = m_sources.size();
    if (total == 0) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, static_cast<int>(total));
        m_bar->setValue(static_cast<int>(m_results.size()));
        // A bar without text repaints itself only when its style says a chunk moved, which the
        // styled bar never says before it is full: drawn with every count instead.
        m_bar->update();
    }
    m_count->setText(u"%1 of %2"_s.arg(m_results.size()).arg(total));
    m_cancel->setText(m_cancelling ? u"Cancelling…"_s : u"Cancel"_s);
    m_cancel->setEnabled(!m_cancelling);
}

void ImportProgressDialog::close()
{
    if (m_closed)
        return;
    m_closed = true;
    try {
        m_watcher.future().waitForFinished(); // rethrows a failure of the whole run
    } catch (const std::exception &error) {
        qCWarning(logs::uiImporting) << "Import stopped:" << error.what();
    }
    if (ModalOverlay *overlay = ModalOverlay::enclosing(this))
        overlay->finish(QVariant::fromValue(m_results));
}

} // namespace mirl
