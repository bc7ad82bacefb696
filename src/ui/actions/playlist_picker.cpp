/*
 * Shows the "Add to playlist" bottom sheet and turns its outcome into a future of an optional
 * playlist id. PlaylistPickerContent keeps its list in step with the playlists provider through
 * sync. A tap on a row runs addTo, and the "New playlist…" button runs createPlaylist, which leads
 * to onNamed. Both hand a repository job to finishWith. On success, onAdded invalidates the
 * providers and closes the sheet with the id, which showPlaylistPicker unwraps. The m_busy flag
 * lets only one job run at a time.
 */
#include "ui/actions/playlist_picker.h"

#include "state/app_state.h"
#include "state/library_list_state.h"
#include "ui/async/error_text.h"
#include "ui/async/on_finished.h"
#include "ui/dialogs/bottom_sheet.h"
#include "ui/dialogs/dialogs.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"
#include "ui/widgets/page_parts.h"
#include "ui/widgets/transient_message.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The role under which each row keeps its playlist id; the row's display text is the playlist
// name.
constexpr int idRole = Qt::UserRole + 1;
// One height shared by the delegate's rows, the "New playlist…" button and the list's minimum
// height, so all rows line up.
constexpr int rowHeight = 52;

// A 1-pixel rule between sections of the sheet; its colour comes from the style through the
// divider role.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty(roles::property, QString::fromLatin1(roles::divider));
    line->setFixedHeight(1);
    return line;
}

// A playlist icon and the name, with a divider under every row but the last.
class PickerRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row has the same fixed height, whatever its text, which lets the list use uniform item
    // sizes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return { option.rect.width(), rowHeight };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const MirlPalette palette = MirlPalette::of(option.widget);
        painter->save();
        // Hovered and focused rows both get the soft accent at alpha 120, so a keyboard user sees
        // the current row too.
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            painter->fillRect(option.rect, withAlpha(palette.accentSoft, 120));
        // The 22-pixel icon sits 20 pixels from the left and is centred vertically (centre minus
        // half of 22).
        const QRect iconRect(option.rect.left() + 20, option.rect.center().y() - 11, 22, 22);
        painter->drawPixmap(iconRect,
                            icons::pixmap(u"queue_music"_s, palette.inkSoft, 22,
                                          icons::IconStyle::filled,
                                          painter->device()->devicePixelRatioF()));
        painter->setPen(palette.ink);
        painter->setFont(textFont(15));
        // The text starts at 62 pixels, which is the 20-pixel margin, the 22-pixel icon and a
        // 20-pixel gap, and it stops 20 pixels from the right.
        const QRect text = option.rect.adjusted(62, 0, -20, 0);
        painter->drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // With 4 rows, rows 0 to 2 get the rule on their bottom line and row 3 does not.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->fillRect(
                QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                palette.rule);
        }
        // This restores the pen, font and any other painter state changed above, so the next row
        // starts clean.
        painter->restore();
    }
};

// The content of the sheet; it watches the playlist list while it is shown.
class PlaylistPickerContent : public QWidget
{
public:
    PlaylistPickerContent(AppState &state, QList<std::int64_t> songIds, QWidget *context)
        : m_state(state), m_songIds(std::move(songIds))
    {
        setObjectName(u"playlistPicker"_s);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 8);
        layout->setSpacing(0);

        // The grip at the top edge that marks the panel as a sheet.
        auto *grip = new QFrame(this);
        grip->setObjectName(u"sheetGrip"_s);
        grip->setFixedSize(36, 4);
        grip->setProperty(roles::property, QString::fromLatin1(roles::sheetGrip));
        layout->addWidget(grip, 0, Qt::AlignHCenter);
        layout->addSpacing(8);

        auto *header = new QHBoxLayout();
        header->setContentsMargins(20, 4, 20, 12);
        auto *title = new QLabel(u"Add to playlist"_s, this);
        title->setObjectName(u"pickerTitle"_s);
        title->setFont(textFont(18, 700));
        header->addWidget(title, 1);
        // For example, 3 ids give "3 songs" beside the title.
        auto *count = new QLabel(songCountText(m_songIds.size()), this);
        count->setObjectName(u"pickerSongCount"_s);
        count->setFont(textFont(13, 500));
        count->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
        header->addWidget(count);
        layout->addLayout(header);
        layout->addWidget(divider(this));

        auto *create = new QPushButton(u"New playlist…"_s, this);
        create->setObjectName(u"newPlaylistRow"_s);
        create->setFlat(true);
        create->setCursor(Qt::PointingHandCursor);
        create->setFont(textFont(15, 600));
        // The icon is tinted with the accent colour of the window that opened the sheet.
        create->setIcon(icons::icon(u"add"_s, MirlPalette::of(context).accent, 22));
        create->setIconSize(QSize(22, 22));
        create->setMinimumHeight(rowHeight);
        create->setStyleSheet(
            u"QPushButton { text-align: left; padding-left: 20px; border: none; }"_s);
        layout->addWidget(create);
        layout->addWidget(divider(this));

        m_pages = new QStackedWidget(this);
        m_status = centredText(u"pickerStatus"_s, this);
        m_status->setMinimumHeight(96);
        m_list = new QListView(this);
        m_list->setObjectName(u"pickerList"_s);
        m_list->setModel(&m_model);
        m_list->setItemDelegate(new PickerRowDelegate(m_list));
        m_list->setMouseTracking(true);
        m_list->setUniformItemSizes(true);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // On the sheet's surface, not the page colour of other lists.
        m_list->setStyleSheet(u"QListView { background: transparent; }"_s);
        m_pages->addWidget(m_status);
        m_pages->addWidget(m_list);
        layout->addWidget(m_pages, 1);

        connect(create, &QPushButton::clicked, this, &PlaylistPickerContent::createPlaylist);
        // Where a single click also emits activated, one tap reaches addTo twice; m_busy turns the
        // second call into a no-op.
        connect(m_list, &QListView::activated, this,
                [this](const QModelIndex &index) { addTo(index.data(idRole).value<qint64>()); });
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex &index) { addTo(index.data(idRole).value<qint64>()); });
        // Any later change to the playlists list re-runs sync while this content lives; the direct
        // call below shows the current state at once.
        m_watch = m_state.playlistsListProvider.watch([this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        const auto &value = m_state.playlistsListProvider.value();
        // An error is shown only when there is no list at all; with an earlier list still held,
        // that list stays on screen.
        if (value.hasError() && !value.hasValue()) {
            showStatus(u"Failed: "_s + value.errorMessage());
            return;
        }
        if (!value.hasValue()) {
            showStatus(u"Loading…"_s);
            return;
        }
        const QList<Playlist> &playlists = value.value();
        if (playlists.isEmpty()) {
            showStatus(u"No playlists yet. Create one above."_s);
            return;
        }
        // The model is rebuilt from scratch on each change, so renamed or removed playlists never
        // linger as stale rows.
        m_model.clear();
        for (const Playlist &playlist : playlists) {
            auto *item = new QStandardItem(playlist.name);
            item->setData(QVariant::fromValue<qint64>(playlist.id), idRole);
            item->setEditable(false);
            m_model.appendRow(item);
        }
        // Room for up to six rows before the list scrolls.
        m_list->setMinimumHeight(rowHeight
                                 * static_cast<int>(qMin<qsizetype>(playlists.size(), 6)));
        m_pages->setCurrentWidget(m_list);
    }

    void showStatus(const QString &text)
    {
        m_status->setText(text);
        m_pages->setCurrentWidget(m_status);
    }

    // The job captures copies of the ids instead of the widget, so it does not depend on this
    // content while it runs; it returns the playlist id for onAdded.
    void addTo(std::int64_t playlistId)
    {
        if (m_busy)
            return;
        m_busy = true;
        finishWith(m_state.playlistsRepositoryProvider.run(
            [playlistId, songIds = m_songIds](PlaylistsRepository &playlists) {
                playlists.addSongsIfMissing(playlistId, songIds);
                return playlistId;
            }));
    }

    void createPlaylist()
    {
        if (m_busy)
            return;
        m_busy = true;
        onFinished(promptForName(this, u"New playlist"_s, u"Create"_s, u"Playlist name"_s), this,
                   [this](const std::optional<QString> &name) { onNamed(name); });
    }

    // A cancelled prompt (no value) and an empty name are treated alike: nothing is created and
    // the user can pick again.
    void onNamed(const std::optional<QString> &name)
    {
        if (!name || name->isEmpty()) {
            m_busy = false; // the sheet stays open
            return;
        }
        finishWith(m_state.playlistsRepositoryProvider.run(
            [name = *name, songIds = m_songIds](PlaylistsRepository &playlists) {
                // The id from the upsert is needed before the songs can be added, so the two steps
                // run in this order in one job.
                const std::int64_t id = playlists.upsertByName(name);
                playlists.addSongsIfMissing(id, songIds);
                return id;
            }));
    }

    // Closes the sheet with the playlist the songs went to; a failed store keeps it open and
    // says why, so nothing is reported as added that was not.
    void finishWith(QFuture<std::int64_t> added)
    {
        onFinished(
            added, this, [this](std::int64_t id) { onAdded(id); },
            [this](const QString &error) {
                // Clearing m_busy on failure lets the user try another playlist or try again.
                m_busy = false;
                reportFailure(this, u"Add to playlist"_s, error);
            });
    }

    void onAdded(std::int64_t id)
    {
        m_busy = false;
        // The providers are invalidated before the sheet closes, so a caller that waits on the
        // future finds them already stale.
        invalidatePlaylistProviders(m_state, id);
        closeSheet(this, QVariant::fromValue<qint64>(id));
    }

    AppState &m_state;
    QList<std::int64_t> m_songIds;
    QStandardItemModel m_model;
    QStackedWidget *m_pages;
    QLabel *m_status;
    QListView *m_list;
    // This keeps the playlist-list subscription made in the constructor for as long as this
    // content exists.
    Watch m_watch;
    // This is true from a tap or a "New playlist…" click until the job fails, the name is
    // declined, or the songs are added.
    bool m_busy = false;
};

} // namespace

// 0 gives "0 songs", 1 gives "1 song" and 7 gives "7 songs".
QString songCountText(qsizetype count)
{
    return count == 1 ? u"1 song"_s : QString::number(count) + u" songs"_s;
}

QFuture<std::optional<std::int64_t>> showPlaylistPicker(QWidget *context, AppState &state,
                                                        const QList<std::int64_t> &songIds)
{
    auto *content = new PlaylistPickerContent(state, songIds, context);
    // A sheet closed with an id yields that id; any close that leaves an invalid QVariant yields
    // an empty optional.
    return showBottomSheet(context, content).then([](const QVariant &result) {
        return result.isValid() ? std::optional<std::int64_t>(result.value<qint64>())
                                : std::optional<std::int64_t>();
    });
}

} // namespace mirl
