#include "ui/editor/editor_preview.h"

#include "ui/reading/song_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/text_roles.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

EditorPreview::EditorPreview(QWidget *parent)
    : QStackedWidget(parent),
      m_hint(new QLabel(this)),
      m_scroll(new QScrollArea(this)),
      m_box(new QWidget()),
      m_title(new QLabel(m_box)),
      m_artist(new QLabel(m_box)),
      m_songView(new SongView(m_box))
{
    setObjectName(u"editorPreview"_s);
    m_hint->setObjectName(u"previewHint"_s);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setFont(textFont(14));
    m_hint->setContentsMargins(24, 24, 24, 24);
    setInk(m_hint, Ink::muted);

    m_box->setObjectName(u"previewBox"_s);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(16, 14, 16, 16);
    boxLayout->setSpacing(2);
    m_title->setObjectName(u"previewTitle"_s);
    m_title->setFont(textFont(22, 700));
    m_title->setWordWrap(true);
    m_artist->setObjectName(u"previewArtist"_s);
    m_artist->setFont(textFont(13));
    m_artist->setWordWrap(true);
    setInk(m_artist, Ink::inkSoft);
    m_songView->setObjectName(u"previewSongView"_s);
    m_songView->setPreferFlats(false);
    m_songView->setColumns(1);
    boxLayout->addWidget(m_title);
    boxLayout->addWidget(m_artist);
    boxLayout->addSpacing(10);
    boxLayout->addWidget(m_songView);
    boxLayout->addStretch(1);

    m_scroll->setObjectName(u"previewScroll"_s);
    m_scroll->setProperty(roles::property, QString::fromLatin1(roles::songBox));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_box);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_box->setAutoFillBackground(false);

    insertWidget(hintPage, m_hint);
    insertWidget(songPage, m_scroll);
    setCurrentIndex(hintPage);
}

QString EditorPreview::hintText() const
{
    return m_hint->text();
}

void EditorPreview::showSong(const std::optional<Song> &song, EditorFormat format)
{
    m_hint->setText(format == EditorFormat::chordpro
                        ? u"Type some chords and lyrics to see a preview."_s
                        : u"Paste a chord-over-lyric sheet to see a preview."_s);
    if (!song || !editor_texts::hasContent(*song)) {
        setCurrentIndex(hintPage);
        return;
    }
    const QString title = song->title().value_or(QString()).trimmed();
    const QString artist = song->artist().value_or(QString()).trimmed();
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_artist->setText(artist);
    m_artist->setVisible(!artist.isEmpty());
    m_songView->setSong(*song);
    setCurrentIndex(songPage);
}

} // namespace mirl
