#pragma once

#include <QFuture>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QLabel;

namespace mirl {

class FlowLayout;

// The "Playlist tags" dialog over the window of `context`, starting from the playlist's
// `current` tags and suggesting from `allNames` (every tag in use). "Save" answers the working
// list (with the field's text added first); "Cancel", Escape and a click outside answer none.
// A test may queue a QStringList (or an invalid QVariant) in ModalAnswers instead.
QFuture<std::optional<QStringList>> editPlaylistTags(QWidget *context, const QStringList &current,
                                                     const QStringList &allNames);

// The dialog's panel: the note, the field with its add button, the chips of the working list
// and the suggestions.
class PlaylistTagsPanel : public QWidget
{
    Q_OBJECT

public:
    PlaylistTagsPanel(const QStringList &current, const QStringList &allNames,
                      QWidget *parent = nullptr);

    const QStringList &workingTags() const { return m_working; }
    QLineEdit *field() const { return m_field; }
    // Adds the field's text (the add button, Enter), then empties and focuses the field.
    void addFromField();
    // What "Save" answers.
    QStringList tagsToSave();

signals:
    void saveRequested();
    void cancelRequested();

private:
    void addText(const QString &text);
    void refresh();

    QStringList m_working;
    QStringList m_allNames;
    QLineEdit *m_field;
    QWidget *m_chips;
    FlowLayout *m_chipsLayout;
    QLabel *m_suggestionsHeading;
    QWidget *m_suggestions;
    FlowLayout *m_suggestionsLayout;
};

} // namespace mirl
