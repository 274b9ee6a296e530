// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a grid view shows, kept up to date one table change at a time. With no sorting,
// filtering or grouping they are the table's own order and nothing is copied; otherwise they
// are an index of RowIds ordered by the group value, the sort list and table position, and a
// grouped list keeps its groups as runs of that index, so a data row still costs four bytes
// and the visible list (group rows, data rows, footers) is decoded on demand by at().
// check() verifies the list against its table; the view model owns one.

#include "platform/grid/model/GridOptions.h"
#include "platform/grid/model/GroupIndex.h"
#include "platform/grid/model/RowOrder.h"
#include "platform/memdata/Table.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace pensilio::grid {

enum class RowKind : quint8
{
    Data,
    Group,
    GroupFooter
};

struct GridRow
{
    RowKind kind = RowKind::Data;
    memdata::RowId row = memdata::kNoRow; // the table row of a data row
    int group = -1;                       // the group of a group row, footer or data row
    int level = 0; // a group row's or footer's grouping level; a data row's number of groups
};

class GridRowList
{
public:
    // Says whether a table row is shown.
    using Filter = std::function<bool(const memdata::Table &, memdata::RowId)>;
    // What orders the rows, by table field: the group value first, then the sort list.
    struct Ordering
    {
        int groupField = -1; // -1: not grouped
        bool groupDescending = false;
        std::vector<RowKeyCompare::FieldKey> sortKeys;
    };

    // Builds the list again from the table. Groups keep their expanded flags across a new
    // order or filter: they are remembered by a row of each, whose value finds the group again.
    void rebuild(const memdata::Table *table, Ordering ordering, Filter filter);
    // Groups start collapsed at the next rebuild, as new groups do.
    void forgetGroups() { m_groups.clear(); }
    void setFooterMode(GroupFooterMode mode) { m_groups.setFooterMode(mode); }

    // True while the rows are the table's own order, with no index of their own.
    bool isIdentity() const { return m_identity; }
    bool isGrouped() const { return !m_identity && m_ordering.groupField >= 0; }
    // The visible rows; none without an open table.
    int count() const;
    GridRow at(int index) const;
    const GroupIndex &groups() const { return m_groups; }
    // The table row at a place of the index (not the table's order).
    memdata::RowId rowAtPosition(size_t position) const { return m_rows[position]; }
    memdata::RowId firstRowOfGroup(int g) const { return m_rows[m_groups.group(g).start]; }
    size_t indexSize() const { return m_rows.size(); }
    // The visible index of a place of the index; -1 while its group is collapsed.
    int visibleIndexOfPosition(size_t position) const;
    // The visible index of a table row, -1 when it is not shown; 'hint' as for find.
    int indexOf(memdata::RowId row, int hint) const;
    // The group of a group row; -1 for other rows.
    int groupOfRow(int index) const;

    bool passes(memdata::RowId row) const;
    // The place of a shown row in the index, -1 when it is not there; 'hint' is a place to try
    // first.
    int find(memdata::RowId row, int hint) const;
    // The place of a row by its id alone, -1 when it is not there: for a row whose values (and
    // so its place by order) have just changed.
    int indexPositionOf(memdata::RowId row) const;
    // The place of a row the table has just removed, whose old position was this.
    int findRemoved(memdata::RowId row, int oldPosition) const;
    // Where a row at this table position belongs (before the first row that sorts after it,
    // ties ordered by table position).
    size_t insertionIndex(memdata::RowId row, int tablePosition) const;
    // Places a row at a place of the index, returning the visible rows it adds (first, count).
    std::pair<int, int> place(size_t at, memdata::RowId row);
    // Takes the row at a place of the index out, returning the visible rows it takes.
    std::pair<int, int> unplace(size_t at);
    // What place and unplace would return, told before they change anything, so that a change
    // can be announced while the rows still stand as they were.
    std::pair<int, int> placing(size_t at, memdata::RowId row) const;
    std::pair<int, int> unplacing(size_t at) const;
    // What taking the row at 'from' out and placing it again by its changed values would do:
    // the rows it takes, where in the index without it the row goes, and the rows it adds there.
    struct Replacement
    {
        std::pair<int, int> gone;
        size_t at = 0;
        std::pair<int, int> added;
    };
    Replacement replacing(size_t from, memdata::RowId row, int tablePosition) const;

    // The table tells a change once it has made it; the list goes on showing the rows as they
    // stood until the view has announced it, then takes it in. A row left table position (or
    // place of the index) 'from' and arrived at table position 'to'; -1 for a row removed or
    // inserted. An index of its own follows the table by place and unplace, so it holds back
    // only a removed row, to be found where it still shows.
    void holdBack(memdata::RowId row, int from, int to);
    void takeIn() { m_held = Held{}; }

    void setGroupExpanded(int g, bool expanded) { m_groups.setExpanded(g, expanded); }
    void setAllExpanded(bool expanded) { m_groups.setAllExpanded(expanded); }

    size_t memoryBytes() const;

    // Empty when the list is sound: every shown row once, each passing the filter, in order,
    // and the groups exact runs of equal values with their visible places counted right.
    // Otherwise the first fault found. It walks the whole table: for tests.
    QString check() const;
    // The same list built from scratch with the same table, order, filter and expanded groups.
    GridRowList rebuilt() const;
    // Empty when both lists show the same rows in the same groups; otherwise the first
    // difference.
    QString differenceFrom(const GridRowList &other) const;

private:
    struct Held
    {
        memdata::RowId row = memdata::kNoRow;
        int from = -1;
        int to = -1;
    };
    // Where a row placed at 'at' goes among these groups: into group 'group', or as a new group
    // there. 'rowAt' reads the index these groups describe.
    struct Placement
    {
        int group = 0;
        bool newGroup = true;
    };
    template <typename RowAt>
    Placement placementIn(const GroupIndex &groups, size_t size, RowAt rowAt, size_t at,
                          memdata::RowId row) const;
    static std::pair<int, int> placedRows(const GroupIndex &groups, size_t at, Placement p);
    static std::pair<int, int> unplacedRows(const GroupIndex &groups, size_t at);
    template <typename RowAt>
    size_t insertionIndexIn(size_t size, RowAt rowAt, memdata::RowId row,
                            int tablePosition) const;
    int shownTablePosition(int index) const;
    void buildGroups();
    bool sameGroup(memdata::RowId a, memdata::RowId b) const;
    RowKeyCompare comparator() const;
    void insertEntry(size_t at, memdata::RowId row);

    const memdata::Table *m_table = nullptr;
    Ordering m_ordering;
    Filter m_filter;
    bool m_identity = true;
    std::vector<memdata::RowId> m_rows;
    GroupIndex m_groups;
    Held m_held;
};

} // namespace pensilio::grid
