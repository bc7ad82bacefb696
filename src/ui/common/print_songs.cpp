/*
 * Shows the chosen songs in a print preview whose pages, printed or saved as PDF, are painted on
 * this thread from rows read on the library's thread. printSongs reads the rows, opens a
 * window-modal SongsPrintPreview over them and completes its future when the preview closes or the
 * reading fails. The preview paints on each paintRequested; its extra toolbar action asks for a
 * file name and writes a PDF laid out like the preview.
 */
#include "ui/common/print_songs.h"

#include "data/library_worker.h"
#include "domain/log_categories.h"
#include "exchange/export_files.h"
#include "exchange/pdf_document.h"
#include "exchange/safe_name.h"
#include "state/app_state.h"
#include "ui/common/error_text.h"
#include "ui/common/file_pickers.h"
#include "ui/common/transient_message.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLoggingCategory>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPromise>
#include <QToolBar>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The resolution of the saved PDF. The preview lays its pages out at the same one: text is
// measured in device units, so a preview at the screen's resolution wrapped lines differently
// and broke pages elsewhere than the PDF did.
constexpr int printResolution = 720;

// The document as the preview's printer lays it out: its resolution and page layout.
QByteArray pdfLike(const QPrinter &printer, const QList<SongRow> &rows)
{
    // The inner scope destroys the writer, ending its output, before the collected bytes are
    // returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Copying the preview printer's resolution and layout makes the saved pages break where
        // the preview shows them.
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(u"Mirl Chords"_s);
        writer.setTitle(printer.docName());
        paintSongs(writer, rows);
    }
    return bytes;
}

} // namespace

SongsPrintPreview::SongsPrintPreview(QList<SongRow> rows, QWidget *parent)
    : QPrintPreviewDialog(parent), m_rows(std::move(rows))
{
    setObjectName(u"printPreview"_s);
    setWindowTitle(u"Print preview"_s);
    // The document name set here also becomes the saved PDF's title.
    printer()->setDocName(documentName());
    printer()->setResolution(printResolution);
    printer()->setPageLayout(songsPageLayout(m_rows));
    // The preview emits this each time it needs its pages, and every paint reuses the same rows.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &SongsPrintPreview::paintPages);

    auto *save = new QAction(u"Save as PDF…"_s, this);
    save->setObjectName(u"saveAsPdfAction"_s);
    save->setToolTip(u"Save as PDF…"_s);
    connect(save, &QAction::triggered, this, &SongsPrintPreview::saveAsPdf);
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(save);
        // The text, not an icon: there is no standard icon for it.
        if (QWidget *button = toolBar->widgetForAction(save))
            button->setObjectName(u"saveAsPdfButton"_s);
    }
    // The action also belongs to the dialog, whether or not a toolbar was found.
    addAction(save);
}

QPrintPreviewWidget *SongsPrintPreview::previewWidget() const
{
    return findChild<QPrintPreviewWidget *>();
}

QString SongsPrintPreview::documentName() const
{
    // One song gives its own title, any other count "Songs"; the file name then becomes safeName
    // of that plus ".pdf".
    return m_rows.size() == 1 ? m_rows.first().title : u"Songs"_s;
}

QString SongsPrintPreview::suggestedFileName() const
{
    return safeName(documentName()) + u".pdf"_s;
}

void SongsPrintPreview::paintPages(QPrinter *printer)
{
    // Painting failures are caught here, where the preview calls in, and shown as a message
    // instead of leaving the slot by an exception.
    try {
        paintSongs(*printer, m_rows);
    } catch (const std::exception &error) {
        qCWarning(logs::uiActions) << "printing failed:" << error.what();
        TransientMessage::showMessage(this, u"Print failed: "_s + QString::fromUtf8(error.what()));
    }
}

void SongsPrintPreview::saveAsPdf()
{
    whenFinished(pickSaveFile(this, u"Save as PDF"_s, suggestedFileName(),
                              FileTypeGroup { u"PDF document"_s, { u"pdf"_s } }),
                 this, [this](const QFuture<QString> &picked) {
                     // An empty path is what a cancelled picker gives, so nothing is written.
                     if (const QString path = picked.result(); !path.isEmpty())
                         writePdf(path);
                 });
}

void SongsPrintPreview::writePdf(const QString &path)
{
    std::optional<QString> error;
    try {
        // The write reports failure either by returning an error text or by throwing; both end up
        // in the same message.
        error = writeFileAtomically(path, pdfLike(*printer(), m_rows));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error) {
        qCWarning(logs::uiActions) << "saving the PDF failed:" << *error;
        TransientMessage::showMessage(this, u"Save failed: "_s + *error);
        return;
    }
    TransientMessage::showMessage(this, u"Saved "_s + QDir::toNativeSeparators(path));
    // Emitted only after a successful write.
    emit pdfSaved(path);
}

QFuture<void> printSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds)
{
    // Finished in exactly one place: on a failed read or when the preview closes.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Only the rows are read on the library's thread; the pages are painted here, where the
    // preview asks for them.
    const auto rows = state.pdfServiceProvider.run(
        [songIds](PdfService &pdf) { return pdf.rowsToPrint(songIds); });
    // A read that failed shows its message and completes the future without opening any preview.
    whenFinished(rows, context, [context, promise](const QFuture<QList<SongRow>> &read) {
        QList<SongRow> found;
        try {
            found = read.result();
        } catch (...) {
            const QString error = errorText(std::current_exception());
            qCWarning(logs::uiActions) << "reading the songs to print failed:" << error;
            TransientMessage::showMessage(context, u"Print failed: "_s + error);
            promise->finish();
            return;
        }
        // Parented to the top-level window, deleted on close and sized to 90% of it.
        auto *preview = new SongsPrintPreview(std::move(found), context->window());
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowModality(Qt::WindowModal);
        preview->resize(context->window()->size() * 0.9);
        QObject::connect(preview, &QDialog::finished, preview, [promise] { promise->finish(); });
        preview->open();
    });
    return promise->future();
}

} // namespace mirl
