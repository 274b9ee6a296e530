// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the banded grid shows itself to assistive technology: a table whose rows are the view's
// rows and whose columns are the visible columns, with the captions as column headers, the
// cells' shown texts, and the focused row as the selected one. Cells are made on demand. After
// the cells come the parts that are no cells: the group-by box, the empty grid's text and the
// filter panel under the rows.

#include "platform/grid/view/GridAccessiblePart.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <vector>

namespace pensilio::grid {

class BandedGridView;

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(BandedGridView *view);
    ~GridAccessible() override;

    // Makes the grid widgets answer with this interface; called by the widget itself.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // Row -1 is the header row.
    QAccessibleInterface *cell(int row, int column) const;
    // A part other than a cell; a group button by its column.
    QAccessibleInterface *part(GridAccessiblePart::Kind kind, int column = -1) const;
    BandedGridView *view() const;

private:
    void clearCells();
    // Forgets the cells from row `first` on (the header row too when `first` is -1).
    void forgetCellsFrom(int first);
    // The children after the cells, in order: those present now.
    QList<QAccessibleInterface *> parts() const;

    mutable QHash<quint64, QAccessible::Id> m_cells;
    mutable QHash<quint64, QAccessible::Id> m_parts;
    std::vector<int> m_columnsSeen; // the visible columns the cells were made for
};

} // namespace pensilio::grid
