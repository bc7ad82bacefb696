#pragma once

#include "data/records.h"
#include "domain/chord_shapes.h"
#include "exchange/pdf_document.h"

#include <QFuture>
#include <QList>
#include <QPrintPreviewDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QWidget;

namespace mirl {

class AppState;

// Prints `songIds` in that order: the print preview of the songs' pages, from which the user
// prints them or saves them as a PDF. Songs deleted meanwhile are left out (with none left the
// one page says "No songs to print"). Reports its own failures through the transient message.
// Completes when the preview closes.
QFuture<void> printSongs(QWidget *context, AppState &state, const QList<std::int64_t> &songIds);

// Prints a set list: a page listing the set, then its songs in the keys and with the capos the
// set list plays them in. Completes when the preview closes.
QFuture<void> printSetList(QWidget *context, AppState &state, std::int64_t playlistId);

// The print preview of some songs. Its pages, the printed pages and the saved PDF come from the
// one page flow of the print-out (paintSongs), so all three are the same. "Save as PDF…" in its
// tool bar writes the document through the save dialog.
class SongsPrintPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    explicit SongsPrintPreview(QList<SongRow> rows, QWidget *parent = nullptr,
                               std::optional<SetListCover> cover = std::nullopt);

    const QList<SongRow> &rows() const noexcept { return m_rows; }
    QPrintPreviewWidget *previewWidget() const;
    // "<title>.pdf" for one song, "Songs.pdf" for several, "<set list>.pdf" for a set list.
    QString suggestedFileName() const;

    void saveAsPdf();

    // The chord diagrams printed under each title: none, or those of one instrument. Chosen in
    // the tool bar ("Chord diagrams"); the pages follow at once.
    std::optional<Instrument> diagrams() const { return m_diagrams; }
    void setDiagrams(std::optional<Instrument> diagrams);

signals:
    void pdfSaved(const QString &path);

private:
    QString documentName() const;
    void paintPages(QPrinter *printer);
    void writePdf(const QString &path);

    QList<SongRow> m_rows;
    std::optional<SetListCover> m_cover;
    std::optional<Instrument> m_diagrams;
    QComboBox *m_diagramsChoice = nullptr;
};

} // namespace mirl
