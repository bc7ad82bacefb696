#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>
#include <utility>

namespace mirl {

// The role that holds a row's id in every list model: the list view reports rows by id, so an
// answer that arrives after the rows changed still means the row the user touched.
inline constexpr int rowIdRole = Qt::UserRole + 1;

// The plumbing every list model of plain row structs shares: the rows, their count, and the two
// ways they change. A new list of the same items (`sameItem` on each pair) in the same order
// updates in place, reporting only the changed rows (one signal per run of them), so a view keeps
// its scroll position and current row; any other list resets the model. `Row` needs `==`.
template<typename Row> class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

protected:
    // Returns whether the model was reset.
    template<typename SameItem> bool replaceRows(QList<Row> rows, SameItem sameItem)
    {
        const bool sameItems = rows.size() == m_rows.size()
            && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), sameItem);
        if (!sameItems) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return true;
        }
        qsizetype runStart = -1;
        for (qsizetype row = 0; row <= rows.size(); ++row) {
            const bool changed = row < rows.size() && !(rows[row] == m_rows[row]);
            if (changed) {
                m_rows[row] = std::move(rows[row]);
                if (runStart < 0)
                    runStart = row;
            } else if (runStart >= 0) {
                emit dataChanged(index(static_cast<int>(runStart)),
                                 index(static_cast<int>(row - 1)));
                runStart = -1;
            }
        }
        return false;
    }

    // The row an index of this model points at, or null (views ask about the root too).
    const Row *rowAt(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this || index.column() != 0
            || index.row() >= m_rows.size())
            return nullptr;
        return &m_rows.at(index.row());
    }

    // Moves one top-level row to before `destinationChild`, as `moveRows` asks, when
    // `mayMove(from, to)` allows it (`to` is the row's index after the move). Anything but a
    // single row moved to another place is refused.
    template<typename MayMove>
    bool moveOneRow(const QModelIndex &sourceParent, int sourceRow, int count,
                    const QModelIndex &destinationParent, int destinationChild, MayMove mayMove)
    {
        if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0
            || sourceRow >= m_rows.size() || destinationChild < 0
            || destinationChild > m_rows.size() || destinationChild == sourceRow
            || destinationChild == sourceRow + 1)
            return false;
        const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
        if (!mayMove(sourceRow, to))
            return false;
        if (!beginMoveRows({}, sourceRow, sourceRow, {}, destinationChild))
            return false;
        m_rows.move(sourceRow, to);
        endMoveRows();
        return true;
    }

private:
    QList<Row> m_rows;
};

} // namespace mirl
