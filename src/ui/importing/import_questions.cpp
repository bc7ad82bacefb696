#include "ui/importing/import_questions.h"

#include "data/songs_repository.h"
#include "domain/chordpro_parser.h"
#include "exchange/folder_scan.h"
#include "exchange/import_file_types.h"
#include "exchange/import_limits.h"
#include "exchange/import_source.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/modal_answers.h"
#include "ui/common/modal_overlay.h"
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

constexpr int namesListed = 5;

// The song an import of `file` would land on, or none. Throws when the file cannot be read.
bool replacesASong(SongsRepository &songs, const QString &file)
{
    const QFileInfo info(file);
    const QString extension = fileExtension(info.fileName());
    if (extension == u".zip"_s || info.size() > import_limits::maxFileBytes)
        return false;
    QString text;
    if (extension == QStringView(plainTextExtension)) {
        // A plain-text sheet is matched by the title its file name gives it.
        text = u"{title: "_s + baseNameWithoutExtension(info.fileName()) + u'}';
    } else {
        QFile handle(file);
        if (!handle.open(QIODevice::ReadOnly))
            return false;
        text = decodeUtf8Strict(handle.readAll());
    }
    const Song song = ChordProParser::parse(text);
    if (const auto guid = song.metadataValue(u"x_guid"); guid && !guid->isEmpty())
        return songs.getByGuid(*guid).has_value();
    return songs.sameSheet(song.title().value_or(u"Untitled"_s), song.artist()).has_value();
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
    if (replacingCount == 1)
        message += u"\n\nIt replaces a song you already have."_s;
    else if (replacingCount > 1)
        message += u"\n\nThey replace %1 songs you already have."_s.arg(replacingCount);
    return message;
}

int countReplacing(SongsRepository &songs, const QStringList &files)
{
    int count = 0;
    for (const QString &file : files) {
        try {
            if (replacesASong(songs, file))
                ++count;
        } catch (const std::exception &) {
            // An estimate: a file that cannot be judged is not counted.
        }
    }
    return count;
}

QFuture<std::optional<bool>> askImportAsPlaylists(QWidget *context, const FolderScan &scan)
{
    if (const auto answer = ModalAnswers::takeNext()) {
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
    asPlaylists->setDefault(true);
    layout->addLayout(actions);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"folderQuestionDialog"_s);
    overlay->setInitialFocus(asPlaylists);
    QObject::connect(songsOnly, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(false); });
    QObject::connect(asPlaylists, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(true); });
    return overlay->openForAnswer<std::optional<bool>>([](const QVariant &result) {
        return result.isValid() ? std::optional(result.toBool()) : std::optional<bool>();
    });
}

} // namespace mirl
