#pragma once

#include "data/records.h"
#include "domain/chord_shapes.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <optional>

#include <optional>

class QPagedPaintDevice;

namespace mirl {

// The pages of the print-out of these songs: A4, one song after another in the order given,
// each starting on a new page, chords set above the lyrics in the embedded Noto Sans. With no
// rows it is one page saying "No songs to print".
//
// One page flow draws every form of the print-out: the PDF document, the print preview and the
// printed pages are painted by paintSongs, so they hold the same pages.

// The first page of a set list's print-out: the set at a glance, one line per song with its
// number, title, the key as the band plays it, the capo and the note.
struct SetListCover
{
    struct Line
    {
        QString title;
        QString key; // "G", "G → A", or empty when the song names no key
        int capo = 0;
        QString note;

        friend bool operator==(const Line &, const Line &) = default;
    };

    QString name;
    QList<Line> lines;

    friend bool operator==(const SetListCover &, const SetListCover &) = default;
};

// The page layout the print-out uses for `rows` (the empty page has wider margins).
QPageLayout songsPageLayout(const QList<SongRow> &rows);

// Gives `device` (a PDF writer or a printer that has not started painting) the print-out's
// page layout and paints every page onto it, after the set list's page when there is one.
// With `diagrams`, each song's chord diagrams for that instrument follow its title.
// Needs a QGuiApplication (fonts); throws std::runtime_error when the device cannot be
// painted on.
void paintSongs(QPagedPaintDevice &device, const QList<SongRow> &rows,
                const std::optional<SetListCover> &cover = std::nullopt,
                std::optional<Instrument> diagrams = std::nullopt);

// The print-out as the bytes of a PDF document (paintSongs on a PDF writer).
QByteArray buildSongsPdf(const QList<SongRow> &rows,
                         const std::optional<SetListCover> &cover = std::nullopt,
                         std::optional<Instrument> diagrams = std::nullopt);

} // namespace mirl
