/*
 * Wraps QFileDialog in pickers that return a QFuture. Each picker first asks ModalAnswers for a
 * queued answer to its question and, if there is one, returns it at once without building a
 * dialog. Otherwise makeDialog builds a window-modal dialog, the picker sets its mode and filter,
 * and run() opens it. run() connects `finished` to a shared QPromise, which receives one result:
 * the picked value, or an empty value on cancel.
 */
#include "ui/platform/file_pickers.h"

#include "ui/dialogs/modal_answers.h"

#include <QFileDialog>
#include <QPromise>
#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

QString nameFilter(const FileTypeGroup &types)
{
    QStringList patterns;
    for (const QString &extension : types.extensions)
        patterns.append(u"*."_s + extension);
    // The label "Chord sheets" with {"chordpro", "cho"} becomes "Chord sheets (*.chordpro *.cho)".
    return types.label + u" ("_s + patterns.join(u' ') + u')';
}

// Opens `dialog` window-modal and answers with `pick(selected files)` or an empty value.
template<typename T, typename Pick> QFuture<T> run(QFileDialog *dialog, Pick pick)
{
    // The promise is held by a shared pointer because the connected lambda outlives this call and
    // must keep the promise alive until the dialog finishes.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // The dialog deletes itself after closing, and since it is also the connection's context, the
    // connection goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [promise, dialog, pick](int result) {
        // On rejection the future holds T{}, which is an empty string or an empty list.
        promise->addResult(result == QDialog::Accepted ? pick(dialog->selectedFiles()) : T {});
        promise->finish();
    });
    // open() returns immediately, so the future is handed back before the user has chosen
    // anything.
    dialog->open();
    return promise->future();
}

QFileDialog *makeDialog(QWidget *context, const QString &title)
{
    // The dialog is parented to the top-level window of `context`, so window modality blocks that
    // window.
    auto *dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setObjectName(u"fileDialog"_s);
    dialog->setWindowModality(Qt::WindowModal);
    // Each dialog starts in the user's home directory.
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    return dialog;
}

QString first(const QStringList &files)
{
    // value(0) yields an empty QString when nothing was selected.
    return files.value(0);
}

} // namespace

QFuture<QStringList> pickFiles(QWidget *context, const QString &title, const FileTypeGroup &types)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::openFiles))
        return answeredAtOnce(answer->toStringList());
    QFileDialog *dialog = makeDialog(context, title);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(nameFilter(types));
    return run<QStringList>(dialog, [](const QStringList &files) { return files; });
}

QFuture<QString> pickFile(QWidget *context, const QString &title, const FileTypeGroup &types)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::openFile))
        return answeredAtOnce(answer->toString());
    QFileDialog *dialog = makeDialog(context, title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(types));
    return run<QString>(dialog, first);
}

QFuture<QString> pickFolder(QWidget *context, const QString &title)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::folder))
        return answeredAtOnce(answer->toString());
    QFileDialog *dialog = makeDialog(context, title);
    dialog->setFileMode(QFileDialog::Directory);
    // Only directories are listed.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return run<QString>(dialog, first);
}

QFuture<QString> pickSaveFile(QWidget *context, const QString &title, const QString &suggestedName,
                              const FileTypeGroup &types)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::saveFile))
        return answeredAtOnce(answer->toString());
    QFileDialog *dialog = makeDialog(context, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!types.extensions.isEmpty()) {
        dialog->setNameFilter(nameFilter(types));
        // A name typed without a suffix gets the first extension, so "setlist" with {"chordpro",
        // "cho"} is saved as "setlist.chordpro".
        dialog->setDefaultSuffix(types.extensions.first());
    }
    // Pre-fills the file-name field with the suggested name.
    dialog->selectFile(suggestedName);
    return run<QString>(dialog, first);
}

} // namespace mirl
