#pragma once

#include "domain/song.h"
#include "ui/reading/auto_fit.h"

#include <QWidget>

#include <cstdint>
#include <limits>

namespace mirl {

class SongView;

// What a fit is for: a change of any of them starts a new fit; a change of the song's text
// alone does not.
struct FitKey
{
    std::int64_t songId = 0;
    int semitones = 0;
    bool preferFlats = false;
    friend bool operator==(const FitKey &, const FitKey &) = default;
};

// Shows a song at the font size and column count that best fill the available height, found
// by laying it out (AutoFit). A fit runs whenever the width, the available height or the fit
// key changes, before the view is drawn at that width: the song never shows at a passing size.
// Until a fit has resolved nothing is drawn and the view takes no height.
class AutoFitSongView : public QWidget
{
    Q_OBJECT

public:
    explicit AutoFitSongView(QWidget *parent = nullptr);

    void setSong(const Song &song);
    void setPreferFlats(bool preferFlats);
    void setAvailableHeight(qreal height);
    void setFitKey(const FitKey &key);

    // Fits for `width` when it, the available height or the key changed since the last fit.
    void fitTo(int width);

    FitResult chosen() const { return m_fit.chosen(); }
    bool isShown() const { return m_fit.shown(); }
    const AutoFit &fit() const { return m_fit; }
    SongView *songView() const { return m_view; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The result of every fit: the columns and font size now shown.
    void fitted(int columns, qreal fontSize);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showChosen();

    SongView *m_view;
    Song m_song;
    bool m_preferFlats = false;
    qreal m_availableHeight = std::numeric_limits<qreal>::infinity();
    FitKey m_key;
    AutoFit m_fit;
    // What the last fit was started for; none before the first.
    int m_lastWidth = -1;
    qreal m_lastHeight = -1;
    std::optional<FitKey> m_lastKey;
};

} // namespace mirl
