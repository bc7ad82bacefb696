/*
 * Hosts the tabbed home area and routes every incoming file into the import chain. Each of the two
 * tab screens is wrapped in a Navigator and an ActiveTab on a stacked page area above the tab bar.
 * selectTab keeps the stack, the bar and each tab's active flag in step. An application-wide event
 * filter diverts file drags aimed at any control inside this widget to its own drag handlers,
 * which show the overlay and enqueue the dropped paths. Launch files are taken once after the
 * first show.
 */
#include "ui/shell/home_screen.h"

#include "state/incoming_files.h"
#include "ui/navigation/active_tab.h"
#include "ui/navigation/full_view_request.h"
#include "ui/navigation/navigator.h"
#include "ui/shell/bottom_tabs_bar.h"
#include "ui/shell/drop_overlay.h"
#include "ui/shell/import_chain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The file-system paths of the dropped items, in order; items that are not local files or
// folders (web links, text) are left out.
QStringList droppedPaths(const QMimeData *mime)
{
    QStringList paths;
    // Null mime data or data without URLs gives an empty list, which callers read as "not a file
    // drag".
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        // Only local-file URLs count. For example, a drop of one file and one web link yields a
        // single path.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

HomeScreen::HomeScreen(IncomingFiles &incoming, QWidget *libraryScreen, QWidget *playlistsScreen,
                       QWidget *parent)
    : QWidget(parent),
      m_incoming(incoming),
      m_pages(new QStackedWidget(this)),
      m_tabsBar(new BottomTabsBar(this)),
      m_overlay(new DropOverlay(this)),
      m_chain(new ImportChain(this))
{
    setObjectName(u"homeScreen"_s);
    setAcceptDrops(true);
    m_pages->setObjectName(u"homePages"_s);

    // The list order fixes the indexes: 0 is the library and 1 is the playlists, matching the Tab
    // enum. Only the tab at m_selected starts active.
    int index = 0;
    for (QWidget *screen : { libraryScreen, playlistsScreen }) {
        auto *tab = new ActiveTab(new Navigator(screen), index == m_selected, m_pages);
        tab->setObjectName(index == libraryTab ? u"libraryActiveTab"_s : u"playlistsActiveTab"_s);
        m_pages->addWidget(tab);
        m_tabs.append(tab);
        ++index;
    }
    m_pages->setCurrentIndex(m_selected);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_tabsBar);

    connect(m_tabsBar, &BottomTabsBar::tabSelected, this, &HomeScreen::selectTab);
    // Filtering the whole application lets this widget see drag events meant for any child before
    // the child gets them.
    qApp->installEventFilter(this);
    // Files handed over while the application runs count as coming from outside, so the user
    // confirms them.
    connect(&m_incoming, &IncomingFiles::opened, this,
            [this](const QStringList &paths) { importIncoming(paths, true); });
}

HomeScreen::~HomeScreen()
{
    // The tab screens go after this part of the shell: none may call back into it.
    if (m_fullViewScreen)
        disconnect(m_fullViewScreen, &QObject::destroyed, this, &HomeScreen::showBars);
}

void HomeScreen::selectTab(int index)
{
    // Out-of-range and already-selected indexes are ignored, so selectedTabChanged fires only on a
    // real change.
    if (index < 0 || index >= m_tabs.size() || index == m_selected)
        return;
    m_selected = index;
    m_pages->setCurrentIndex(index);
    m_tabsBar->setSelectedIndex(index);
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setActive(i == index);
    emit selectedTabChanged(index);
}

ActiveTab *HomeScreen::activeTab(int index) const
{
    return m_tabs.value(index);
}

Navigator *HomeScreen::navigator(int index) const
{
    const ActiveTab *tab = activeTab(index);
    // Returns null when the index is out of range or the tab's content is not a Navigator.
    return tab ? qobject_cast<Navigator *>(tab->content()) : nullptr;
}

void HomeScreen::importIncoming(const QStringList &paths, bool fromOutside)
{
    m_chain->enqueue(paths, fromOutside);
}

void HomeScreen::requestBack()
{
    if (Navigator *current = navigator(m_selected))
        current->maybePop();
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    // A back request is handled and accepted so it goes no further up the parent chain. Anything
    // else goes to QWidget.
    if (isBackRequest(*event)) {
        requestBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeScreen::mousePressEvent(QMouseEvent *event)
{
    if (isBackRequest(*event)) {
        requestBack();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool HomeScreen::event(QEvent *event)
{
    if (event->type() == FullViewRequest::eventType()) {
        const auto *request = static_cast<FullViewRequest *>(event);
        setFullView(request->screen(), request->isOn());
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HomeScreen::setFullView(QWidget *screen, bool on)
{
    if (on) {
        // When a new screen takes over, the old screen's destroyed hookup is dropped. Otherwise
        // the old screen closing later would bring the bar back while the new one still shows
        // alone. UniqueConnection stops a repeated request from the same screen from connecting
        // twice.
        if (m_fullViewScreen && m_fullViewScreen != screen)
            disconnect(m_fullViewScreen, &QObject::destroyed, this, &HomeScreen::showBars);
        m_fullViewScreen = screen;
        // A screen closed while it shows alone gives the bar back too.
        connect(screen, &QObject::destroyed, this, &HomeScreen::showBars, Qt::UniqueConnection);
        m_tabsBar->hide();
    } else if (screen == m_fullViewScreen) {
        // An off request from a screen other than the one showing alone is ignored, and the bar
        // stays hidden.
        disconnect(screen, &QObject::destroyed, this, &HomeScreen::showBars);
        showBars();
    }
}

void HomeScreen::showBars()
{
    m_fullViewScreen = nullptr;
    m_tabsBar->show();
}

void HomeScreen::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    if (dragging) {
        m_overlay->setGeometry(rect());
        m_overlay->show();
        // The overlay is raised on each show so it lies above the pages and the tab bar.
        m_overlay->raise();
    } else {
        m_overlay->hide();
    }
}

bool HomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // Only drags over widgets strictly inside this one are taken. Drags over this widget
        // itself reach its own handlers as usual.
        if (watched != this && watched->isWidgetType()
            && isAncestorOf(static_cast<QWidget *>(watched)))
            return takeOverFileDrag(static_cast<QWidget *>(watched), event);
        return false;
    default:
        return false;
    }
}

bool HomeScreen::takeOverFileDrag(QWidget *target, QEvent *event)
{
    // Qt offers a drag to the control under the pointer when it takes drops itself: a text field
    // would take the dragged files as text. Files belong to the window-wide drop target wherever
    // they are dragged; other drags (text, a row being reordered) stay with the control.
    switch (event->type()) {
    case QEvent::DragEnter:
        if (droppedPaths(static_cast<QDragEnterEvent *>(event)->mimeData()).isEmpty())
            return false;
        // Remembers which control got the file drag's enter, so that control's later move, leave
        // and drop are taken over as well. Other controls keep their own drags. The QPointer goes
        // null if the control is destroyed.
        m_fileDragTarget = target;
        dragEnterEvent(static_cast<QDragEnterEvent *>(event));
        return true;
    case QEvent::DragMove:
        if (target != m_fileDragTarget)
            return false;
        dragMoveEvent(static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::DragLeave:
        if (target != m_fileDragTarget)
            return false;
        // Cleared before handing on, so the next enter starts a fresh takeover.
        m_fileDragTarget = nullptr;
        dragLeaveEvent(static_cast<QDragLeaveEvent *>(event));
        return true;
    case QEvent::Drop:
        if (target != m_fileDragTarget)
            return false;
        m_fileDragTarget = nullptr;
        dropEvent(static_cast<QDropEvent *>(event));
        return true;
    default:
        return false;
    }
}

void HomeScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // Anything may be dropped; only local paths are imported.
    event->acceptProposedAction();
    // The overlay shows for any drag that reaches here, not only for file drags.
    setDragging(true);
}

void HomeScreen::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void HomeScreen::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDragging(false);
    event->accept();
}

void HomeScreen::dropEvent(QDropEvent *event)
{
    setDragging(false);
    const QStringList paths = droppedPaths(event->mimeData());
    // The drop is accepted even when it holds no local paths. Only a non-empty list becomes a
    // batch, which is imported without asking.
    event->acceptProposedAction();
    if (!paths.isEmpty())
        importIncoming(paths, false);
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The launch files are taken on the first show only. Later hide-and-show cycles do not take
    // them again.
    if (m_pendingTaken)
        return;
    m_pendingTaken = true;
    // The launch files are offered once the window is up: after the first frame is drawn.
    QTimer::singleShot(0, this, [this] {
        const QStringList pending = m_incoming.takePending();
        if (!pending.isEmpty())
            importIncoming(pending, true);
    });
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the overlay covering the whole widget when the window is resized during a drag.
    m_overlay->setGeometry(rect());
}

} // namespace mirl
