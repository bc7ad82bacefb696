/*
 * Opens a print preview for songs or a set list, lets the user pick chord diagrams, and saves the
 * same pages as a PDF. printSongs and printSetList load the rows through a provider, then
 * openPreview shows a SongsPrintPreview. Each returns a promise that finishes when the preview
 * closes or the load fails. The preview paints through paintSongs whenever Qt asks for pages.
 * saveAsPdf picks a path, and writePdf renders the same rows with the preview printer's resolution
 * and page layout into bytes, then writes them atomically.
 */
#include "ui/actions/print_songs.h"

#include "exchange/export_files.h"
#include "exchange/pdf_document.h"
#include "exchange/pdf_service.h"
#include "exchange/safe_name.h"
#include "state/app_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/platform/file_pickers.h"
#include "ui/widgets/transient_message.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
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
QByteArray pdfLike(const QPrinter &printer, const QList<SongRow> &rows,
                   const std::optional<SetListCover> &cover, std::optional<Instrument> diagrams)
{
    // The PDF is written into memory first, so the file on disk is only written once the whole
    // document exists.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this inner block so it is destroyed, and finished with the buffer,
        // before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(u"Mirl Chords"_s);
        writer.setTitle(printer.docName());
        paintSongs(writer, rows, cover, diagrams);
    }
    return bytes;
}

} // namespace

SongsPrintPreview::SongsPrintPreview(QList<SongRow> rows, QWidget *parent,
                                     std::optional<SetListCover> cover)
    : QPrintPreviewDialog(parent), m_rows(std::move(rows)), m_cover(std::move(cover))
{
    setObjectName(u"printPreview"_s);
    setWindowTitle(u"Print preview"_s);
    printer()->setDocName(documentName());
    // The resolution is set before the page layout and before any page is painted, so the first
    // preview already measures text at 720 dpi.
    printer()->setResolution(printResolution);
    printer()->setPageLayout(songsPageLayout(m_rows));
    // Qt emits paintRequested whenever the preview needs its pages again, such as after
    // updatePreview or a change of page setup.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &SongsPrintPreview::paintPages);

    auto *save = new QAction(u"Save as PDF…"_s, this);
    save->setObjectName(u"saveAsPdfAction"_s);
    save->setToolTip(u"Save as PDF…"_s);
    connect(save, &QAction::triggered, this, &SongsPrintPreview::saveAsPdf);
    m_diagramsChoice = new QComboBox(this);
    m_diagramsChoice->setObjectName(u"printDiagramsChoice"_s);
    m_diagramsChoice->setToolTip(u"Chord diagrams"_s);
    m_diagramsChoice->setAccessibleName(u"Chord diagrams"_s);
    m_diagramsChoice->addItem(u"No chord diagrams"_s);
    m_diagramsChoice->addItem(u"Guitar diagrams"_s, int(Instrument::guitar));
    m_diagramsChoice->addItem(u"Ukulele diagrams"_s, int(Instrument::ukulele));
    m_diagramsChoice->addItem(u"Piano diagrams"_s, int(Instrument::piano));
    // activated fires only on a user choice, so setDiagrams changing the current index below does
    // not call back into itself.
    connect(m_diagramsChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = m_diagramsChoice->itemData(index);
        // The first item has no data, so an invalid QVariant means no diagrams.
        setDiagrams(chosen.isValid() ? std::optional(Instrument(chosen.toInt())) : std::nullopt);
    });
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addWidget(m_diagramsChoice);
        toolBar->addSeparator();
        toolBar->addAction(save);
        // The text, not an icon: there is no standard icon for it.
        if (QWidget *button = toolBar->widgetForAction(save))
            button->setObjectName(u"saveAsPdfButton"_s);
    }
    // The action is also added to the dialog itself, so it belongs to the dialog even when no tool
    // bar is found.
    addAction(save);
}

QPrintPreviewWidget *SongsPrintPreview::previewWidget() const
{
    return findChild<QPrintPreviewWidget *>();
}

QString SongsPrintPreview::documentName() const
{
    if (m_cover)
        return m_cover->name;
    // With a cover the name is the set list's; otherwise one row gives its title and two or more
    // give "Songs".
    return m_rows.size() == 1 ? m_rows.first().title : u"Songs"_s;
}

QString SongsPrintPreview::suggestedFileName() const
{
    return safeName(documentName()) + u".pdf"_s;
}

void SongsPrintPreview::setDiagrams(std::optional<Instrument> diagrams)
{
    m_diagrams = diagrams;
    // Piano gives index 3. If the instrument is not offered, findData returns -1, and max turns
    // that into 0, "No chord diagrams".
    const int index = diagrams ? m_diagramsChoice->findData(int(*diagrams)) : 0;
    m_diagramsChoice->setCurrentIndex(std::max(index, 0));
    if (QPrintPreviewWidget *preview = previewWidget())
        preview->updatePreview();
}

void SongsPrintPreview::paintPages(QPrinter *printer)
{
    try {
        // Painting runs inside Qt's paint request, so an exception is reported here rather than
        // allowed to escape into Qt.
        paintSongs(*printer, m_rows, m_cover, m_diagrams);
    } catch (const std::exception &error) {
        reportFailure(this, u"Print"_s, errorText(error));
    }
}

void SongsPrintPreview::saveAsPdf()
{
    onFinished(pickSaveFile(this, u"Save as PDF"_s, suggestedFileName(),
                            FileTypeGroup { u"PDF document"_s, { u"pdf"_s } }),
               this, [this](const QString &path) {
                   // An empty path means the save dialog was cancelled.
                   if (!path.isEmpty())
                       writePdf(path);
               });
}

void SongsPrintPreview::writePdf(const QString &path)
{
    std::optional<QString> error;
    try {
        // The PDF takes its resolution and layout from the preview's printer, so line wraps and
        // page breaks match what the user saw.
        error = writeFileAtomically(path, pdfLike(*printer(), m_rows, m_cover, m_diagrams));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error) {
        reportFailure(this, u"Save"_s, *error);
        return;
    }
    TransientMessage::showMessage(this, u"Saved "_s + QDir::toNativeSeparators(path));
    emit pdfSaved(path);
}

namespace {

void openPreview(QWidget *context, const QList<SongRow> &rows,
                 const std::shared_ptr<QPromise<void>> &promise,
                 const std::optional<SetListCover> &cover = std::nullopt)
{
    // The parent is the top-level window, so the dialog is modal over that whole window and
    // deletes itself on close.
    auto *preview = new SongsPrintPreview(rows, context->window(), cover);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::WindowModal);
    preview->resize(context->window()->size() * 0.9);
    // Each way the dialog closes ends in finished, which is what completes the caller's future.
    QObject::connect(preview, &QDialog::finished, preview, [promise] { promise->finish(); });
    preview->open();
}

} // namespace

QFuture<void> printSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Only the rows are read on the library's thread; the pages are painted here, where the
    // preview asks for them.
    const auto rows = state.pdfServiceProvider.run(
        [songIds](PdfService &pdf) { return pdf.rowsToPrint(songIds); });
    onFinished(
        rows, context,
        [context, promise](const QList<SongRow> &found) { openPreview(context, found, promise); },
        [context, promise](const QString &error) {
            reportFailure(context, u"Print"_s, error);
            // On a failed load no preview opens, so the promise is finished here, or the future
            // would never complete.
            promise->finish();
        });
    return promise->future();
}

QFuture<void> printSetList(QWidget *context, AppState &state, std::int64_t playlistId)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const auto print
        = state.playlistsRepositoryProvider.run([playlistId](PlaylistsRepository &playlists) {
              return setListToPrint(playlists, playlistId);
          });
    onFinished(
        print, context,
        [context, promise](const std::optional<SetListPrint> &found) {
            // An empty result means the playlist was gone by the time the rows were read.
            if (!found) {
                reportFailure(context, u"Print"_s, u"the playlist no longer exists"_s);
                promise->finish();
                return;
            }
            openPreview(context, found->rows, promise, found->cover);
        },
        [context, promise](const QString &error) {
            reportFailure(context, u"Print"_s, error);
            promise->finish();
        });
    return promise->future();
}

} // namespace mirl
