// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/model/GroupIndex.h"

#include <algorithm>

namespace pensilio::grid {

void GroupIndex::assign(std::vector<GroupEntry> groups)
{
    m_groups = std::move(groups);
    // Any firstVisible values passed in are overwritten here, so callers need only fill start,
    // count and expanded.
    renumber(0);
}

void GroupIndex::setFooterMode(GroupFooterMode mode)
{
    m_footers = mode;
    // The footer mode changes how many rows every group shows, so all groups are numbered again.
    renumber(0);
}

int GroupIndex::footerRowsOf(bool expanded) const
{
    switch (m_footers) {
    case GroupFooterMode::Never:
        return 0;
    case GroupFooterMode::WhenExpanded:
        return expanded ? 1 : 0;
    case GroupFooterMode::Always:
        return 1;
    }
    // Reached only if m_footers holds a value outside the enum.
    return 0;
}

int GroupIndex::visibleRows(int g) const
{
    return visibleRowsOf(group(g).count, group(g).expanded);
}

int GroupIndex::visibleRowsOf(quint32 count, bool expanded) const
{
    // Example: 3 rows expanded with footers Always gives 1 + 3 + 1 = 5 rows; collapsed gives 1 + 0
    // + 1 = 2.
    return 1 + (expanded ? static_cast<int>(count) : 0) + footerRowsOf(expanded);
}

void GroupIndex::renumber(size_t from)
{
    // Numbering resumes after the end of group from-1, so every group before 'from' must already
    // be numbered correctly; m_visible ends as the total.
    quint32 visible = from == 0 ? 0 : m_groups[from - 1].firstVisible + visibleRows(int(from - 1));
    for (size_t g = from; g < m_groups.size(); ++g) {
        m_groups[g].firstVisible = visible;
        visible += static_cast<quint32>(visibleRows(static_cast<int>(g)));
    }
    m_visible = visible;
}

GroupIndex::Slot GroupIndex::slotAt(int visibleIndex) const
{
    const auto it =
        std::upper_bound(m_groups.begin(), m_groups.end(), quint32(visibleIndex),
                         [](quint32 v, const GroupEntry &e) { return v < e.firstVisible; });
    // The group before the first one starting beyond the index holds it; visibleIndex must lie in
    // 0 to visibleCount()-1, or g would be -1.
    const int g = static_cast<int>(it - m_groups.begin()) - 1;
    const GroupEntry &e = group(g);
    const quint32 offset = quint32(visibleIndex) - e.firstVisible;
    if (offset == 0)
        return {SlotKind::Group, g, e.start};
    // Example: firstVisible 10, start 40, count 3, expanded: index 10 is the group row, 11 to 13
    // are positions 40 to 42, and 14 is the footer.
    if (e.expanded && offset <= e.count)
        return {SlotKind::Data, g, size_t(e.start + offset - 1)};
    return {SlotKind::Footer, g, e.start};
}

int GroupIndex::groupAt(size_t position) const
{
    const auto it = std::upper_bound(m_groups.begin(), m_groups.end(), quint32(position),
                                     [](quint32 p, const GroupEntry &e) { return p < e.start; });
    // -1 when there are no groups or position lies before the first group's start.
    return static_cast<int>(it - m_groups.begin()) - 1;
}

int GroupIndex::visibleIndexOf(size_t position) const
{
    const int g = groupAt(position);
    if (g < 0 || !group(g).expanded)
        return -1;
    return static_cast<int>(group(g).firstVisible + 1 + (quint32(position) - group(g).start));
}

void GroupIndex::setExpanded(int g, bool expanded)
{
    // An unchanged flag skips renumbering.
    if (group(g).expanded == expanded)
        return;
    m_groups[size_t(g)].expanded = expanded;
    // Only groups from g onward move; earlier ones keep their numbers.
    renumber(size_t(g));
}

void GroupIndex::setAllExpanded(bool expanded)
{
    for (GroupEntry &e : m_groups)
        e.expanded = expanded;
    renumber(0);
}

void GroupIndex::insertRow(size_t position, int g, bool newGroup)
{
    if (newGroup)
        m_groups.insert(m_groups.begin() + g, GroupEntry{quint32(position), 1, 0, false});
    else
        ++m_groups[size_t(g)].count;
    for (size_t i = size_t(g) + 1; i < m_groups.size(); ++i)
        ++m_groups[i].start;
    renumber(size_t(g));
}

void GroupIndex::removeRow(size_t position)
{
    const int g = groupAt(position);
    if (g < 0)
        return;
    for (size_t i = size_t(g) + 1; i < m_groups.size(); ++i)
        --m_groups[i].start;
    // Once its last row goes, the group is erased and renumbering starts at whatever group now
    // sits at g.
    if (--m_groups[size_t(g)].count == 0)
        m_groups.erase(m_groups.begin() + g);
    renumber(size_t(g));
}

} // namespace pensilio::grid
