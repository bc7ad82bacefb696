#pragma once

#include "data/song_list_item.h"
#include "ui/common/row_list_model.h"

#include <QFuture>

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mirl {

// What one row of the library list shows.
struct SongListEntry
{
    std::int64_t id = 0;
    QString title {};
    std::optional<QString> subtitle {};
    bool starred = false;
    std::optional<QString> artist {};
    // False while only the id is known (SongListItem::loaded): the row is read when shown.
    bool loaded = true;

    // From any list record with the song row's field names.
    template<typename Row> static SongListEntry of(const Row &row)
    {
        return { row.id, row.title, row.subtitle, row.starred, row.artist, row.loaded };
    }

    friend bool operator==(const SongListEntry &, const SongListEntry &) = default;
};

namespace song_roles {
enum : int {
    id = Qt::UserRole + 1,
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
// Rows known by id only are read when a view first asks for them: the model asks its loader for
// the records of a stretch of rows around the one asked for, one request at a time, and shows
// them when they come.
class SongListModel : public RowListModel<SongListEntry>
{
    Q_OBJECT

public:
    // Reads the records of these songs (in any order; ids without a song are left out).
    using Loader = std::function<QFuture<QList<SongListItem>>(QList<std::int64_t>)>;

    using RowListModel::RowListModel;

    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // The same songs in the same order update in place (only changed rows are reported), so the
    // view keeps its scroll position and current row; another list resets the model. A row
    // given by id only keeps the record already read for that song.
    void setRows(QList<SongListEntry> rows);
    void setSelection(bool selectionMode, QSet<std::int64_t> selected);

    QList<std::int64_t> ids() const;
    bool selectionMode() const { return m_selectionMode; }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    // Asks the loader for the unread rows around `row`, unless a request is under way.
    void loadAround(int row) const;
    void takeLoaded(const QList<SongListItem> &items);

    bool m_selectionMode = false;
    QSet<std::int64_t> m_selected;
    Loader m_loader;
    mutable bool m_loading = false;
};

} // namespace mirl
