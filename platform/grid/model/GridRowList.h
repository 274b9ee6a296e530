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
};

} // namespace pensilio::grid
