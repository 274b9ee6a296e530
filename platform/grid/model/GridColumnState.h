// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a grid view keeps about its columns: the bands and columns themselves (order, widths,
// visibility, bindings to table fields), the sort list, and the column the rows are grouped by
// with the groups' order. From these it makes the ordering of the row list. It holds no rows;
// the view model builds them again when this says the order changed.

#include "platform/grid/model/GridColumns.h"
#include "platform/grid/model/GridRowList.h"
#include "platform/grid/model/RowOrder.h"

#include <vector>

namespace pensilio::memdata {
class Table;
}

namespace pensilio::grid {

class GridColumnState
{
public:
    const GridColumnSet &columns() const { return m_columns; }
    // Binds the columns to a table's fields (none without a table).
    void bind(const memdata::Table *table);

    // What replacing the columns did to the rows' order.
    enum class Replaced
    {
        SameBindings,    // columns moved or sized: every column keeps its field
        NewBindings,     // some column is bound to another field
        GroupingDropped, // the grouped column can group no longer: the rows are not grouped
    };
    Replaced replaceColumns(GridColumnSet columns, const memdata::Table *table);
    void setColumnVisible(int column, bool visible) { m_columns.setColumnVisible(column, visible); }
    void setColumnWidth(int column, int width) { m_columns.setColumnWidth(column, width); }

    const std::vector<SortKey> &sortKeys() const { return m_sortKeys; }
    // Drops keys on columns that are not there or not bound; true when the list changed.
    bool setSortKeys(std::vector<SortKey> keys);

    bool canGroupBy(int column) const;
    int groupColumn() const { return m_groupColumn; } // -1 when not grouped
    Qt::SortOrder groupOrder() const { return m_groupOrder; }
    // Groups by a column that can group, ascending, the column leaving the header row.
    void groupBy(int column);
    void ungroup();
    // True when the order changed.
    bool setGroupOrder(Qt::SortOrder order);

    // The row list's ordering by table field: the group value, then the sort list.
    GridRowList::Ordering ordering() const;

    // Empty when the state is sound: a grouped column that is there, allows grouping, holds the
    // first grouping level and has left the header row. Otherwise the first fault found.
    QString check() const;

private:
    GridColumnSet m_columns;
    std::vector<SortKey> m_sortKeys;
    int m_groupColumn = -1;
    Qt::SortOrder m_groupOrder = Qt::AscendingOrder;
};

} // namespace pensilio::grid
