/*
 * Holds the song in either the fitting view or the manual view, and sizes itself for the scroll
 * viewport. A layout insets the chosen view, asks it for its height at the inner width, grows the
 * page to at least the viewport's height, and emits the new size. While the fitting view measures
 * a song it has not shown yet, a centred busy bar appears, but only once a single-shot delay runs
 * out, so quick fits never flash it.
 */
#include "ui/reading/reading_content.h"

#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/song_view.h"

#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace mirl {

ReadingContent::ReadingContent(QWidget *parent)
    : QWidget(parent),
      m_songView(new SongView(this)),
      m_fitView(new AutoFitSongView(this)),
      m_fitProgress(new QProgressBar(this)),
      m_fitProgressDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("readingContent"));
    m_songView->setObjectName(QStringLiteral("songView"));
    m_fitView->setObjectName(QStringLiteral("autoFitSongView"));
    m_songView->hide();

    m_fitProgress->setObjectName(QStringLiteral("songFitting"));
    m_fitProgress->setRange(0, 0);
    m_fitProgress->setTextVisible(false);
    m_fitProgress->setFixedSize(160, 4);
    m_fitProgress->hide();
    m_fitProgressDelay->setSingleShot(true);
    m_fitProgressDelay->setInterval(fitProgressDelayMs);
    connect(m_fitProgressDelay, &QTimer::timeout, this, &ReadingContent::updateFitProgress);
    // A measurement that starts with nothing on the page waits for the delay. Any other change
    // re-checks at once, which hides the bar when measuring ends.
    connect(m_fitView, &AutoFitSongView::measuringChanged, this, [this](bool measuring) {
        if (measuring && !m_fitView->isShown())
            m_fitProgressDelay->start();
        else
            updateFitProgress();
    });
}

void ReadingContent::setFitProgressDelayMs(int ms)
{
    m_fitProgressDelay->setInterval(ms);
}

void ReadingContent::updateFitProgress()
{
    // Only the first fit of a song leaves the page empty; later ones keep the last sheet.
    const bool waiting = m_fitting && m_fitView->isMeasuring() && !m_fitView->isShown();
    if (!waiting)
        m_fitProgressDelay->stop();
    // The page is still waiting but the delay has not run out, so the bar stays hidden until the
    // timer fires and calls back here.
    if (waiting && m_fitProgressDelay->isActive())
        return;
    m_fitProgress->move((width() - m_fitProgress->width()) / 2, height() / 2);
    m_fitProgress->setVisible(waiting);
}

void ReadingContent::setFitting(bool fitting)
{
    m_fitting = fitting;
    m_fitView->setVisible(fitting);
    m_songView->setVisible(!fitting);
    updateFitProgress();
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
    // A fit counts as fitting up to a pixel over the height; that pixel goes into the bottom
    // inset rather than making the page scroll.
    const int available = viewport.height() - topInset - int(std::lround(bottom));
    // For example, a viewport 800 high with insets of 20 and 30 leaves 750. If a fitted height of
    // 751 lies within the tolerance, the page counts 750, so its size stays max(800, 20 + 750 +
    // 30) = 800 and nothing scrolls.
    const int pageHeight = m_fitting && height <= available + AutoFit::fitTolerance
        ? std::min(height, available)
        : height;
    const QSize size(viewport.width(),
                     std::max(viewport.height(), topInset + pageHeight + int(std::lround(bottom))));
    resize(size);
    // A zero-sized viewport still lays out but does not count as laid out.
    m_laidOut = viewport.width() > 0 && viewport.height() > 0;
    if (m_fitProgress->isVisible())
        m_fitProgress->move((size.width() - m_fitProgress->width()) / 2, size.height() / 2);
    emit laidOut(size);
}

} // namespace mirl
