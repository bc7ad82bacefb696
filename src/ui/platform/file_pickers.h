#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

class QWidget;

namespace mirl {

// One named group of file types for the pickers: "Chord sheets" with {"chordpro", "cho"} (the
// extensions without their dot).
struct FileTypeGroup
{
    QString label;
    QStringList extensions;
};

// The file and folder pickers, window-modal over the window of `context`. Each answers once,
// with what was chosen or empty when cancelled. A test queues the answer in ModalAnswers (a
// QStringList for `pickFiles`, a QString for the others) and no dialog shows.
QFuture<QStringList> pickFiles(QWidget *context, const QString &title, const FileTypeGroup &types);
QFuture<QString> pickFile(QWidget *context, const QString &title, const FileTypeGroup &types);
QFuture<QString> pickFolder(QWidget *context, const QString &title);
// A save dialog for a group without extensions filters nothing.
QFuture<QString> pickSaveFile(QWidget *context, const QString &title, const QString &suggestedName,
                              const FileTypeGroup &types);

} // namespace mirl
