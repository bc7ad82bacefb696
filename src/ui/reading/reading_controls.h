#pragma once

#include <QMenu>
#include <QObject>

#include "ui/reading/reading_sheet.h"
#include <QPointer>

class QFrame;
class QWidget;

namespace mirl {

class AutoScrollButton;
class ControlButton;
class IconButton;
class PaintedText;
class ReadingSheet;
class ReadingStrip;
class SongDetailScreen;

// The controls of the song screen: the app bar with the title block and key line, the reading
// strip (under or inside the app bar by width), the reading sheet, the play button with its
// pace meter, the full-screen exit pill and the overflow menu. They hold no reading state:
// `sync` shows the screen's values, and every control calls one of the screen's operations.
class ReadingControls : public QObject
{
    Q_OBJECT

public:
    explicit ReadingControls(SongDetailScreen &screen);

    QWidget *appBar() const { return m_appBar; }
    QWidget *strip() const;
    ReadingStrip *standaloneStrip() const { return m_strip; }
    ReadingStrip *inlineStrip() const { return m_inlineStrip; }
    AutoScrollButton *playButton() const { return m_play; }
    QWidget *exitPill() const { return m_exitPill; }
    // The open overflow menu or reading sheet, if any.
    QMenu *overflowMenu() const { return m_menu; }
    ReadingSheet *readingSheet() const { return m_sheet; }

    void sync();
    void openOverflowMenu();
    void addChordNotationMenu(QMenu *menu);
    void openReadingSheet();

private:
    void onReadingControlsButton();

    SongDetailScreen &m_screen;
    QFrame *m_appBar;
    PaintedText *m_title;
    PaintedText *m_subtitle;
    ReadingStrip *m_inlineStrip;
    ReadingStrip *m_strip;
    QWidget *m_stripHolder;
    IconButton *m_back;
    IconButton *m_previous;
    IconButton *m_next;
    IconButton *m_tune;
    IconButton *m_fit;
    IconButton *m_diagrams;
    IconButton *m_star;
    IconButton *m_more;
    AutoScrollButton *m_play;
    QWidget *m_exitPill;
    QPointer<QMenu> m_menu;
    QPointer<ReadingSheet> m_sheet;
};

} // namespace mirl
