// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/model/GridRowList.h"

#include <algorithm>

namespace pensilio::grid {

using memdata::RowId;

int GridRowList::count() const
{
    if (!m_table || !m_table->isOpen())
        return 0;
    if (m_identity)
        return m_table->recordCount();
    return isGrouped() ? m_groups.visibleCount() : static_cast<int>(m_rows.size());
}

GridRow GridRowList::at(int index) const
{
    GridRow r;
    if (m_identity) {
        r.row = m_table->rowAt(index);
    } else if (!isGrouped()) {
        r.row = m_rows[static_cast<size_t>(index)];
    } else {
        const GroupIndex::Slot slot = m_groups.slotAt(index);
        r.group = slot.group;
        switch (slot.kind) {
        case GroupIndex::SlotKind::Group:
            r.kind = RowKind::Group;
            break;
        case GroupIndex::SlotKind::Footer:
            r.kind = RowKind::GroupFooter;
            break;
        case GroupIndex::SlotKind::Data:
            r.row = m_rows[slot.position];
            r.level = 1;
            break;
        }
    }
    return r;
}

int GridRowList::visibleIndexOfPosition(size_t position) const
{
    return isGrouped() ? m_groups.visibleIndexOf(position) : static_cast<int>(position);
}

int GridRowList::groupOfRow(int index) const
{
    if (!isGrouped() || index < 0 || index >= m_groups.visibleCount())
        return -1;
    const GroupIndex::Slot slot = m_groups.slotAt(index);
    return slot.kind == GroupIndex::SlotKind::Group ? slot.group : -1;
}

size_t GridRowList::memoryBytes() const
{
    return m_rows.capacity() * sizeof(RowId) + m_groups.memoryBytes();
}

RowKeyCompare GridRowList::comparator() const
{
    std::vector<RowKeyCompare::FieldKey> keys;
    if (m_ordering.groupField >= 0)
        keys.push_back({m_ordering.groupField, m_ordering.groupDescending});
    keys.insert(keys.end(), m_ordering.sortKeys.begin(), m_ordering.sortKeys.end());
    return RowKeyCompare(*m_table, std::move(keys));
}

bool GridRowList::passes(RowId row) const
{
    return !m_filter || m_filter(*m_table, row);
}

void GridRowList::rebuild(const memdata::Table *table, Ordering ordering, Filter filter)
{
    std::vector<RowId> expanded;
    for (int g = 0; g < m_groups.groupCount(); ++g) {
        if (m_groups.group(g).expanded && m_groups.group(g).start < m_rows.size())
            expanded.push_back(m_rows[m_groups.group(g).start]);
    }
    m_table = table;
    m_ordering = std::move(ordering);
    m_filter = std::move(filter);
    m_identity = m_ordering.sortKeys.empty() && !m_filter && m_ordering.groupField < 0;
    m_rows.clear();
    m_groups.clear();
    if (m_identity || !m_table || !m_table->isOpen()) {
        m_rows.shrink_to_fit();
        return;
    }
    const std::vector<RowId> &order = m_table->order();
    if (m_filter) {
        for (RowId row : order) {
            if (passes(row))
                m_rows.push_back(row);
        }
    } else {
        m_rows = order;
    }
    sortRows(m_rows, RowKeyCompare(*m_table, m_ordering.sortKeys));
    if (m_ordering.groupField < 0)
        return;
    buildGroups();
    const RowKeyCompare byGroup(*m_table, {{m_ordering.groupField, m_ordering.groupDescending}});
    std::vector<GroupEntry> groups;
    for (int g = 0; g < m_groups.groupCount(); ++g)
        groups.push_back(m_groups.group(g));
    for (RowId row : expanded) {
        const auto it =
            std::partition_point(groups.begin(), groups.end(), [&](const GroupEntry &e) {
                return byGroup.compare(m_rows[e.start], row) < 0;
            });
        if (it != groups.end() && byGroup.compare(m_rows[it->start], row) == 0)
            it->expanded = true;
    }
    m_groups.assign(std::move(groups));
}

void GridRowList::buildGroups()
{
    // A stable sort by the group value alone keeps the sort list's order inside each group; a
    // column of few values (subjects) sorts in one counting pass, so this stays near linear.
    const RowKeyCompare byGroup(*m_table, {{m_ordering.groupField, m_ordering.groupDescending}});
    sortRows(m_rows, byGroup);
    std::vector<GroupEntry> groups;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || byGroup.compare(m_rows[i - 1], m_rows[i]) != 0)
            groups.push_back({quint32(i), 0, 0, false});
        ++groups.back().count;
    }
    m_groups.assign(std::move(groups));
}

bool GridRowList::sameGroup(RowId a, RowId b) const
{
    const RowKeyCompare byGroup(*m_table, {{m_ordering.groupField, false}});
    return byGroup.compare(a, b) == 0;
}

size_t GridRowList::insertionIndex(RowId row, int tablePosition) const
{
    const RowKeyCompare compare = comparator();
    const auto it = std::partition_point(
        m_rows.begin(), m_rows.end(), [&compare, this, row, tablePosition](RowId e) {
            // A removed row has no table position any more, but it is where the search ends.
            if (e == row)
                return false;
            const int c = compare.compare(e, row);
            return c < 0 || (c == 0 && m_table->positionOf(e) < tablePosition);
        });
    return static_cast<size_t>(it - m_rows.begin());
}

int GridRowList::find(RowId row, int hint) const
{
    if (hint >= 0 && static_cast<size_t>(hint) < m_rows.size() && m_rows[size_t(hint)] == row)
        return hint;
    // Without an open table no row is shown: a view being detached at the program's end
    // must not look rows up in a table it no longer has.
    if (!m_table || !m_table->isOpen())
        return -1;
    const int position = m_table->positionOf(row);
    if (position < 0 || !passes(row))
        return -1;
    const size_t i = insertionIndex(row, position);
    if (i < m_rows.size() && m_rows[i] == row)
        return static_cast<int>(i);
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

int GridRowList::indexPositionOf(RowId row) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

int GridRowList::findRemoved(RowId row, int oldPosition) const
{
    // The removed row no longer has a table position; it sat where rows at or after its old
    // position now begin, so the same search finds it.
    const size_t at = insertionIndex(row, oldPosition);
    if (at < m_rows.size() && m_rows[at] == row)
        return static_cast<int>(at);
    return indexPositionOf(row);
}

void GridRowList::insertEntry(size_t at, RowId row)
{
    // Grow by an eighth, not by doubling, so a million rows never carry a million spare slots.
    if (m_rows.size() == m_rows.capacity())
        m_rows.reserve(m_rows.size() + m_rows.size() / 8 + 64);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
}

std::pair<int, int> GridRowList::place(size_t at, RowId row)
{
    if (!isGrouped()) {
        insertEntry(at, row);
        return {static_cast<int>(at), 1};
    }
    // The row joins the group of a neighbour with its value, or starts a group of its own
    // there; the index is ordered by the group value first, so only the neighbours can match.
    int g = m_groups.groupAt(at);
    if (g < 0 || m_groups.group(g).start != at)
        ++g;
    int target = g;
    bool newGroup = true;
    if (g > 0 && sameGroup(m_rows[at - 1], row)) {
        target = g - 1;
        newGroup = false;
    } else if (g < m_groups.groupCount() && sameGroup(m_rows[at], row)) {
        newGroup = false;
    }
    insertEntry(at, row);
    m_groups.insertRow(at, target, newGroup);
    if (newGroup)
        return {m_groups.groupRowIndex(target), m_groups.visibleRows(target)};
    const int index = m_groups.visibleIndexOf(at);
    return {index, index < 0 ? 0 : 1};
}

std::pair<int, int> GridRowList::unplace(size_t at)
{
    std::pair<int, int> gone{static_cast<int>(at), 1};
    if (isGrouped()) {
        const int g = m_groups.groupAt(at);
        if (m_groups.group(g).count == 1)
            gone = {m_groups.groupRowIndex(g), m_groups.visibleRows(g)};
        else
            gone = {m_groups.visibleIndexOf(at), m_groups.group(g).expanded ? 1 : 0};
        m_groups.removeRow(at);
    }
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(at));
    return gone;
}

GridRowList GridRowList::rebuilt() const
{
    GridRowList fresh = *this;
    fresh.rebuild(m_table, m_ordering, m_filter);
    return fresh;
}

QString GridRowList::check() const
{
    const bool open = m_table && m_table->isOpen();
    if (m_identity || !open) {
        if (!m_rows.empty() || m_groups.groupCount() > 0)
            return QStringLiteral("%1 rows and %2 groups of an index that is not there")
                .arg(m_rows.size())
                .arg(m_groups.groupCount());
        return {};
    }
    // Every row the table has and the filter passes, once each.
    std::vector<RowId> expected;
    for (RowId row : m_table->order()) {
        if (passes(row))
            expected.push_back(row);
    }
    std::vector<RowId> shown = m_rows;
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    if (shown != expected)
        return QStringLiteral("the index holds %1 rows where the table shows %2 (or others)")
            .arg(shown.size())
            .arg(expected.size());
    // In order: by the group value, the sort list, then table position.
    const RowKeyCompare compare = comparator();
    for (size_t i = 1; i < m_rows.size(); ++i) {
        const int c = compare.compare(m_rows[i - 1], m_rows[i]);
        if (c > 0 ||
            (c == 0 && m_table->positionOf(m_rows[i - 1]) > m_table->positionOf(m_rows[i])))
            return QStringLiteral("rows %1 and %2 of the index are out of order").arg(i - 1).arg(i);
    }
    if (!isGrouped()) {
        if (m_groups.groupCount() > 0)
            return QStringLiteral("%1 groups in a list that is not grouped")
                .arg(m_groups.groupCount());
        return {};
    }
    // The groups: exact runs of equal values that cover the index, their group rows counted.
    quint32 start = 0;
    quint32 visible = 0;
    for (int g = 0; g < m_groups.groupCount(); ++g) {
        const GroupEntry &e = m_groups.group(g);
        if (e.start != start || e.count == 0)
            return QStringLiteral("group %1 spans %2+%3 where %4 was next")
                .arg(g)
                .arg(e.start)
                .arg(e.count)
                .arg(start);
        if (e.start + e.count > m_rows.size())
            return QStringLiteral("group %1 runs past the index").arg(g);
        for (quint32 i = e.start + 1; i < e.start + e.count; ++i) {
            if (!sameGroup(m_rows[e.start], m_rows[i]))
                return QStringLiteral("group %1 holds a row of another value").arg(g);
        }
        if (g > 0 && sameGroup(m_rows[e.start - 1], m_rows[e.start]))
            return QStringLiteral("groups %1 and %2 share a value").arg(g - 1).arg(g);
        if (e.firstVisible != visible)
            return QStringLiteral("group %1's row is at %2, not at %3")
                .arg(g)
                .arg(e.firstVisible)
                .arg(visible);
        start += e.count;
        visible += quint32(m_groups.visibleRows(g));
    }
    if (start != m_rows.size())
        return QStringLiteral("the groups cover %1 of %2 rows").arg(start).arg(m_rows.size());
    if (quint32(m_groups.visibleCount()) != visible)
        return QStringLiteral("the groups count %1 visible rows, not %2")
            .arg(m_groups.visibleCount())
            .arg(visible);
    return {};
}

QString GridRowList::differenceFrom(const GridRowList &other) const
{
    if (m_identity != other.m_identity)
        return QStringLiteral("one list is the table's order and the other is not");
    if (m_rows != other.m_rows)
        return QStringLiteral("the indexes differ (%1 and %2 rows)")
            .arg(m_rows.size())
            .arg(other.m_rows.size());
    if (m_groups.groupCount() != other.m_groups.groupCount())
        return QStringLiteral("%1 and %2 groups")
            .arg(m_groups.groupCount())
            .arg(other.m_groups.groupCount());
    for (int g = 0; g < m_groups.groupCount(); ++g) {
        const GroupEntry &a = m_groups.group(g);
        const GroupEntry &b = other.m_groups.group(g);
        if (a.start != b.start || a.count != b.count || a.firstVisible != b.firstVisible ||
            a.expanded != b.expanded)
            return QStringLiteral("group %1 differs").arg(g);
    }
    if (count() != other.count())
        return QStringLiteral("%1 and %2 visible rows").arg(count()).arg(other.count());
    return {};
}

} // namespace pensilio::grid
