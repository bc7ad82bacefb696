#pragma once

#include "domain/song.h"
#include "ui/editor/editor_texts.h"

#include <QStackedWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace mirl {

class SongView;

// The editor's preview: the song as it will read (title, artist and the song view at its
// default size, sharps, one column) in a scrolling rounded box, or a hint while the text has
// no chords or words yet.
class EditorPreview : public QStackedWidget
{
    Q_OBJECT

public:
    explicit EditorPreview(QWidget *parent = nullptr);

    // Shows `song` when it has content, else the hint of `format`.
    void showSong(const std::optional<Song> &song, EditorFormat format);
    bool showsSong() const { return currentIndex() == songPage; }
    SongView *songView() const { return m_songView; }
    QString hintText() const;

private:
    static constexpr int hintPage = 0;
    static constexpr int songPage = 1;

    QLabel *m_hint;
    QScrollArea *m_scroll;
    QWidget *m_box;
    QLabel *m_title;
    QLabel *m_artist;
    SongView *m_songView;
};

} // namespace mirl
