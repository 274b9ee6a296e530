// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/model/GridViewModel.h"

#include "platform/core/Cp1252.h"

#include <algorithm>

namespace pensilio::grid {

using memdata::RowId;

GridViewModel::GridViewModel(QObject *parent) : QObject(parent) {}

GridViewModel::~GridViewModel()
{
    if (m_table)
        m_table->removeObserver(this);
}

void GridViewModel::setTable(memdata::Table *table)
{
    if (m_table == table)
        return;
    if (m_table)
        m_table->removeObserver(this);
    m_table = table;
    if (m_table)
        m_table->addObserver(this);
    m_columns.bind(m_table);
    // The rows first: whoever hears of the new columns reads rows that belong to them.
    rebuild();
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumns(GridColumnSet columns)
{
    // Moving or sizing a column keeps every binding, and then the rows need no new order.
    bool sameBindings = columns.columnCount() == m_columns.columnCount();
    for (int c = 0; sameBindings && c < columns.columnCount(); ++c)
        sameBindings = columns.column(c).fieldName.compare(m_columns.column(c).fieldName,
                                                           Qt::CaseInsensitive) == 0;
    m_columns = std::move(columns);
    m_columns.bind(m_table);
    const int groupedBefore = m_groupColumn;
    if (m_groupColumn >= 0 && canGroupBy(m_groupColumn))
        m_columns.setColumnGroupIndex(m_groupColumn, 0);
    else
        m_groupColumn = -1;
    if (groupedBefore != m_groupColumn ||
        (!sameBindings && (!m_sortKeys.empty() || m_groupColumn >= 0 || !m_list.isIdentity())))
        rebuild();
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumnVisible(int column, bool visible)
{
    m_columns.setColumnVisible(column, visible);
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumnWidth(int column, int width)
{
    m_columns.setColumnWidth(column, width);
    Q_EMIT columnsChanged();
}

void GridViewModel::setOptions(const GridViewOptions &options)
{
    const bool footersChanged = options.groupFooters != m_options.groupFooters;
    m_options = options;
    if (footersChanged) {
        m_list.setFooterMode(m_options.groupFooters);
        if (m_groupColumn >= 0) {
            m_focus = -1;
            Q_EMIT rowsReset();
            syncFocusFromTable();
        }
    }
    Q_EMIT optionsChanged();
}

void GridViewModel::setSummaries(GridSummaries summaries)
{
    m_summaries = std::move(summaries);
    Q_EMIT optionsChanged();
}

void GridViewModel::setStyles(GridViewStyles styles)
{
    m_styles = std::move(styles);
    Q_EMIT optionsChanged();
}

int GridViewModel::rowCount() const
{
    return m_list.count();
}

GridRow GridViewModel::rowAt(int index) const
{
    return m_list.at(index);
}

int GridViewModel::indexOfRow(RowId row) const
{
    if (!m_table || !m_table->isOpen())
        return -1;
    if (m_list.isIdentity())
        return m_table->positionOf(row);
    const int position = m_list.find(row, m_focusHint);
    return position < 0 ? -1 : m_list.visibleIndexOfPosition(size_t(position));
}

QByteArray GridViewModel::cellBytes(int index, int column) const
{
    const GridRow r = rowAt(index);
    const int field = m_columns.fieldOf(column);
    if (r.kind != RowKind::Data || field < 0)
        return {};
    return m_table->displayText(r.row, field);
}

QString GridViewModel::cellText(int index, int column) const
{
    return cp1252::toUnicode(cellBytes(index, column));
}

size_t GridViewModel::memoryBytes() const
{
    return sizeof(*this) + m_list.memoryBytes();
}

void GridViewModel::setSortKeys(std::vector<SortKey> keys)
{
    // A key on a column that is not there or not bound cannot order anything.
    std::erase_if(keys, [this](const SortKey &k) {
        return k.column < 0 || k.column >= m_columns.columnCount() ||
               m_columns.fieldOf(k.column) < 0;
    });
    if (keys == m_sortKeys)
        return;
    m_sortKeys = std::move(keys);
    rebuild();
}

void GridViewModel::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    rebuild();
    adoptNearestShown();
}

GridRowList::Ordering GridViewModel::ordering() const
{
    GridRowList::Ordering o;
    if (m_groupColumn >= 0) {
        o.groupField = m_columns.fieldOf(m_groupColumn);
        o.groupDescending = m_groupOrder == Qt::DescendingOrder;
    }
    for (const SortKey &k : m_sortKeys)
        o.sortKeys.push_back({m_columns.fieldOf(k.column), k.order == Qt::DescendingOrder});
    return o;
}

void GridViewModel::rebuild()
{
    const int focusedGroup = m_list.groupOfRow(m_focus);
    const RowId focusedGroupRow =
        focusedGroup >= 0 ? m_list.firstRowOfGroup(focusedGroup) : memdata::kNoRow;
    m_list.rebuild(m_table, ordering(), m_filter);
    m_focus = -1;
    m_focusHint = -1;
    // A focused group row stays focused when its group is still there.
    if (focusedGroupRow != memdata::kNoRow && m_list.isGrouped()) {
        const int position = m_list.find(focusedGroupRow, -1);
        if (position >= 0)
            m_focus = m_list.groups().groupRowIndex(m_list.groups().groupAt(size_t(position)));
    }
    Q_EMIT rowsReset();
    syncFocusFromTable();
}

bool GridViewModel::canGroupBy(int column) const
{
    return column >= 0 && column < m_columns.columnCount() &&
           m_columns.column(column).options.grouping && m_columns.fieldOf(column) >= 0;
}

bool GridViewModel::groupByColumn(int column)
{
    if (!canGroupBy(column))
        return false;
    if (column == m_groupColumn)
        return true;
    if (m_groupColumn >= 0)
        m_columns.setColumnGroupIndex(m_groupColumn, -1);
    m_groupColumn = column;
    m_groupOrder = Qt::AscendingOrder;
    m_list.forgetGroups();
    m_columns.setColumnGroupIndex(column, 0);
    rebuild();
    Q_EMIT columnsChanged();
    Q_EMIT groupingChanged();
    return true;
}

void GridViewModel::ungroup()
{
    if (m_groupColumn < 0)
        return;
    m_columns.setColumnGroupIndex(m_groupColumn, -1);
    m_groupColumn = -1;
    m_list.forgetGroups();
    rebuild();
    Q_EMIT columnsChanged();
    Q_EMIT groupingChanged();
}

void GridViewModel::setGroupOrder(Qt::SortOrder order)
{
    if (order == m_groupOrder)
        return;
    m_groupOrder = order;
    if (m_groupColumn >= 0)
        rebuild();
    Q_EMIT groupingChanged();
}

void GridViewModel::reverseGroupOrder()
{
    setGroupOrder(m_groupOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool GridViewModel::isGroupExpanded(int index) const
{
    const int g = m_list.groupOfRow(index);
    return g >= 0 && m_list.groups().group(g).expanded;
}

void GridViewModel::expandGroup(int index, Recursion recursion)
{
    // One level of grouping: a group's subgroups are its own rows, so both kinds agree.
    Q_UNUSED(recursion)
    const int g = m_list.groupOfRow(index);
    if (g >= 0)
        changeExpansion(g, true);
}

void GridViewModel::collapseGroup(int index, Recursion recursion)
{
    Q_UNUSED(recursion)
    const int g = m_list.groupOfRow(index);
    if (g >= 0)
        changeExpansion(g, false);
}

void GridViewModel::changeExpansion(int g, bool expanded)
{
    const GroupIndex &groups = m_list.groups();
    const GroupEntry &e = groups.group(g);
    if (e.expanded == expanded)
        return;
    const int first = int(e.firstVisible) + 1;
    const int before = groups.visibleRows(g);
    m_list.setGroupExpanded(g, expanded);
    const int count = std::abs(groups.visibleRows(g) - before);
    if (expanded) {
        if (m_focus >= first)
            m_focus += count;
        if (count > 0)
            Q_EMIT rowsInserted(first, count);
        return;
    }
    // A focus inside the group goes to its group row; the record stays current. The focus moves
    // before the rows go, so no listener finds it on a row that is no longer there.
    const bool inside = m_focus >= first && m_focus < first + count;
    if (m_focus >= first + count)
        m_focus -= count;
    else if (inside)
        m_focus = m_focusHint = first - 1;
    if (count > 0)
        Q_EMIT rowsRemoved(first, count);
    if (inside)
        Q_EMIT focusChanged(m_focus);
}

void GridViewModel::expandAll()
{
    setAllExpanded(true);
}

void GridViewModel::collapseAll()
{
    setAllExpanded(false);
}

void GridViewModel::setAllExpanded(bool expanded)
{
    if (m_groupColumn < 0)
        return;
    const int focusedGroup = m_list.groupOfRow(m_focus);
    m_list.setAllExpanded(expanded);
    m_focus = focusedGroup >= 0 ? m_list.groups().groupRowIndex(focusedGroup) : -1;
    Q_EMIT rowsReset();
    syncFocusFromTable();
}

QByteArray GridViewModel::groupValueText(int index) const
{
    if (m_groupColumn < 0 || index < 0 || index >= rowCount())
        return {};
    const RowId row = m_list.firstRowOfGroup(m_list.groups().slotAt(index).group);
    return m_table->displayText(row, m_columns.fieldOf(m_groupColumn));
}

QString GridViewModel::groupRowText(int index) const
{
    if (m_list.groupOfRow(index) < 0)
        return {};
    return m_columns.caption(m_groupColumn) + QStringLiteral(" : ") +
           cp1252::toUnicode(groupValueText(index));
}

QString GridViewModel::groupFooterText(int index, int column) const
{
    if (m_groupColumn < 0 || index < 0 || index >= rowCount())
        return {};
    const GroupIndex &groups = m_list.groups();
    const GroupIndex::Slot slot = groups.slotAt(index);
    for (const SummaryItem &item : m_summaries.footerItemsFor(m_groupColumn)) {
        if (item.column == column && item.kind == SummaryKind::Count)
            return formatSummary(groups.group(slot.group).count, item.format);
    }
    return {};
}

void GridViewModel::tableReset()
{
    // The rows remembered for the expanded groups may be gone with a reload: groups start
    // collapsed again, as new groups do.
    m_list.forgetGroups();
    rebuild();
}

void GridViewModel::rowInserted(int position)
{
    std::pair<int, int> added{position, 1};
    if (!m_list.isIdentity()) {
        const RowId row = m_table->rowAt(position);
        if (!m_list.passes(row))
            return;
        const size_t at = m_list.insertionIndex(row, position);
        added = m_list.place(at, row);
        m_focusHint = static_cast<int>(at);
    } else {
        m_focusHint = position;
    }
    if (added.second <= 0)
        return;
    if (m_focus >= added.first)
        m_focus += added.second;
    Q_EMIT rowsInserted(added.first, added.second);
}

void GridViewModel::removeVisible(std::pair<int, int> gone)
{
    if (gone.second <= 0)
        return;
    if (m_placingFocus && m_removedAt < 0)
        m_removedAt = gone.first;
    if (m_focus >= gone.first && m_focus < gone.first + gone.second)
        m_focus = -1;
    else if (m_focus >= gone.first + gone.second)
        m_focus -= gone.second;
    Q_EMIT rowsRemoved(gone.first, gone.second);
}

void GridViewModel::rowRemoved(int position, RowId row)
{
    std::pair<int, int> gone{position, 1};
    if (!m_list.isIdentity()) {
        const int at = m_list.findRemoved(row, position);
        if (at < 0)
            return;
        gone = m_list.unplace(size_t(at));
    }
    m_focusHint = -1;
    removeVisible(gone);
}

void GridViewModel::moveVisible(int from, int to)
{
    // A focused row that moves is found again from the table's current record.
    if (m_focus == from)
        m_focus = -1;
    else if (from < m_focus && m_focus <= to)
        --m_focus;
    else if (to <= m_focus && m_focus < from)
        ++m_focus;
    Q_EMIT rowMoved(from, to);
}

void GridViewModel::rowChanged(int oldPosition, int newPosition)
{
    if (m_list.isIdentity()) {
        m_focusHint = newPosition;
        if (oldPosition == newPosition)
            Q_EMIT rowChangedAt(newPosition);
        else
            moveVisible(oldPosition, newPosition);
        return;
    }
    // The row's old values are gone, so its old place is found by its id.
    const RowId row = m_table->rowAt(newPosition);
    const int found = m_list.indexPositionOf(row);
    const bool passes = m_list.passes(row);
    std::pair<int, int> gone{-1, 0};
    if (found >= 0)
        gone = m_list.unplace(size_t(found));
    if (!passes) {
        m_focusHint = static_cast<int>(m_list.indexSize());
        removeVisible(gone);
        return;
    }
    const size_t newAt = m_list.insertionIndex(row, newPosition);
    std::pair<int, int> added = m_list.place(newAt, row);
    m_focusHint = static_cast<int>(newAt);
    if (found >= 0 && gone.second > 0 && gone == added && size_t(found) == newAt) {
        Q_EMIT rowChangedAt(added.first);
        return;
    }
    if (gone.second == 1 && added.second == 1) {
        moveVisible(gone.first, added.first);
        return;
    }
    if (gone.second > 0 && added.second > 0) {
        // Group rows came or went with it: the rows go first and come back after, so that each
        // announcement describes the list as it then stands.
        m_list.unplace(newAt);
        removeVisible(gone);
        added = m_list.place(newAt, row);
    } else {
        removeVisible(gone);
    }
    if (added.second > 0) {
        if (m_focus >= added.first)
            m_focus += added.second;
        Q_EMIT rowsInserted(added.first, added.second);
    }
}

void GridViewModel::currentChanged(int position)
{
    Q_UNUSED(position)
    if (!m_placingFocus)
        syncFocusFromTable();
}

void GridViewModel::stateChanged(memdata::TableState state)
{
    // A pending new row is no row of the view, so nothing shown is focused while it lasts; the
    // table names its current row again when the row is posted or dropped.
    if (state == memdata::TableState::Insert)
        setFocus(-1);
}

void GridViewModel::syncFocusFromTable()
{
    int index = -1;
    if (m_table && m_table->isOpen()) {
        const RowId row = m_table->currentRow();
        if (row != memdata::kNoRow)
            index =
                m_list.isIdentity() ? m_table->currentPosition() : m_list.find(row, m_focusHint);
        if (index >= 0 && m_list.isGrouped()) {
            // A record inside a collapsed group shows as its group row; a focused group row
            // stays focused while the current record lies in its group.
            const GroupIndex &groups = m_list.groups();
            const size_t position = size_t(index);
            const int g = groups.groupAt(position);
            if (m_focus >= 0 && m_focus < rowCount() && m_list.groupOfRow(m_focus) == g)
                index = m_focus;
            else if (groups.group(g).expanded)
                index = groups.visibleIndexOf(position);
            else
                index = groups.groupRowIndex(g);
        }
        if (index < 0 && row != memdata::kNoRow)
            queueAdoptNearestShown();
    }
    setFocus(index);
}

void GridViewModel::queueAdoptNearestShown()
{
    // Told while the table is still telling its observers: the current record changes once
    // they all know, not in their midst.
    if (m_adoptQueued || m_placingFocus)
        return;
    m_adoptQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_adoptQueued = false;
            adoptNearestShown();
        },
        Qt::QueuedConnection);
}

void GridViewModel::adoptNearestShown()
{
    if (!m_table || !m_table->isOpen() || m_table->state() != memdata::TableState::Browse)
        return;
    const RowId current = m_table->currentRow();
    if (current == memdata::kNoRow || rowCount() == 0 || indexOfRow(current) >= 0)
        return;
    const RowId target = nearestShown(current);
    if (target != memdata::kNoRow)
        m_table->setCurrentPosition(m_table->positionOf(target));
}

RowId GridViewModel::nearestShown(RowId row) const
{
    // Where the hidden row would stand among the shown ones: the one after it, or the last.
    const size_t size = m_list.indexSize();
    if (m_list.isIdentity() || size == 0)
        return memdata::kNoRow;
    const int position = m_table->positionOf(row);
    if (position < 0)
        return memdata::kNoRow;
    const size_t at = m_list.insertionIndex(row, position);
    return m_list.rowAtPosition(at < size ? at : size - 1);
}

void GridViewModel::setFocus(int index)
{
    m_focusHint = index;
    if (index == m_focus)
        return;
    m_focus = index;
    Q_EMIT focusChanged(index);
}

void GridViewModel::setFocusedRow(int index)
{
    if (!m_table || index < 0 || index >= rowCount())
        return;
    const GridRow target = rowAt(index);
    if (target.kind == RowKind::GroupFooter)
        return; // footers hold no record and take no focus
    if (target.kind == RowKind::Group) {
        focusGroupRow(target.group);
        return;
    }
    // Moving ends a pending change first; posting it may shift the rows, so the target is
    // found again by its id afterwards.
    if (m_table->state() != memdata::TableState::Browse)
        m_table->refresh();
    const int position = m_table->positionOf(target.row);
    if (position < 0)
        return;
    m_focusHint = m_list.isIdentity() ? position : m_list.find(target.row, index);
    if (position != m_table->currentPosition()) {
        m_table->setCurrentPosition(position);
    } else if (m_groupColumn >= 0) {
        // The record is current already, perhaps under its focused group row: focus the row.
        const int shown = indexOfRow(target.row);
        setFocus(shown >= 0 ? shown : m_focus);
    } else {
        syncFocusFromTable();
    }
}

void GridViewModel::focusGroupRow(int g)
{
    // A focused group row makes a record of its group current, its first unless the current
    // one lies in it already, so the commands that act on the current record see the group.
    RowId first = m_list.firstRowOfGroup(g);
    if (m_table->state() != memdata::TableState::Browse) {
        m_table->refresh();
        const int position = m_list.find(first, -1);
        if (position < 0)
            return;
        g = m_list.groups().groupAt(size_t(position));
        first = m_list.firstRowOfGroup(g);
    }
    setFocus(m_list.groups().groupRowIndex(g));
    const RowId current = m_table->currentRow();
    const int at = current == memdata::kNoRow ? -1 : m_list.find(current, -1);
    if (at < 0 || m_list.groups().groupAt(size_t(at)) != g)
        m_table->setCurrentPosition(m_table->positionOf(first));
}

bool GridViewModel::deleteFocused()
{
    if (!m_options.deleting || !m_table || m_table->state() != memdata::TableState::Browse)
        return false;
    if (m_focus < 0 || m_focus >= rowCount())
        return false;
    const GridRow r = rowAt(m_focus);
    if (r.kind != RowKind::Data || m_table->currentRow() != r.row)
        return false;
    return deleteCurrent();
}

RowId GridViewModel::neighbourInGroup(int index) const
{
    // Data rows of one group stand together between its group row and its footer.
    const int group = rowAt(index).group;
    for (const int step : {1, -1}) {
        for (int i = index + step; i >= 0 && i < rowCount(); i += step) {
            const GridRow r = rowAt(i);
            if (r.kind != RowKind::Data || r.group != group)
                break;
            return r.row;
        }
    }
    return memdata::kNoRow;
}

bool GridViewModel::deleteCurrent()
{
    if (!m_table || !m_table->isOpen() || m_table->state() != memdata::TableState::Browse ||
        m_table->recordCount() == 0 || m_table->currentRow() == memdata::kNoRow)
        return false;
    // The table would make the next record in its own order current, wherever the view shows
    // it; the user expects the row that takes the deleted one's place on screen.
    const int index = m_focus;
    const bool shown = index >= 0 && index < rowCount();
    const GridRow focused = shown ? rowAt(index) : GridRow{};
    const bool onMemo =
        shown && focused.kind == RowKind::Data && focused.row == m_table->currentRow();
    const RowId neighbour = onMemo ? neighbourInGroup(index) : memdata::kNoRow;
    m_placingFocus = true;
    m_removedAt = -1;
    try {
        m_table->deleteCurrent();
    } catch (...) {
        m_placingFocus = false;
        syncFocusFromTable();
        throw;
    }
    m_placingFocus = false;
    const int count = rowCount();
    if (neighbour != memdata::kNoRow) {
        setFocusedRow(indexOfRow(neighbour));
    } else if (m_focus >= 0 && m_focus < count && rowAt(m_focus).kind == RowKind::Group) {
        // The collapsed group still stands: it keeps the focus, with a memo of it current.
        focusGroupRow(rowAt(m_focus).group);
    } else if (count > 0 && (onMemo || m_removedAt >= 0)) {
        const int place = std::min(m_removedAt >= 0 ? m_removedAt : index, count - 1);
        int target = place;
        while (target < count && rowAt(target).kind == RowKind::GroupFooter)
            ++target;
        if (target >= count) {
            target = place;
            while (target >= 0 && rowAt(target).kind == RowKind::GroupFooter)
                --target;
        }
        if (target >= 0)
            setFocusedRow(target);
        else
            syncFocusFromTable();
    } else {
        syncFocusFromTable();
    }
    return true;
}

} // namespace pensilio::grid
