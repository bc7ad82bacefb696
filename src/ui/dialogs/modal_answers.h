#pragma once

#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mirl {

// The modal questions a test can answer in advance, with the answer each one takes.
enum class ModalQuestion {
    confirmation, // confirmAction: a bool
    name, // promptForName: a QString, or an invalid QVariant for "cancelled"
    openFiles, // pickFiles: a QStringList, empty for "cancelled"
    openFile, // pickFile: a QString, empty for "cancelled"
    folder, // pickFolder: a QString, empty for "cancelled"
    saveFile, // pickSaveFile: a QString, empty for "cancelled"
    sheet, // showBottomSheet: any value, as the sheet's result
    createChoice, // showCreateChooser: the choice as an int, or invalid for "cancelled"
    importAsPlaylists, // askImportAsPlaylists: a bool, or invalid for "cancelled"
    importSummary, // ImportSummaryDialog::show: nothing (an invalid QVariant)
    playlistTags, // editPlaylistTags: a QStringList, or invalid for "cancelled"
    playlistColour, // pickPlaylistColor: a colour name, "" for none, invalid for "cancelled"
};

// A test seam for modal questions: a test says which question comes next and what it answers;
// that question then completes at once without showing anything. The application itself never
// answers, so in normal use every question is shown.
//
// An answer of the wrong type, an answer met by another question than the one it was meant
// for, and an answer no question took are faults: the test fixtures fail on `takeFaults()`.
// A question that meets another's answer is shown, and the answer stays queued.
class ModalAnswers
{
public:
    static void answerNext(ModalQuestion question, const QVariant &answer = {});
    // The queued answer, when the next one is for `question`.
    static std::optional<QVariant> takeNext(ModalQuestion question);
    static qsizetype pending();
    // The faults since the last call, with the answers still queued, which it drops.
    static QStringList takeFaults();
    static void clear();
};

// A future that has finished with `value`: what a question answered from the queue returns.
template<typename T> QFuture<T> answeredAtOnce(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

} // namespace mirl
