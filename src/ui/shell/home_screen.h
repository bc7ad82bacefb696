#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QStackedWidget;

namespace mirl {

class ActiveTab;
class BottomTabsBar;
class DropOverlay;
class ImportChain;
class IncomingFiles;
class Navigator;

// The home shell: the Library and Playlists tabs kept alive side by side (each a route stack
// wrapped in an ActiveTab), the bottom tab bar, and the window-wide drop target. Every file
// that reaches the application (dropped, named on the command line, handed over by a later
// start) becomes a batch of the import chain.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    enum Tab { libraryTab = 0, playlistsTab = 1 };

    // Takes ownership of the two tab screens.
    HomeScreen(IncomingFiles &incoming, QWidget *libraryScreen, QWidget *playlistsScreen,
               QWidget *parent = nullptr);
    ~HomeScreen() override;

    int selectedTab() const { return m_selected; }
    void selectTab(int index);

    ActiveTab *activeTab(int index) const;
    Navigator *navigator(int index) const;
    BottomTabsBar *tabsBar() const { return m_tabsBar; }
    ImportChain &importChain() const { return *m_chain; }
    bool isDragging() const { return m_dragging; }

    // Hands a batch to the import chain (`fromOutside`: the user confirms first).
    void importIncoming(const QStringList &paths, bool fromOutside = true);

    // The back request (the Back key, Alt+Left, the mouse's back button): the visible tab's top
    // screen may use it (BackHandler), else it is closed; a tab's first screen stays.
    void requestBack();

    // The screen that shows alone (FullViewRequest), with the tab bar hidden; null when none.
    QWidget *fullViewScreen() const { return m_fullViewScreen; }

signals:
    void selectedTabChanged(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setDragging(bool dragging);
    void setFullView(QWidget *screen, bool on);
    void showBars();
    bool takeOverFileDrag(QWidget *target, QEvent *event);

    IncomingFiles &m_incoming;
    QStackedWidget *m_pages;
    QList<ActiveTab *> m_tabs;
    BottomTabsBar *m_tabsBar;
    DropOverlay *m_overlay;
    ImportChain *m_chain;
    int m_selected = libraryTab;
    bool m_dragging = false;
    // A control inside the window that files are being dragged over (see takeOverFileDrag).
    QPointer<QWidget> m_fileDragTarget;
    bool m_pendingTaken = false;
    QPointer<QWidget> m_fullViewScreen;
};

} // namespace mirl
