#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;

namespace mirl {

class AutoFitSongView;
class SongView;

// The scrolled page of the song screen: the song, inset from the edges, in the manual view or
// the fitting view, and at least as tall as the viewport.
class ReadingContent : public QWidget
{
    Q_OBJECT

public:
    explicit ReadingContent(QWidget *parent = nullptr);

    SongView *songView() const { return m_songView; }
    AutoFitSongView *fitView() const { return m_fitView; }

    void setFitting(bool fitting);
    bool isFitting() const { return m_fitting; }

    // Lays the page out for a viewport of `viewport` with the given insets; fits first when
    // fitting (only when the width, height or fit key changed).
    void layoutFor(QSize viewport, qreal side, qreal top, qreal bottom);
    bool isLaidOut() const { return m_laidOut; }

    // How long the first fit of a song may take before a progress bar says it is under way
    // (none shows for the quick fit of a song of usual length).
    static constexpr int fitProgressDelayMs = 250;
    void setFitProgressDelayMs(int ms);

signals:
    // After every layout, with the page's new size.
    void laidOut(QSize size);

private:
    void updateFitProgress();

    SongView *m_songView;
    AutoFitSongView *m_fitView;
    bool m_fitting = true;
    bool m_laidOut = false;
    QProgressBar *m_fitProgress;
    QTimer *m_fitProgressDelay;
};

} // namespace mirl
