// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The focused row of a grid view: its index in the visible rows (-1 for none), kept on its row
// as rows come, go and move, the place a row was last looked up at, and what a delete needs
// while it places the focus itself rather than following the table's choice. It knows no
// table; the view model tells it what happened to the rows and decides where the focus goes.

#include <QString>

namespace pensilio::grid {

class GridRowList;

class GridFocus
{
public:
    int index() const { return m_index; }
    // True when the index changed. The hint follows the focus.
    bool set(int index);
    // Forgets the focused row without a word, for a list built again: the table says anew
    // which row is current.
    void forget() { m_index = -1, m_hint = -1; }
    // Puts the focus on a row without a word, for rows that are then announced as reset.
    void setQuietly(int index) { m_index = index; }

    // A place of the row index (or table position) to look a row up at first; -1 when none.
    int hint() const { return m_hint; }
    void setHint(int hint) { m_hint = hint; }

    // Keeping the focus on its row. A focused row that goes, or moves, leaves nothing focused
    // until the table's current record is found again.
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void rowMoved(int from, int to);
    // A group folds the rows after its group row away: a focus on one of them goes to the group
    // row (true then), the record staying current.
    bool rowsFolded(int groupRow, int count);

    // While a delete places the focus itself the table's next record is not followed; the
    // first visible row the delete took away is kept for it, to be read once it is done.
    void beginPlacing() { m_placing = true, m_removedAt = -1; }
    void endPlacing() { m_placing = false; }
    bool isPlacing() const { return m_placing; }
    int removedAt() const { return m_removedAt; }

    // A current record that is not shown is replaced by a shown one once the table has told
    // every observer; true when that is to be queued now (it is not yet).
    bool queueAdoption();
    void adoptionRan() { m_adoptionQueued = false; }

    // Empty when the focus is sound over these rows: on a shown row that takes focus, or none.
    // Otherwise the first fault.
    QString check(const GridRowList &rows) const;

private:
    int m_index = -1;
    int m_hint = -1;
    bool m_placing = false;
    int m_removedAt = -1;
    bool m_adoptionQueued = false;
};

} // namespace pensilio::grid
