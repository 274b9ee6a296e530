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
    // Announced while the rows still read from the table they came from.
    Q_EMIT rowsAboutToBeReset();
    if (m_table)
        m_table->removeObserver(this);
    m_table = table;
    if (m_table)
        m_table->addObserver(this);
    m_columnState.bind(m_table);
    // The rows first: whoever hears of the new columns reads rows that belong to them.
    rebuild(true);
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumns(GridColumnSet columns)
{
    using Replaced = GridColumnState::Replaced;
    const Replaced replaced = m_columnState.replaceColumns(std::move(columns), m_table);
    if (replaced == Replaced::GroupingDropped ||
        (replaced == Replaced::NewBindings &&
         (!sortKeys().empty() || groupColumn() >= 0 || !m_list.isIdentity())))
        rebuild();
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumnVisible(int column, bool visible)
{
    m_columnState.setColumnVisible(column, visible);
    Q_EMIT columnsChanged();
}

void GridViewModel::setColumnWidth(int column, int width)
{
    m_columnState.setColumnWidth(column, width);
    Q_EMIT columnsChanged();
}

void GridViewModel::setOptions(const GridViewOptions &options)
{
    const bool footersChanged = options.groupFooters != m_options.groupFooters;
    m_options = options;
    if (footersChanged) {
        const bool grouped = groupColumn() >= 0;
        if (grouped)
            Q_EMIT rowsAboutToBeReset();
        m_list.setFooterMode(m_options.groupFooters);
        if (grouped) {
            m_focus.setQuietly(-1);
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
    return m_list.indexOf(row, m_focus.hint());
}

QByteArray GridViewModel::cellBytes(int index, int column) const
{
    const GridRow r = rowAt(index);
    const int field = columns().fieldOf(column);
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
    if (m_columnState.setSortKeys(std::move(keys)))
        rebuild();
}

void GridViewModel::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    rebuild();
    adoptNearestShown();
}

void GridViewModel::rebuild(bool announced)
{
    if (!announced)
        Q_EMIT rowsAboutToBeReset();
    const int focusedGroup = m_list.groupOfRow(m_focus.index());
    const RowId focusedGroupRow =
        focusedGroup >= 0 ? m_list.firstRowOfGroup(focusedGroup) : memdata::kNoRow;
    m_list.rebuild(m_table, m_columnState.ordering(), m_filter);
    m_focus.forget();
    // A focused group row stays focused when its group is still there.
    if (focusedGroupRow != memdata::kNoRow && m_list.isGrouped()) {
        const int position = m_list.find(focusedGroupRow, -1);
        if (position >= 0)
            m_focus.setQuietly(
                m_list.groups().groupRowIndex(m_list.groups().groupAt(size_t(position))));
    }
    Q_EMIT rowsReset();
    syncFocusFromTable();
}

bool GridViewModel::groupByColumn(int column)
{
    if (!canGroupBy(column))
        return false;
    if (column == groupColumn())
        return true;
    Q_EMIT rowsAboutToBeReset();
    m_columnState.groupBy(column);
    m_list.forgetGroups();
    rebuild(true);
    Q_EMIT columnsChanged();
    Q_EMIT groupingChanged();
    return true;
}

void GridViewModel::ungroup()
{
    if (groupColumn() < 0)
        return;
    Q_EMIT rowsAboutToBeReset();
    m_columnState.ungroup();
    m_list.forgetGroups();
    rebuild(true);
    Q_EMIT columnsChanged();
    Q_EMIT groupingChanged();
}

void GridViewModel::setGroupOrder(Qt::SortOrder order)
{
    if (!m_columnState.setGroupOrder(order))
        return;
    if (groupColumn() >= 0)
        rebuild();
    Q_EMIT groupingChanged();
}

void GridViewModel::reverseGroupOrder()
{
    setGroupOrder(groupOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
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
    const int groupRow = int(e.firstVisible);
    const int count = std::abs(groups.visibleRowsOf(e.count, expanded) - groups.visibleRows(g));
    if (expanded) {
        if (count > 0)
            Q_EMIT rowsAboutToBeInserted(groupRow + 1, count);
        m_list.setGroupExpanded(g, true);
        m_focus.rowsInserted(groupRow + 1, count);
        if (count > 0)
            Q_EMIT rowsInserted(groupRow + 1, count);
        return;
    }
    // A focus inside the group goes to its group row; the record stays current. The focus moves
    // before the rows go, so no listener finds it on a row that is no longer there.
    if (count > 0)
        Q_EMIT rowsAboutToBeRemoved(groupRow + 1, count);
    m_list.setGroupExpanded(g, false);
    const bool inside = m_focus.rowsFolded(groupRow, count);
    if (count > 0)
        Q_EMIT rowsRemoved(groupRow + 1, count);
    if (inside)
        Q_EMIT focusChanged(m_focus.index());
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
    if (groupColumn() < 0)
        return;
    Q_EMIT rowsAboutToBeReset();
    const int focusedGroup = m_list.groupOfRow(m_focus.index());
    m_list.setAllExpanded(expanded);
    m_focus.setQuietly(focusedGroup >= 0 ? m_list.groups().groupRowIndex(focusedGroup) : -1);
    Q_EMIT rowsReset();
    syncFocusFromTable();
}

QByteArray GridViewModel::groupValueText(int index) const
{
    if (groupColumn() < 0 || index < 0 || index >= rowCount())
        return {};
    const RowId row = m_list.firstRowOfGroup(m_list.groups().slotAt(index).group);
    return m_table->displayText(row, columns().fieldOf(groupColumn()));
}

QString GridViewModel::groupRowText(int index) const
{
    if (m_list.groupOfRow(index) < 0)
        return {};
    return columns().caption(groupColumn()) + QStringLiteral(" : ") +
           cp1252::toUnicode(groupValueText(index));
}

QString GridViewModel::groupFooterText(int index, int column) const
{
    if (groupColumn() < 0 || index < 0 || index >= rowCount())
        return {};
    const GroupIndex &groups = m_list.groups();
    const GroupIndex::Slot slot = groups.slotAt(index);
    for (const SummaryItem &item : m_summaries.footerItemsFor(groupColumn())) {
        if (item.column == column && item.kind == SummaryKind::Count)
            return formatSummary(groups.group(slot.group).count, item.format);
    }
    return {};
}

void GridViewModel::tableReset()
{
    Q_EMIT rowsAboutToBeReset();
    // The rows remembered for the expanded groups may be gone with a reload: groups start
    // collapsed again, as new groups do.
    m_list.forgetGroups();
    rebuild(true);
}

// The table tells of a change once it has made it. The list goes on showing the rows as they
// stood until the change is announced, then takes it in, and the change is announced made.

void GridViewModel::insertShown(size_t at, RowId row)
{
    const std::pair<int, int> added = m_list.placing(at, row);
    if (added.second > 0)
        Q_EMIT rowsAboutToBeInserted(added.first, added.second);
    m_list.place(at, row);
    m_focus.setHint(static_cast<int>(at));
    if (added.second <= 0)
        return;
    m_focus.rowsInserted(added.first, added.second);
    Q_EMIT rowsInserted(added.first, added.second);
}

void GridViewModel::removeShown(size_t at, RowId row)
{
    const std::pair<int, int> gone = m_list.unplacing(at);
    if (gone.second > 0) {
        m_list.holdBack(row, static_cast<int>(at), -1);
        Q_EMIT rowsAboutToBeRemoved(gone.first, gone.second);
        m_list.takeIn();
    }
    m_list.unplace(at);
    removedVisible(gone);
}

void GridViewModel::rowInserted(int position)
{
    if (m_list.isIdentity()) {
        m_list.holdBack(m_table->rowAt(position), -1, position);
        Q_EMIT rowsAboutToBeInserted(position, 1);
        m_list.takeIn();
        m_focus.setHint(position);
        m_focus.rowsInserted(position, 1);
        Q_EMIT rowsInserted(position, 1);
        return;
    }
    const RowId row = m_table->rowAt(position);
    if (m_list.passes(row))
        insertShown(m_list.insertionIndex(row, position), row);
}

void GridViewModel::removedVisible(std::pair<int, int> gone)
{
    if (gone.second <= 0)
        return;
    m_focus.rowsRemoved(gone.first, gone.second);
    Q_EMIT rowsRemoved(gone.first, gone.second);
}

void GridViewModel::rowRemoved(int position, RowId row)
{
    if (m_list.isIdentity()) {
        m_list.holdBack(row, position, -1);
        Q_EMIT rowsAboutToBeRemoved(position, 1);
        m_list.takeIn();
        m_focus.setHint(-1);
        removedVisible({position, 1});
        return;
    }
    const int at = m_list.findRemoved(row, position);
    if (at < 0)
        return;
    m_focus.setHint(-1);
    removeShown(size_t(at), row);
}

void GridViewModel::movedVisible(int from, int to)
{
    // A focused row that moves is found again from the table's current record.
    m_focus.rowMoved(from, to);
    Q_EMIT rowMoved(from, to);
}

void GridViewModel::rowChanged(int oldPosition, int newPosition)
{
    const RowId row = m_table->rowAt(newPosition);
    if (m_list.isIdentity()) {
        m_focus.setHint(newPosition);
        if (oldPosition == newPosition) {
            Q_EMIT rowChangedAt(newPosition);
            return;
        }
        m_list.holdBack(row, oldPosition, newPosition);
        Q_EMIT rowAboutToMove(oldPosition, newPosition);
        m_list.takeIn();
        movedVisible(oldPosition, newPosition);
        return;
    }
    // The row's old values are gone, so its old place is found by its id.
    const int found = m_list.indexPositionOf(row);
    if (!m_list.passes(row)) {
        if (found >= 0)
            removeShown(size_t(found), row);
        m_focus.setHint(static_cast<int>(m_list.indexSize()));
        return;
    }
    if (found < 0) {
        insertShown(m_list.insertionIndex(row, newPosition), row);
        return;
    }
    const GridRowList::Replacement change = m_list.replacing(size_t(found), row, newPosition);
    const auto replace = [&] {
        m_list.unplace(size_t(found));
        m_list.place(change.at, row);
        m_focus.setHint(static_cast<int>(change.at));
    };
    if (change.gone.second > 0 && change.gone == change.added && size_t(found) == change.at) {
        replace();
        Q_EMIT rowChangedAt(change.added.first);
        return;
    }
    if (change.gone.second == 1 && change.added.second == 1) {
        m_list.holdBack(row, found, -1);
        Q_EMIT rowAboutToMove(change.gone.first, change.added.first);
        m_list.takeIn();
        replace();
        movedVisible(change.gone.first, change.added.first);
        return;
    }
    // Group rows came or went with it: the rows go first and come back after, so that each
    // announcement describes the list as it then stands.
    removeShown(size_t(found), row);
    insertShown(change.at, row);
}

void GridViewModel::currentChanged(int position)
{
    Q_UNUSED(position)
    if (!m_focus.isPlacing())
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
            index = m_list.isIdentity() ? m_table->currentPosition()
                                        : m_list.find(row, m_focus.hint());
        if (index >= 0 && m_list.isGrouped()) {
            // A record inside a collapsed group shows as its group row; a focused group row
            // stays focused while the current record lies in its group.
            const GroupIndex &groups = m_list.groups();
            const size_t position = size_t(index);
            const int g = groups.groupAt(position);
            const int focused = m_focus.index();
            if (focused >= 0 && focused < rowCount() && m_list.groupOfRow(focused) == g)
                index = focused;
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
    if (!m_focus.queueAdoption())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_focus.adoptionRan();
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
    if (m_focus.set(index))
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
    m_focus.setHint(m_list.isIdentity() ? position : m_list.find(target.row, index));
    if (position != m_table->currentPosition()) {
        m_table->setCurrentPosition(position);
    } else if (groupColumn() >= 0) {
        // The record is current already, perhaps under its focused group row: focus the row.
        const int shown = indexOfRow(target.row);
        setFocus(shown >= 0 ? shown : m_focus.index());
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
    const int focused = m_focus.index();
    if (focused < 0 || focused >= rowCount())
        return false;
    const GridRow r = rowAt(focused);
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
    const int index = m_focus.index();
    const bool shown = index >= 0 && index < rowCount();
    const GridRow focused = shown ? rowAt(index) : GridRow{};
    const bool onMemo =
        shown && focused.kind == RowKind::Data && focused.row == m_table->currentRow();
    const RowId neighbour = onMemo ? neighbourInGroup(index) : memdata::kNoRow;
    m_focus.beginPlacing();
    try {
        m_table->deleteCurrent();
    } catch (...) {
        m_focus.endPlacing();
        syncFocusFromTable();
        throw;
    }
    m_focus.endPlacing();
    const int count = rowCount();
    const int now = m_focus.index();
    const int removedAt = m_focus.removedAt();
    if (neighbour != memdata::kNoRow) {
        setFocusedRow(indexOfRow(neighbour));
    } else if (now >= 0 && now < count && rowAt(now).kind == RowKind::Group) {
        // The collapsed group still stands: it keeps the focus, with a memo of it current.
        focusGroupRow(rowAt(now).group);
    } else if (count > 0 && (onMemo || removedAt >= 0)) {
        const int place = std::min(removedAt >= 0 ? removedAt : index, count - 1);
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
