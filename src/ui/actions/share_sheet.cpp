#include "ui/actions/share_sheet.h"

#include "data/library_backup.h"
#include "data/write_all.h"
#include "domain/log_categories.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/platform/file_pickers.h"
#include "ui/platform/url_launcher.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/widgets/transient_message.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The folders that hold `files`, each once, in the order first met.
// The space a centred dialog keeps from each side of the window.
constexpr int narrowWindowMargin = 24;

// A long path is one word to a word-wrapping label, which then grows past a narrow window; a
// zero-width space after each separator lets it break there.
QString breakableAtSeparators(QString path)
{
    path.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    return path;
}

QStringList foldersOf(const QStringList &files)
{
    QStringList folders;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// Copies `source` into `folder` under its own name, replacing a file of that name. The copy is
// written beside the target and renamed over it at the end, so a failure never leaves a
// partial file under the name. Returns the error text, empty on success.
QString copyInto(const QString &source, const QString &folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(QDir(folder).filePath(QFileInfo(source).fileName()));
    // Unbuffered: a full disk fails the write with its reason, not the commit without one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError)
            return in.errorString();
        if (!writeAll(out, chunk))
            return out.errorString();
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

// The dialog's panel: the subject, the written files, and the ways to hand them on. Messages
// go to the window of `context`, which outlives the dialog.
class ShareSheet : public QWidget
{
public:
    ShareSheet(QWidget *context, const QStringList &files, const QString &subject)
        : m_context(context), m_files(files)
    {
        setObjectName(u"shareSheet"_s);
        setProperty(roles::property, QString::fromLatin1(roles::dialog));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 20);
        layout->setSpacing(12);

        const MirlPalette palette = MirlPalette::of(context);
        auto *title = new QLabel(subject.isEmpty() ? u"Share"_s : subject, this);
        title->setObjectName(u"shareSubject"_s);
        title->setFont(textFont(18, 700));
        title->setWordWrap(true);
        layout->addWidget(title);

        const QString folder = QDir::toNativeSeparators(foldersOf(files).value(0));
        auto *count = new QLabel(plural(files.size(), u"file"_s) + u" ready in "_s
                                     + breakableAtSeparators(folder),
                                 this);
        count->setObjectName(u"shareFolder"_s);
        count->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
        count->setFont(textFont(12));
        count->setWordWrap(true);
        // The shown path may break after its separators, so it is not offered for copying
        // (the "Copy" action gives the files' paths as text).
        count->setToolTip(folder);
        layout->addWidget(count);

        auto *model = new QStandardItemModel(this);
        for (const QString &file : files) {
            const QFileInfo info(file);
            const bool archive = info.suffix().compare(u"zip"_s, Qt::CaseInsensitive) == 0;
            auto *item = new QStandardItem(
                icons::icon(archive ? u"folder_zip"_s : u"description"_s, palette.inkSoft, 20),
                info.fileName());
            item->setToolTip(QDir::toNativeSeparators(info.absoluteFilePath()));
            item->setEditable(false);
            model->appendRow(item);
        }
        auto *list = new QListView(this);
        list->setObjectName(u"sharedFiles"_s);
        list->setModel(model);
        list->setFont(textFont(14));
        list->setIconSize(QSize(20, 20));
        list->setSpacing(2);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFixedHeight(std::min<int>(static_cast<int>(files.size()), 6) * 30 + 8);
        layout->addWidget(list);

        auto *openFolder
            = dialogButton(u"Open folder"_s, u"openFolderButton"_s, roles::textButton, this);
        auto *copy = dialogButton(u"Copy"_s, u"copyButton"_s, roles::textButton, this);
        auto *saveTo = dialogButton(u"Save to…"_s, u"saveToButton"_s, roles::textButton, this);
        auto *close = dialogButton(u"Close"_s, u"closeButton"_s, roles::filledButton, this);
        close->setDefault(true);
        auto *fileActions = new QHBoxLayout();
        fileActions->setSpacing(8);
        for (QPushButton *button : { openFolder, copy, saveTo })
            fileActions->addWidget(button);
        fileActions->addStretch(1);
        // One row of actions where the window is wide enough; in a narrow one "Close" goes
        // under the others rather than squeezing their texts.
        const int oneRow = layout->contentsMargins().left() + layout->contentsMargins().right()
            + fileActions->sizeHint().width() + 8 + close->sizeHint().width();
        const bool narrow = context->window()->width() - 2 * narrowWindowMargin < oneRow;
        auto *actions = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        actions->setSpacing(8);
        actions->addLayout(fileActions, 1);
        actions->addWidget(close, 0, Qt::AlignRight);
        layout->addLayout(actions);

        connect(openFolder, &QPushButton::clicked, this, [this] { openFolders(); });
        connect(copy, &QPushButton::clicked, this, [this] { copyToClipboard(); });
        connect(saveTo, &QPushButton::clicked, this, [this] { saveToFolder(); });
        connect(close, &QPushButton::clicked, this, [this] {
            if (ModalOverlay *overlay = ModalOverlay::enclosing(this))
                overlay->finish(QVariant());
        });
        m_close = close;
    }

    QWidget *initialFocus() const { return m_close; }

    // 420 wide where the window allows; the overlay narrows it in a small window.
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(420, 0)); }

private:
    void say(const QString &text) const
    {
        if (m_context)
            TransientMessage::showMessage(m_context, text);
    }

    void openFolders() const
    {
        for (const QString &folder : foldersOf(m_files)) {
            if (!launchUrl(QUrl::fromLocalFile(folder)))
                say(u"Could not open "_s + QDir::toNativeSeparators(folder));
        }
    }

    // The files themselves, as a file manager or a mail program takes them from a paste; as
    // text their paths, one a line.
    void copyToClipboard() const
    {
        auto *mime = new QMimeData();
        QList<QUrl> urls;
        QStringList paths;
        for (const QString &file : m_files) {
            urls.append(QUrl::fromLocalFile(file));
            paths.append(QDir::toNativeSeparators(file));
        }
        mime->setUrls(urls);
        mime->setText(paths.join(u'\n'));
        QApplication::clipboard()->setMimeData(mime);
        say(u"Copied "_s + plural(m_files.size(), u"file"_s));
    }

    void saveToFolder()
    {
        onFinished(pickFolder(this, u"Save to"_s), this, [this](const QString &folder) {
            if (!folder.isEmpty())
                copyAll(folder);
        });
    }

    void copyAll(const QString &folder) const
    {
        QStringList failures;
        if (!QDir().mkpath(folder))
            failures.append(u"Cannot create "_s + QDir::toNativeSeparators(folder));
        for (qsizetype i = 0; failures.isEmpty() && i < m_files.size(); ++i) {
            const QString error = copyInto(m_files.at(i), folder);
            if (!error.isEmpty())
                failures.append(QFileInfo(m_files.at(i)).fileName() + u": "_s + error);
        }
        if (!failures.isEmpty()) {
            qCWarning(logs::uiActions) << "saving shared files failed:" << failures;
            say(u"Save failed: "_s + failures.first());
            return;
        }
        say(u"Saved "_s + plural(m_files.size(), u"file"_s) + u" to "_s
            + QDir::toNativeSeparators(folder));
    }

    QPointer<QWidget> m_context;
    QStringList m_files;
    QPushButton *m_close = nullptr;
};

} // namespace

QFuture<void> shareFiles(QWidget *context, const QStringList &files, const QString &subject)
{
    if (files.isEmpty())
        return QtFuture::makeReadyFuture();

    auto *sheet = new ShareSheet(context, files, subject);
    auto *overlay = new ModalOverlay(context, sheet, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"shareDialog"_s);
    overlay->setInitialFocus(sheet->initialFocus());
    return overlay->openUntilClosed();
}

} // namespace mirl
