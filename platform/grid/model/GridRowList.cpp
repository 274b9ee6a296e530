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
        return m_table->recordCount() + (m_held.from >= 0 ? 1 : 0) - (m_held.to >= 0 ? 1 : 0);
    // Grouped, the count includes group rows and footers; otherwise it is one entry per row of the
    // index.
    return isGrouped() ? m_groups.visibleCount() : static_cast<int>(m_rows.size());
}

GridRow GridRowList::at(int index) const
{
    GridRow r;
    if (m_identity) {
        // A negative position means the held row itself: it sits at 'from' with 'to' at -1, which
        // is a removed row the table no longer has.
        const int position = shownTablePosition(index);
        r.row = position < 0 ? m_held.row : m_table->rowAt(position);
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
            // The slot's position is a place in m_rows. Level 1 is correct because the list groups
            // by one field only.
            r.row = m_rows[slot.position];
            r.level = 1;
            break;
        }
    }
    return r;
}

int GridRowList::visibleIndexOfPosition(size_t position) const
{
    // Ungrouped, a place of the index is its visible index.
    return isGrouped() ? m_groups.visibleIndexOf(position) : static_cast<int>(position);
}

int GridRowList::shownTablePosition(int index) const
{
    // The rows other than the held one keep their order; the held one stands at 'from' in the
    // list and at 'to' in the table.
    if (m_held.from < 0 && m_held.to < 0)
        return index;
    // Example with from 2 and to 5: index 2 maps to 5, index 3 to 2, index 5 to 4 and index 6 to
    // 6. Only indexes between the two places shift by one.
    if (index == m_held.from)
        return m_held.to;
    // First the held row is dropped from the list's numbering, then it is counted back in at its
    // table place. For a removed row (to -1) only the first step applies; for an inserted row
    // (from -1) only the second.
    const int other = m_held.from >= 0 && index > m_held.from ? index - 1 : index;
    return m_held.to >= 0 && other >= m_held.to ? other + 1 : other;
}

int GridRowList::indexOf(RowId row, int hint) const
{
    if (!m_table || !m_table->isOpen())
        return -1;
    // Outside identity mode, 'from' is a place of the index, not a table position, so it still
    // needs mapping to a visible index.
    if (m_held.row == row && m_held.from >= 0)
        return m_identity ? m_held.from : visibleIndexOfPosition(size_t(m_held.from));
    if (!m_identity) {
        const int position = find(row, hint);
        return position < 0 ? -1 : visibleIndexOfPosition(size_t(position));
    }
    const int position = m_table->positionOf(row);
    if (position < 0 || (m_held.from < 0 && m_held.to < 0))
        return position;
    if (position == m_held.to)
        return m_held.from;
    const int other = m_held.to >= 0 && position > m_held.to ? position - 1 : position;
    return m_held.from >= 0 && other >= m_held.from ? other + 1 : other;
}

void GridRowList::holdBack(RowId row, int from, int to)
{
    // Only records the change; count, at and indexOf read it until takeIn() clears it.
    m_held = Held{row, from, to};
}

int GridRowList::groupOfRow(int index) const
{
    // The bounds check keeps slotAt to valid visible indexes. A focus of -1 therefore gives -1.
    if (!isGrouped() || index < 0 || index >= m_groups.visibleCount())
        return -1;
    const GroupIndex::Slot slot = m_groups.slotAt(index);
    return slot.kind == GroupIndex::SlotKind::Group ? slot.group : -1;
}

size_t GridRowList::memoryBytes() const
{
    // Counts reserved capacity, not size, because insertEntry grows the vector ahead of use.
    return m_rows.capacity() * sizeof(RowId) + m_groups.memoryBytes();
}

RowKeyCompare GridRowList::comparator() const
{
    std::vector<RowKeyCompare::FieldKey> keys;
    // The keys follow the index order: group value first, then the sort list. Equal keys are
    // ordered by table position at each call site, not here.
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
    // Each expanded group is remembered by its first row. The group entries still describe the old
    // index, so the start bound guards the read.
    for (int g = 0; g < m_groups.groupCount(); ++g) {
        if (m_groups.group(g).expanded && m_groups.group(g).start < m_rows.size())
            expanded.push_back(m_rows[m_groups.group(g).start]);
    }
    m_table = table;
    m_ordering = std::move(ordering);
    m_filter = std::move(filter);
    // With no sort keys, no filter and no group field, the rows are the table's order and no index
    // is kept.
    m_identity = m_ordering.sortKeys.empty() && !m_filter && m_ordering.groupField < 0;
    m_rows.clear();
    m_groups.clear();
    if (m_identity || !m_table || !m_table->isOpen()) {
        // Clearing keeps the capacity, so it is released explicitly when no index is needed.
        m_rows.shrink_to_fit();
        return;
    }
    const auto &order = m_table->order();
    if (m_filter) {
        for (RowId row : order) {
            if (passes(row))
                m_rows.push_back(row);
        }
    } else {
        m_rows = order;
    }
    // This sorts by the sort list only; buildGroups then orders by the group value on top of it.
    sortRows(m_rows, RowKeyCompare(*m_table, m_ordering.sortKeys));
    if (m_ordering.groupField < 0)
        return;
    buildGroups();
    // The new groups are in group-value order, so a binary search by the remembered row's value
    // finds its group. The row itself may now be filtered out; only its value matters.
    const RowKeyCompare byGroup(*m_table, {{m_ordering.groupField, m_ordering.groupDescending}});
    std::vector<GroupEntry> groups;
    for (int g = 0; g < m_groups.groupCount(); ++g)
        groups.push_back(m_groups.group(g));
    for (RowId row : expanded) {
        const auto it =
            std::partition_point(groups.begin(), groups.end(), [&](const GroupEntry &e) {
                return byGroup.compare(m_rows[e.start], row) < 0;
            });
        // If no group has that value any more, nothing is expanded for it.
        if (it != groups.end() && byGroup.compare(m_rows[it->start], row) == 0)
            it->expanded = true;
    }
    // The groups are assigned again with their expanded flags set, replacing those that
    // buildGroups assigned.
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
        // A new group starts wherever the group value differs from the row before. For values A,
        // A, B this gives runs of two rows at 0 and one row at 2.
        if (i == 0 || byGroup.compare(m_rows[i - 1], m_rows[i]) != 0)
            groups.push_back({quint32(i), 0, 0, false});
        ++groups.back().count;
    }
    m_groups.assign(std::move(groups));
}

bool GridRowList::sameGroup(RowId a, RowId b) const
{
    // Only equality is asked for, so the direction makes no difference here.
    const RowKeyCompare byGroup(*m_table, {{m_ordering.groupField, false}});
    return byGroup.compare(a, b) == 0;
}

template <typename RowAt>
size_t GridRowList::insertionIndexIn(size_t size, RowAt rowAt, RowId row, int tablePosition) const
{
    const RowKeyCompare compare = comparator();
    // The first place whose row does not sort before this one. A removed row has no table
    // position any more, but it is where the search ends.
    size_t low = 0, high = size;
    while (low < high) {
        // A lower bound over the index: low ends at the first place whose row does not sort before
        // 'row'.
        const size_t mid = low + (high - low) / 2;
        const RowId e = rowAt(mid);
        bool before = false;
        // The row is never counted as before itself. A row still in the index, whose values have
        // just changed, therefore does not shift its own result.
        if (e != row) {
            const int c = compare.compare(e, row);
            // Equal keys fall back to table position. A row at table position 7 goes after an
            // equal row at 3 and before an equal row at 9.
            before = c < 0 || (c == 0 && m_table->positionOf(e) < tablePosition);
        }
        if (before)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

size_t GridRowList::insertionIndex(RowId row, int tablePosition) const
{
    return insertionIndexIn(
        m_rows.size(), [this](size_t i) { return m_rows[i]; }, row, tablePosition);
}

int GridRowList::find(RowId row, int hint) const
{
    // The hint is accepted only when it names this very row, so a stale hint costs one comparison.
    if (hint >= 0 && static_cast<size_t>(hint) < m_rows.size() && m_rows[size_t(hint)] == row)
        return hint;
    // A held-back removed row is no longer in the table, but it still shows at its old place.
    if (!m_identity && m_held.row == row && m_held.from >= 0)
        return m_held.from;
    // Without an open table no row is shown: a view being detached at the program's end
    // must not look rows up in a table it no longer has.
    if (!m_table || !m_table->isOpen())
        return -1;
    const int position = m_table->positionOf(row);
    // A row the table lacks, or one the filter rejects, has no place in the index.
    if (position < 0 || !passes(row))
        return -1;
    const size_t i = insertionIndex(row, position);
    if (i < m_rows.size() && m_rows[i] == row)
        return static_cast<int>(i);
    // Linear fallback, for a row whose place by order no longer matches its place in the index,
    // such as one whose values have just changed.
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
    // Falls back to searching by id alone when the ordered search does not land on the row.
    return indexPositionOf(row);
}

void GridRowList::insertEntry(size_t at, RowId row)
{
    // Grow by an eighth, not by doubling, so a million rows never carry a million spare slots.
    if (m_rows.size() == m_rows.capacity())
        m_rows.reserve(m_rows.size() + m_rows.size() / 8 + 64);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
}

template <typename RowAt>
GridRowList::Placement GridRowList::placementIn(const GroupIndex &groups, size_t size,
                                                RowAt rowAt, size_t at, RowId row) const
{
    // The row joins the group of a neighbour with its value, or starts a group of its own
    // there; the index is ordered by the group value first, so only the neighbours can match.
    int g = groups.groupAt(at);
    // If 'at' starts group g, the row before it ends g-1. Otherwise g moves on one, so g-1 is
    // tested through the row at at-1.
    if (g < 0 || groups.group(g).start != at)
        ++g;
    if (g > 0 && sameGroup(rowAt(at - 1), row))
        return {g - 1, false};
    if (g < groups.groupCount() && at < size && sameGroup(rowAt(at), row))
        return {g, false};
    return {g, true};
}

std::pair<int, int> GridRowList::placedRows(const GroupIndex &groups, size_t at, Placement p)
{
    // visibleRowsOf(1, false) is what a collapsed group of one row shows, as the footer mode
    // decides.
    if (p.newGroup) {
        // A new group comes collapsed, where the group now at its place has its group row.
        const int first = p.group < groups.groupCount() ? groups.groupRowIndex(p.group)
                                                        : groups.visibleCount();
        return {first, groups.visibleRowsOf(1, false)};
    }
    const GroupEntry &e = groups.group(p.group);
    if (!e.expanded)
        return {-1, 0};
    // Example: a group row at 10, a group starting at place 40, and at = 43 give visible index 10
    // + 1 + 3 = 14. A collapsed group adds nothing visible.
    return {int(e.firstVisible + 1 + (quint32(at) - e.start)), 1};
}

std::pair<int, int> GridRowList::unplacedRows(const GroupIndex &groups, size_t at)
{
    const int g = groups.groupAt(at);
    // The group's last row takes its group row, and footer if any, along with it.
    if (groups.group(g).count == 1)
        return {groups.groupRowIndex(g), groups.visibleRows(g)};
    // Any other row of the group shows only while the group is expanded.
    return {groups.visibleIndexOf(at), groups.group(g).expanded ? 1 : 0};
}

std::pair<int, int> GridRowList::placing(size_t at, RowId row) const
{
    // Ungrouped, every row of the index is one visible row.
    if (!isGrouped())
        return {static_cast<int>(at), 1};
    const auto rowAt = [this](size_t i) { return m_rows[i]; };
    return placedRows(m_groups, at, placementIn(m_groups, m_rows.size(), rowAt, at, row));
}

std::pair<int, int> GridRowList::unplacing(size_t at) const
{
    if (!isGrouped())
        return {static_cast<int>(at), 1};
    return unplacedRows(m_groups, at);
}

GridRowList::Replacement GridRowList::replacing(size_t from, RowId row, int tablePosition) const
{
    // The index as it stands with the row taken out, read through rather than made.
    const auto without = [this, from](size_t i) { return m_rows[i < from ? i : i + 1]; };
    const size_t size = m_rows.size() - 1;
    Replacement r;
    r.at = insertionIndexIn(size, without, row, tablePosition);
    if (!isGrouped()) {
        r.gone = {static_cast<int>(from), 1};
        r.added = {static_cast<int>(r.at), 1};
        return r;
    }
    r.gone = unplacedRows(m_groups, from);
    // The groups are copied and the row removed, so the placement is judged against the groups as
    // they will stand once the row is gone.
    GroupIndex groups = m_groups;
    groups.removeRow(from);
    r.added = placedRows(groups, r.at, placementIn(groups, size, without, r.at, row));
    return r;
}

std::pair<int, int> GridRowList::place(size_t at, RowId row)
{
    if (!isGrouped()) {
        insertEntry(at, row);
        return {static_cast<int>(at), 1};
    }
    const auto rowAt = [this](size_t i) { return m_rows[i]; };
    const Placement p = placementIn(m_groups, m_rows.size(), rowAt, at, row);
    // The visible rows are worked out from the groups before they change, as in placing(). The row
    // is then added to m_rows before the group index is updated.
    const std::pair<int, int> added = placedRows(m_groups, at, p);
    insertEntry(at, row);
    m_groups.insertRow(at, p.group, p.newGroup);
    return added;
}

std::pair<int, int> GridRowList::unplace(size_t at)
{
    // The answer is read before the groups or rows change. The group index drops the row before
    // m_rows does.
    const std::pair<int, int> gone = unplacing(at);
    if (isGrouped())
        m_groups.removeRow(at);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(at));
    return gone;
}

GridRowList GridRowList::rebuilt() const
{
    // The copy carries the expanded groups, so rebuild() finds them and keeps them expanded.
    GridRowList fresh = *this;
    fresh.rebuild(m_table, m_ordering, m_filter);
    return fresh;
}

QString GridRowList::check() const
{
    const bool open = m_table && m_table->isOpen();
    // In identity mode, or without an open table, there is no index, so any rows or groups held
    // are a fault.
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
    // Sorting both sides compares them as sets with counts, so a missing, extra or duplicated row
    // each shows up.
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
        // This is the same order insertionIndexIn searches by. A tie with a higher table position
        // first is out of order.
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
        // The groups must follow one another with no gap and no empty run.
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
        // Two neighbouring groups with the same value should have been one.
        if (g > 0 && sameGroup(m_rows[e.start - 1], m_rows[e.start]))
            return QStringLiteral("groups %1 and %2 share a value").arg(g - 1).arg(g);
        // A group's first visible index must equal the visible rows of all the groups before it.
        if (e.firstVisible != visible)
            return QStringLiteral("group %1's row is at %2, not at %3")
                .arg(g)
                .arg(e.firstVisible)
                .arg(visible);
        start += e.count;
        visible += quint32(m_groups.visibleRows(g));
    }
    // The runs must end exactly at the end of the index.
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
    // Rows are compared place by place, so the same rows in another order also differ.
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
    // Checked last, because count() also reflects held-back rows, which the index and groups do
    // not hold.
    if (count() != other.count())
        return QStringLiteral("%1 and %2 visible rows").arg(count()).arg(other.count());
    return {};
}

} // namespace pensilio::grid
