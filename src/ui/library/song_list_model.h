#pragma once

#include "ui/common/row_list_model.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace mirl {

// What one row of the library list shows.
struct SongListEntry
{
    std::int64_t id = 0;
    QString title;
    std::optional<QString> subtitle;
    bool starred = false;

    // From any list record with the song row's field names.
    template<typename Row> static SongListEntry of(const Row &row)
    {
        return { row.id, row.title, row.subtitle, row.starred };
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
};
} // namespace song_roles

// The rows of the library list: one model row per song, no widget per row. The selection lives
// in the application state and is shown through a role.
class SongListModel : public RowListModel<SongListEntry>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    // The same songs in the same order update in place (only changed rows are reported), so the
    // view keeps its scroll position and current row; another list resets the model.
    void setRows(QList<SongListEntry> rows);
    void setSelection(bool selectionMode, QSet<std::int64_t> selected);

    QList<std::int64_t> ids() const;
    bool selectionMode() const { return m_selectionMode; }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    bool m_selectionMode = false;
    QSet<std::int64_t> m_selected;
};

} // namespace mirl
