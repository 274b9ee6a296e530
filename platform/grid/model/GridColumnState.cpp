// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/model/GridColumnState.h"

#include <algorithm>

namespace pensilio::grid {

void GridColumnState::bind(const memdata::Table *table)
{
    m_columns.bind(table);
}

GridColumnState::Replaced GridColumnState::replaceColumns(GridColumnSet columns,
                                                          const memdata::Table *table)
{
    // Moving or sizing a column keeps every binding, and then the rows need no new order.
    bool sameBindings = columns.columnCount() == m_columns.columnCount();
    for (int c = 0; sameBindings && c < columns.columnCount(); ++c)
        sameBindings = columns.column(c).fieldName.compare(m_columns.column(c).fieldName,
                                                           Qt::CaseInsensitive) == 0;
    m_columns = std::move(columns);
    m_columns.bind(table);
    if (m_groupColumn >= 0 && canGroupBy(m_groupColumn)) {
        m_columns.setColumnGroupIndex(m_groupColumn, 0);
    } else if (m_groupColumn >= 0) {
        m_groupColumn = -1;
        return Replaced::GroupingDropped;
    }
    return sameBindings ? Replaced::SameBindings : Replaced::NewBindings;
}

bool GridColumnState::setSortKeys(std::vector<SortKey> keys)
{
    // A key on a column that is not there or not bound cannot order anything.
    std::erase_if(keys, [this](const SortKey &k) {
        return k.column < 0 || k.column >= m_columns.columnCount() ||
               m_columns.fieldOf(k.column) < 0;
    });
    if (keys == m_sortKeys)
        return false;
    m_sortKeys = std::move(keys);
    return true;
}

bool GridColumnState::canGroupBy(int column) const
{
    return column >= 0 && column < m_columns.columnCount() &&
           m_columns.column(column).options.grouping && m_columns.fieldOf(column) >= 0;
}

void GridColumnState::groupBy(int column)
{
    if (m_groupColumn >= 0)
        m_columns.setColumnGroupIndex(m_groupColumn, -1);
    m_groupColumn = column;
    m_groupOrder = Qt::AscendingOrder;
    m_columns.setColumnGroupIndex(column, 0);
}

void GridColumnState::ungroup()
{
    if (m_groupColumn < 0)
        return;
    m_columns.setColumnGroupIndex(m_groupColumn, -1);
    m_groupColumn = -1;
}

bool GridColumnState::setGroupOrder(Qt::SortOrder order)
{
    if (order == m_groupOrder)
        return false;
    m_groupOrder = order;
    return true;
}

GridRowList::Ordering GridColumnState::ordering() const
{
    GridRowList::Ordering o;
    if (m_groupColumn >= 0) {
        o.groupField = m_columns.fieldOf(m_groupColumn);
        o.groupDescending = m_groupOrder == Qt::DescendingOrder;
    }
    // A key stays while its column lost its field (or the column went) with new columns or a
    // new table, but it orders nothing then: there is no field to read.
    for (const SortKey &k : m_sortKeys) {
        const int field =
            k.column >= 0 && k.column < m_columns.columnCount() ? m_columns.fieldOf(k.column) : -1;
        if (field >= 0)
            o.sortKeys.push_back({field, k.order == Qt::DescendingOrder});
    }
    return o;
}

QString GridColumnState::check() const
{
    if (m_groupColumn < -1 || m_groupColumn >= m_columns.columnCount())
        return QStringLiteral("the grouping column %1 is not there").arg(m_groupColumn);
    if (m_groupColumn < 0)
        return {};
    // Its field may be missing while no table is bound: the rows are not grouped then.
    const GridColumn &grouped = m_columns.column(m_groupColumn);
    if (!grouped.options.grouping)
        return QStringLiteral("the rows are grouped by column %1, which does not group")
            .arg(m_groupColumn);
    if (grouped.groupIndex != 0)
        return QStringLiteral("the grouped column %1 holds grouping level %2")
            .arg(m_groupColumn)
            .arg(grouped.groupIndex);
    const std::vector<int> &shown = m_columns.visibleColumns();
    if (std::find(shown.begin(), shown.end(), m_groupColumn) != shown.end())
        return QStringLiteral("the grouped column %1 is still in the header row")
            .arg(m_groupColumn);
    return {};
}

} // namespace pensilio::grid
