#pragma once

#include "data/song_list_item.h"
#include "ui/lists/row_list_model.h"

#include <QFuture>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mirl {

namespace song_roles {
enum : int {
    id = rowIdRole,
    subtitle,
    starred,
    // Whether the row is in the selection (only meaningful in selection mode).
    selected,
    selectionMode,
    // The artist as the sheet writes it; invalid when it names none.
    artist,
};
} // namespace song_roles

// The rows of the library list: one model row per song, no widget per row. The selection lives
// in the application state and is shown through a role.
//
// The rows are the list records as the library read them, shared rather than copied: at 100,000
// songs a copy per keystroke is a good part of what showing a search result costs. Records known
// by id only (SongListItem::loaded false) are read when a view first asks for them: the model
// asks its loader for the records of a stretch of rows around the one asked for, one request at
// a time, and shows them when they come.
class SongListModel : public RowListModel<SongListItem>
{
    Q_OBJECT

public:
    // Reads the records of these songs (in any order; ids without a song are left out).
    using Loader = std::function<QFuture<QList<SongListItem>>(QList<std::int64_t>)>;

    using RowListModel::RowListModel;

    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // The same songs in the same order update in place (only changed rows are reported), so the
    // view keeps its scroll position and current row; another list resets the model. A record
    // read earlier for a row given by id only still shows, and is read again: the new list
    // was made because something in the library changed, perhaps that very song.
    void setRows(QList<SongListItem> rows);
    void setSelection(bool selectionMode, QSet<std::int64_t> selected);

    // The record a row shows: its own, else the one read for it, else the id alone.
    SongListItem recordAt(int row) const;
    std::int64_t idAt(int row) const { return rows().at(row).id; }
    // The row of a song, or -1.
    int rowOf(std::int64_t id) const;
    QList<std::int64_t> ids() const;
    bool selectionMode() const { return m_selectionMode; }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct ReadRecord
    {
        SongListItem item;
        // The list it was read for; an older one is shown but read again.
        std::uint64_t list = 0;
    };

    const SongListItem *shownRecord(int row) const;
    // Asks the loader for the rows around `row` that need reading, unless a request is under way.
    void loadAround(int row) const;
    void takeLoaded(const QList<SongListItem> &items, std::uint64_t list);

    bool m_selectionMode = false;
    QSet<std::int64_t> m_selected;
    Loader m_loader;
    QHash<std::int64_t, ReadRecord> m_read;
    std::uint64_t m_list = 0;
    mutable bool m_loading = false;
};

} // namespace mirl
