// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/model/GridFocus.h"

#include "platform/grid/model/GridRowList.h"

namespace pensilio::grid {

bool GridFocus::set(int index)
{
    // The hint moves even when the index does not, so a repeated set still changes where the next
    // lookup starts.
    m_hint = index;
    if (index == m_index)
        return false;
    m_index = index;
    return true;
}

void GridFocus::rowsInserted(int first, int count)
{
    if (count > 0 && m_index >= first)
        m_index += count;
}

void GridFocus::rowsRemoved(int first, int count)
{
    if (count <= 0)
        return;
    // Only the first removal during placing is kept, for the caller to read back through
    // removedAt.
    if (m_placing && m_removedAt < 0)
        m_removedAt = first;
    // A removed focus leaves nothing focused, and later rows shift up: focus 7 after removing rows
    // 2 to 4 becomes 4.
    if (m_index >= first && m_index < first + count)
        m_index = -1;
    else if (m_index >= first + count)
        m_index -= count;
}

void GridFocus::rowMoved(int from, int to)
{
    // For example, a move from 2 to 5 turns focus 4 into 3, and a move from 5 to 2 turns focus 3
    // into 4.
    if (m_index == from)
        m_index = -1;
    else if (from < m_index && m_index <= to)
        --m_index;
    else if (to <= m_index && m_index < from)
        ++m_index;
}

bool GridFocus::rowsFolded(int groupRow, int count)
{
    const int first = groupRow + 1;
    // For example, group row 3 folding 4 rows hides rows 4 to 7: focus 9 becomes 5, and focus 6
    // goes to 3 along with the hint.
    if (m_index >= first + count) {
        m_index -= count;
        return false;
    }
    if (m_index < first)
        return false;
    m_index = m_hint = groupRow;
    return true;
}

bool GridFocus::queueAdoption()
{
    // Nothing is queued while a delete places the focus, nor a second time before adoptionRan.
    if (m_adoptionQueued || m_placing)
        return false;
    m_adoptionQueued = true;
    return true;
}

QString GridFocus::check(const GridRowList &rows) const
{
    const int count = rows.count();
    if (m_index < -1 || m_index >= count)
        return QStringLiteral("the focus %1 is outside the %2 rows").arg(m_index).arg(count);
    if (m_index >= 0 && rows.at(m_index).kind == RowKind::GroupFooter)
        return QStringLiteral("the focus %1 is on a footer").arg(m_index);
    if (m_removedAt < -1 || m_hint < -1)
        return QStringLiteral("a place below -1 (removed at %1, hint %2)").arg(m_removedAt).arg(m_hint);
    return {};
}

} // namespace pensilio::grid
