#include "ui/reading/reading_content.h"

#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/song_view.h"

#include <algorithm>
#include <cmath>

namespace mirl {

ReadingContent::ReadingContent(QWidget *parent)
    : QWidget(parent), m_songView(new SongView(this)), m_fitView(new AutoFitSongView(this))
{
    setObjectName(QStringLiteral("readingContent"));
    m_songView->setObjectName(QStringLiteral("songView"));
    m_fitView->setObjectName(QStringLiteral("autoFitSongView"));
    m_songView->hide();
}

void ReadingContent::setFitting(bool fitting)
{
    m_fitting = fitting;
    m_fitView->setVisible(fitting);
    m_songView->setVisible(!fitting);
}

void ReadingContent::layoutFor(QSize viewport, qreal side, qreal top, qreal bottom)
{
    const int left = int(std::lround(side));
    const int width = std::max(0, viewport.width() - 2 * left);
    int height = 0;
    QWidget *view = m_songView;
    if (m_fitting) {
        m_fitView->fitTo(width);
        height = m_fitView->heightForWidth(width);
        view = m_fitView;
    } else {
        height = m_songView->heightForWidth(width);
    }
    const int topInset = int(std::lround(top));
    view->setGeometry(left, topInset, width, height);
    const QSize size(viewport.width(),
                     std::max(viewport.height(), topInset + height + int(std::lround(bottom))));
    resize(size);
    m_laidOut = viewport.width() > 0 && viewport.height() > 0;
    emit laidOut(size);
}

} // namespace mirl
