#pragma once

#include "data/entry_stage.h"

#include <QFuture>
#include <QMetaType>
#include <QWidget>

#include <optional>

class QComboBox;
class QPlainTextEdit;

namespace mirl {

// The "Key, capo and note" dialog of one song of a set list, over the window of `context`:
// the set list's own transposition and capo (or the song's own) and its note. "Save" answers
// the values chosen; "Cancel", Escape and a click outside answer none.
QFuture<std::optional<EntryStage>> editEntryStage(QWidget *context, const QString &songTitle,
                                                  const std::optional<QString> &songKey,
                                                  const EntryStage &current);

class EntryStagePanel : public QWidget
{
    Q_OBJECT

public:
    EntryStagePanel(const QString &songTitle, const std::optional<QString> &songKey,
                    const EntryStage &current, QWidget *parent = nullptr);

    QComboBox *transposeBox() const { return m_transpose; }
    QComboBox *capoBox() const { return m_capo; }
    QPlainTextEdit *noteField() const { return m_note; }
    // What "Save" answers.
    EntryStage stage() const;

signals:
    void saveRequested();
    void cancelRequested();

private:
    QComboBox *m_transpose;
    QComboBox *m_capo;
    QPlainTextEdit *m_note;
};

} // namespace mirl

Q_DECLARE_METATYPE(mirl::EntryStage)
