#include "ui/reading/auto_fit_song_view.h"

#include "ui/reading/song_layout.h"
#include "ui/reading/song_view.h"

#include <QResizeEvent>

#include <algorithm>

namespace mirl {

AutoFitSongView::AutoFitSongView(QWidget *parent) : QWidget(parent), m_view(new SongView(this))
{
    m_view->setObjectName(QStringLiteral("fittedSongView"));
    m_view->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AutoFitSongView::setSong(const Song &song)
{
    m_song = song;
    m_view->setSong(song);
    updateGeometry();
}

void AutoFitSongView::setPreferFlats(bool preferFlats)
{
    m_preferFlats = preferFlats;
    m_view->setPreferFlats(preferFlats);
    updateGeometry();
}

void AutoFitSongView::setAvailableHeight(qreal height)
{
    m_availableHeight = height;
}

void AutoFitSongView::setFitKey(const FitKey &key)
{
    m_key = key;
}

void AutoFitSongView::fitTo(int width)
{
    if (width == m_lastWidth && m_availableHeight == m_lastHeight && m_lastKey == m_key)
        return;
    m_lastWidth = width;
    m_lastHeight = m_availableHeight;
    m_lastKey = m_key;

    const Song song = m_song;
    const bool flats = m_preferFlats;
    const std::optional<FitResult> result
        = m_fit.run(width, m_availableHeight, [&](qreal fontSize, int columns) {
              const SongLayout probe = SongLayout::compute(
                  song, SongLayoutOptions { fontSize, flats, columns, qreal(width) });
              return FitProbe { probe.height(), probe.naturalLineWidths() };
          });
    if (!result)
        return;
    showChosen();
    emit fitted(m_fit.chosen().columns, m_fit.chosen().fontSize);
}

void AutoFitSongView::showChosen()
{
    const FitResult chosen = m_fit.chosen();
    m_view->setFontSize(chosen.fontSize);
    m_view->setColumns(std::clamp(chosen.columns, 1, m_fit.maxColumns()));
    m_view->setVisible(m_fit.shown());
    m_view->setGeometry(rect());
    updateGeometry();
    update();
}

int AutoFitSongView::heightForWidth(int width) const
{
    return m_fit.shown() ? m_view->heightForWidth(width) : 0;
}

QSize AutoFitSongView::sizeHint() const
{
    return m_fit.shown() ? m_view->sizeHint() : QSize(0, 0);
}

void AutoFitSongView::resizeEvent(QResizeEvent *event)
{
    fitTo(event->size().width());
    m_view->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace mirl
