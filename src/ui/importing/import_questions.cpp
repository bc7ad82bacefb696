/*
 * Builds the texts and the question shown before an import runs. countReplacing estimates how many
 * library songs the files would overwrite by passing each file through replacedSong, which reads
 * and converts the file and then looks its song up by x_guid, else by title and artist.
 * confirmOpenedTitle and confirmOpenedMessage turn the file list and that count into the
 * confirmation wording. askImportAsPlaylists either takes a queued answer from ModalAnswers or
 * builds a two-button panel inside a ModalOverlay, and resolves with true, false, or none when the
 * overlay ends without a valid answer.
 */
#include "ui/importing/import_questions.h"

#include "data/songs_repository.h"
#include "domain/chordpro_parser.h"
#include "exchange/folder_scan.h"
#include "exchange/import_file_types.h"
#include "exchange/import_sheet.h"
#include "exchange/import_source.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// How many file names the message spells out before summing up the rest: 8 files give 5 names and
// "…and 3 more".
constexpr int namesListed = 5;

// The song of the library an import of `file` would replace, or none: the file is read and
// converted as the import reads it, so a file the import skips (empty, too large, an archive or
// an unsupported type) replaces nothing. Throws when the file cannot be read.
std::optional<std::int64_t> replacedSong(SongsRepository &songs, const QString &file,
                                         const QSet<std::int64_t> &alreadyCounted)
{
    // Archives are judged by their extension alone, so they are never opened here.
    if (fileExtension(QFileInfo(file).fileName()) == u".zip"_s)
        return std::nullopt;
    const PreparedSheet sheet = prepareSheet(FileImportSource(file));
    if (!sheet.chordpro)
        return std::nullopt;
    const Song song = ChordProParser::parse(*sheet.chordpro);
    std::optional<SongRow> existing;
    // A non-empty x_guid decides alone. Without one, the match is by title ("Untitled" when there
    // is none) and artist, and sameSheet is given the ids already counted. getByGuid is not given
    // them, so two files with the same x_guid return one id twice, and the set in countReplacing
    // keeps it once.
    if (const auto guid = song.metadataValue(u"x_guid"); guid && !guid->isEmpty())
        existing = songs.getByGuid(*guid);
    else
        existing
            = songs.sameSheet(song.title().value_or(u"Untitled"_s), song.artist(), alreadyCounted);
    if (!existing)
        return std::nullopt;
    return existing->id;
}

} // namespace

QString confirmOpenedTitle(qsizetype fileCount)
{
    if (fileCount == 1)
        return u"Import this file?"_s;
    return u"Import %1 files?"_s.arg(fileCount);
}

QString confirmOpenedMessage(const QStringList &files, int replacingCount)
{
    QStringList lines;
    for (const QString &file : files.mid(0, namesListed))
        lines.append(QFileInfo(file).fileName());
    if (files.size() > namesListed)
        lines.append(u"…and %1 more"_s.arg(files.size() - namesListed));
    QString message = lines.join(u'\n');
    // A count of zero or less adds no replacement sentence.
    if (replacingCount == 1)
        message += u"\n\nIt replaces a song you already have."_s;
    else if (replacingCount > 1)
        message += u"\n\nThey replace %1 songs you already have."_s.arg(replacingCount);
    return message;
}

int countReplacing(SongsRepository &songs, const QStringList &files)
{
    // Each song once: the import never lets two sheets land on the same song by title.
    QSet<std::int64_t> replaced;
    for (const QString &file : files) {
        // A throw for one file is caught inside the loop, so the files after it are still judged.
        try {
            if (const auto id = replacedSong(songs, file, replaced))
                replaced.insert(*id);
        } catch (const std::exception &) {
            // An estimate: a file that cannot be judged is not counted.
        }
    }
    // The set holds distinct song ids: three files, two of them matching the same song, give 2.
    return static_cast<int>(replaced.size());
}

QFuture<std::optional<bool>> askImportAsPlaylists(QWidget *context, const FolderScan &scan)
{
    // A queued answer stands in for the dialog, and no widget is built. An invalid QVariant
    // becomes none; anything else becomes its bool.
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::importAsPlaylists)) {
        return answeredAtOnce(answer->isValid() ? std::optional(answer->toBool())
                                                : std::optional<bool>());
    }
    const bool subfolders = scan.hasSubfolders();
    auto *panel = new QWidget();
    QVBoxLayout *layout = dialogColumn(panel, u"folderQuestionPanel"_s);
    addDialogTitle(layout, subfolders ? u"Folders → playlists?"_s : u"Import as a playlist?"_s,
                   panel);

    const QString text = subfolders
        ? u"Subfolders contain songs. Create one playlist per subfolder, with that subfolder's "
          u"songs as members? Re-running this on the same folder later replaces each playlist's "
          u"contents."_s
        : u"Create the playlist \""_s + scan.rootPlaylistName()
            + u"\" from this folder's songs? Importing the same folder again later replaces "
              u"its contents."_s;
    auto *message = new QLabel(text, panel);
    message->setObjectName(u"dialogMessage"_s);
    message->setFont(textFont(14));
    message->setWordWrap(true);
    message->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    layout->addWidget(message);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *songsOnly = dialogButton(u"Songs only"_s, u"songsOnlyButton"_s, roles::textButton, panel);
    auto *asPlaylists = dialogButton(subfolders ? u"As playlists"_s : u"As playlist"_s,
                                     u"asPlaylistsButton"_s, roles::filledButton, panel);
    for (QPushButton *button : { songsOnly, asPlaylists }) {
        button->setAutoDefault(true);
        actions->addWidget(button);
    }
    // Both buttons are auto-default, but "As playlist(s)" is the default and takes the initial
    // focus.
    asPlaylists->setDefault(true);
    layout->addLayout(actions);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"folderQuestionDialog"_s);
    overlay->setInitialFocus(asPlaylists);
    QObject::connect(songsOnly, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(false); });
    QObject::connect(asPlaylists, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(true); });
    // An overlay that ends without a valid result, for example when it is dismissed, gives none
    // rather than false.
    return overlay->openForAnswer<std::optional<bool>>([](const QVariant &result) {
        return result.isValid() ? std::optional(result.toBool()) : std::optional<bool>();
    });
}

} // namespace mirl
