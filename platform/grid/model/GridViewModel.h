// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widget-free model of a banded view over a memdata::Table: its columns (GridColumnState),
// the list of rows it shows (GridRowList: table order, or sorted, filtered and grouped as an
// index of RowIds), and the focused row (GridFocus), which is the table's current record both
// ways. The widget paints this list, the keyboard moves over it and an exporter walks it;
// nothing computes the rows a second time. Each change of the rows is announced before and
// after it is made, as Qt's item models do, so a listener always reads as many rows as it was
// told of. The table must outlive the model, or be taken away first with setTable(nullptr).

#include "platform/grid/model/GridColumnState.h"
#include "platform/grid/model/GridColumns.h"
#include "platform/grid/model/GridFocus.h"
#include "platform/grid/model/GridOptions.h"
#include "platform/grid/model/GridRowList.h"
#include "platform/grid/model/GridSummaries.h"
#include "platform/grid/model/RowOrder.h"
#include "platform/memdata/Table.h"

#include <QObject>
#include <functional>
#include <vector>

namespace pensilio::grid {

enum class Recursion
{
    ThisLevel,
    AllLevels
};

class GridViewModel : public QObject, public memdata::TableObserver
{
    Q_OBJECT
public:
    // Says whether a table row passes the view's filter.
    using RowFilter = std::function<bool(const memdata::Table &, memdata::RowId)>;

    explicit GridViewModel(QObject *parent = nullptr);
    ~GridViewModel() override;

    void setTable(memdata::Table *table);
    memdata::Table *table() const { return m_table; }

    // Configuration.
    const GridColumnSet &columns() const { return m_columnState.columns(); }
    const GridColumnState &columnState() const { return m_columnState; }
    void setColumns(GridColumnSet columns);
    void setColumnVisible(int column, bool visible);
    void setColumnWidth(int column, int width);
    const GridViewOptions &options() const { return m_options; }
    void setOptions(const GridViewOptions &options);
    const GridViewStyles &styles() const { return m_styles; }
    void setStyles(GridViewStyles styles);
    const GridSummaries &summaries() const { return m_summaries; }
    void setSummaries(GridSummaries summaries);
    // The field that names a record to the program; rows themselves are identified by the
    // table's RowId, which stays unique when key values repeat.
    void setKeyFieldName(const QString &name) { m_keyFieldName = name; }
    const QString &keyFieldName() const { return m_keyFieldName; }

    // The visible rows.
    const GridRowList &rowList() const { return m_list; }
    int rowCount() const;
    GridRow rowAt(int index) const;
    int indexOfRow(memdata::RowId row) const; // -1 when not shown
    QString cellText(int index, int column) const;
    QByteArray cellBytes(int index, int column) const; // Windows-1252
    size_t memoryBytes() const;

    // Sorting and filtering; each rebuilds the index once.
    const std::vector<SortKey> &sortKeys() const { return m_columnState.sortKeys(); }
    void setSortKeys(std::vector<SortKey> keys);
    void setRowFilter(RowFilter filter);
    bool hasRowFilter() const { return bool(m_filter); }

    // Grouping by one column. Groups follow each other in the order of their values (compared
    // as sorting compares them), their rows in the sort list's order, ties in table order; a
    // new group starts collapsed. The grouped column leaves the header row while grouped.
    bool canGroupBy(int column) const { return m_columnState.canGroupBy(column); }
    bool groupByColumn(int column); // false when the column cannot be grouped
    void ungroup();
    int groupColumn() const { return m_columnState.groupColumn(); } // -1 when not grouped
    int groupLevelCount() const { return groupColumn() >= 0 ? 1 : 0; }
    Qt::SortOrder groupOrder() const { return m_columnState.groupOrder(); }
    void setGroupOrder(Qt::SortOrder order);
    void reverseGroupOrder();
    int groupCount() const { return m_list.groups().groupCount(); }

    // Group rows by visible index; calls on other rows do nothing.
    bool isGroupExpanded(int index) const;
    void expandGroup(int index, Recursion recursion = Recursion::ThisLevel);
    void collapseGroup(int index, Recursion recursion = Recursion::ThisLevel);
    // Expands (collapses) every group at every level inside one update: one rowsReset, no
    // signal per group. The HTML export expands all groups this way before walking the rows.
    void expandAll();
    void collapseAll();
    // A group row reads the grouping column's caption, " : " and the group's value as shown.
    QString groupRowText(int index) const;
    QByteArray groupValueText(int index) const; // Windows-1252
    // The summary under a column in the footer of the group of a group row or footer row;
    // empty when no summary item of that level sits under the column.
    QString groupFooterText(int index, int column) const;

    // The focused row: -1 when none. Focusing a data row makes it the table's current record.
    int focusedRow() const { return m_focus.index(); }
    const GridFocus &focus() const { return m_focus; }
    void setFocusedRow(int index);

    // Deletes the focused record from the table when the view and the table allow it.
    bool deleteFocused();
    // Deletes the table's current record, the one the focused row shows (a collapsed group's row
    // stands for it). The focus then goes to the row shown in the deleted one's place: the next
    // shown row of its group, else the one before it there; with the group gone, the row now in
    // its place, or the one before when it was the last. False when nothing could be deleted.
    bool deleteCurrent();

    // TableObserver
    void tableReset() override;
    void rowInserted(int position) override;
    void rowRemoved(int position, memdata::RowId row) override;
    void rowChanged(int oldPosition, int newPosition) override;
    void currentChanged(int position) override;
    void stateChanged(memdata::TableState state) override;

Q_SIGNALS:
    // Each "about to" is sent while the rows still stand as they were, and its pair once they
    // are as it says, so a listener may read any row at either and finds as many as it was told
    // of. Only at rowsAboutToBeReset may the rows be unreadable (the table reloaded beneath
    // them): a listener lets go of them there and reads the new ones at rowsReset.
    void rowsAboutToBeReset();
    void rowsReset();
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowChangedAt(int index);
    // One row leaves index 'from' and one arrives at index 'to' of the list as it will stand:
    // the row that moves, or the group row it goes under. The rows between move by one toward
    // 'from'; the count is unchanged.
    void rowAboutToMove(int from, int to);
    // The same, sent once the move is made: 'to' is an index of the list as it now stands.
    void rowMoved(int from, int to);
    void focusChanged(int index);
    void columnsChanged();
    void optionsChanged();
    void groupingChanged();

private:
    // Builds the rows again; 'announced' when rowsAboutToBeReset went out already.
    void rebuild(bool announced = false);
    void focusGroupRow(int group);
    void insertShown(size_t at, memdata::RowId row);
    void removeShown(size_t at, memdata::RowId row);
    void changeExpansion(int group, bool expanded);
    void setAllExpanded(bool expanded);
    void removedVisible(std::pair<int, int> gone);
    void movedVisible(int from, int to);
    void syncFocusFromTable();
    // A current record the view does not show (a filter hides it) gives way to the nearest
    // shown one, so that the focused row, and what the commands act on, is always in sight.
    void adoptNearestShown();
    void queueAdoptNearestShown();
    memdata::RowId nearestShown(memdata::RowId row) const;
    memdata::RowId neighbourInGroup(int index) const;
    void setFocus(int index);

    memdata::Table *m_table = nullptr;
    GridColumnState m_columnState;
    GridViewOptions m_options;
    GridViewStyles m_styles;
    GridSummaries m_summaries;
    QString m_keyFieldName;

    RowFilter m_filter;
    GridRowList m_list;
    GridFocus m_focus;
};

} // namespace pensilio::grid
