// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/GridAccessible.h"

#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/GridAccessibleCell.h"

#include <algorithm>

namespace pensilio::grid {

namespace {
// Answers only for BandedGridView objects; nullptr lets Qt try its other factories.
QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<BandedGridView *>(object))
        return new GridAccessible(view);
    return nullptr;
}

// The row is shifted by one so the header row (-1) becomes 0. It goes in the high 32 bits and the
// column in the low. Example: row -1, column 3 gives 3; row 0, column 3 gives (1 << 32) | 3.
// forgetCellsFrom decodes the row the same way.
quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row + 1)) << 32) | quint32(column);
}
} // namespace

GridAccessible::GridAccessible(BandedGridView *view) : QAccessibleWidget(view, QAccessible::Table)
{
    // The visible columns seen at creation; modelChange compares against them to tell when every
    // cell place has changed meaning.
    if (const GridViewModel *model = view->model())
        m_columnsSeen = model->columns().visibleColumns();
}

GridAccessible::~GridAccessible()
{
    clearCells();
    for (QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

// The static local runs installFactory once, however often install is called.
void GridAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

BandedGridView *GridAccessible::view() const
{
    return static_cast<BandedGridView *>(widget());
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::columnCount() const
{
    const GridViewModel *model = view()->model();
    // Counts visible columns only; every column index here is a visible index, not a model column.
    return model ? static_cast<int>(model->columns().visibleColumns().size()) : 0;
}

int GridAccessible::rowCount() const
{
    const GridViewModel *model = view()->model();
    return model ? model->rowCount() : 0;
}

int GridAccessible::childCount() const
{
    // The header row adds one row of cells, and parts come after all cells. Example: 3 rows, 4
    // columns and 1 part give 17 children.
    return (rowCount() + 1) * columnCount() + int(parts().size());
}

QAccessibleInterface *GridAccessible::part(GridAccessiblePart::Kind kind, int column) const
{
    // Parts are cached by kind and column. If Qt no longer knows the cached id, a new part is made
    // and registered.
    const quint64 key = (quint64(kind) << 32) | quint32(column);
    const auto it = m_parts.constFind(key);
    if (it != m_parts.constEnd()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
            return known;
    }
    auto *made = new GridAccessiblePart(view(), kind, column);
    m_parts.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QList<QAccessibleInterface *> GridAccessible::parts() const
{
    QList<QAccessibleInterface *> out;
    const GridViewModel *model = view()->model();
    if (!model)
        return out;
    // The order here, box, empty text, then filter panel, fixes the parts' child indices. It is
    // rebuilt on each call, so indices shift as parts appear or go.
    if (model->options().groupByBox)
        out << part(GridAccessiblePart::Kind::GroupBox);
    if (model->rowCount() == 0)
        out << part(GridAccessiblePart::Kind::EmptyText);
    // The panel is a widget of its own; it hangs under the table, where it is shown.
    if (QWidget *panel = view()->filterPanel(); panel && panel->isVisible()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel))
            out << iface;
    }
    return out;
}

QAccessibleInterface *GridAccessible::cell(int row, int column) const
{
    // Row -1 is the header row, and column is a visible index. A cached id whose interface Qt has
    // dropped is replaced by a newly registered cell.
    if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount())
        return nullptr;
    const quint64 key = cellKey(row, column);
    const auto it = m_cells.constFind(key);
    if (it != m_cells.constEnd()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
            return known;
    }
    auto *cell = new GridAccessibleCell(view(), row, column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    const int columns = columnCount();
    const int cells = (rowCount() + 1) * columns;
    if (index < 0)
        return nullptr;
    if (index >= cells)
        return parts().value(index - cells);
    // Example: with 4 columns, index 2 is header cell 2 and index 5 is row 0, column 1. With no
    // columns there are no cells, so every index goes to parts and nothing divides by zero.
    // parts().value gives nullptr past the end.
    return cell(index / columns - 1, index % columns);
}

// The inverse of child: anything without a table-cell interface is looked up among the parts, and
// a cell counts only if this table is its parent.
int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QAccessibleTableCellInterface *c =
        const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    if (!c) {
        const qsizetype at = parts().indexOf(const_cast<QAccessibleInterface *>(child));
        return at < 0 ? -1 : (rowCount() + 1) * columnCount() + int(at);
    }
    if (child->parent() != this)
        return -1;
    return (c->rowIndex() + 1) * columnCount() + c->columnIndex();
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // Takes screen coordinates. Outside a data cell only the parts are hit-tested.
    const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const int row = view()->rowAt(pos);
    const int modelColumn = view()->columnAt(pos);
    if (row < 0 || modelColumn < 0) {
        for (QAccessibleInterface *p : parts()) {
            if (p->rect().contains(x, y))
                return p;
        }
        return nullptr;
    }
    const std::vector<int> &visible = view()->model()->columns().visibleColumns();
    const auto it = std::find(visible.begin(), visible.end(), modelColumn);
    // The view reports a model column, which is turned into its visible index.
    return cell(row, static_cast<int>(it - visible.begin()));
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    const GridViewModel *model = view()->model();
    if (!model || !view()->hasFocus())
        return nullptr;
    const std::vector<int> &visible = model->columns().visibleColumns();
    // With the keyboard on the headers, the grouped column answers as the group button part and
    // any other as its header cell.
    if (const int header = view()->headerFocusColumn(); header >= 0) {
        if (header == model->groupColumn())
            return part(GridAccessiblePart::Kind::GroupButton, header);
        const auto at = std::find(visible.begin(), visible.end(), header);
        return at == visible.end() ? nullptr : cell(-1, int(at - visible.begin()));
    }
    if (model->focusedRow() < 0)
        return nullptr;
    const auto it = std::find(visible.begin(), visible.end(), view()->focusedColumn());
    // If the focused column is not visible, column 0 answers.
    return cellAt(model->focusedRow(), it == visible.end() ? 0 : int(it - visible.begin()));
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    if (row < 0)
        return nullptr;
    // A row read across its width answers for every column with its one cell.
    auto *first = static_cast<GridAccessibleCell *>(cell(row, 0));
    // A cell spanning its row stands for every visible column of that row.
    if (column > 0 && first && first->spansRow() && column < columnCount())
        return first;
    return cell(row, column);
}

int GridAccessible::selectedCellCount() const
{
    // The selection is the focused row alone, counted across all its columns.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> out;
    for (int row : selectedRows()) {
        for (int c = 0; c < columnCount(); ++c)
            out << cell(row, c);
    }
    return out;
}

QString GridAccessible::columnDescription(int column) const
{
    const GridViewModel *model = view()->model();
    if (!model || column < 0 || column >= columnCount())
        return {};
    return model->columns().caption(model->columns().visibleColumns()[size_t(column)]);
}

QString GridAccessible::rowDescription(int) const
{
    return {};
}

int GridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> GridAccessible::selectedRows() const
{
    const GridViewModel *model = view()->model();
    if (!model || model->focusedRow() < 0)
        return {};
    return {model->focusedRow()};
}

bool GridAccessible::isRowSelected(int row) const
{
    const GridViewModel *model = view()->model();
    return model && row >= 0 && model->focusedRow() == row;
}

bool GridAccessible::selectRow(int row)
{
    GridViewModel *model = view()->model();
    if (!model || row < 0 || row >= model->rowCount())
        return false;
    model->setFocusedRow(row);
    // The model may refuse the row, so success is read back from it.
    return model->focusedRow() == row;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Cells are named by place; after rows or columns move, the places past the change mean
    // other cells. The header row and the rows before the change still mean what they meant and
    // keep their identity: a reader that has the focus on a header or a group row is told of its
    // sort or its opening on the object it holds, not on a stranger.
    const GridViewModel *model = view()->model();
    // A change in the visible columns moves every cell place, so all cells are dropped, the header
    // row included.
    std::vector<int> columns = model ? model->columns().visibleColumns() : std::vector<int>{};
    if (columns != m_columnsSeen) {
        m_columnsSeen = std::move(columns);
        clearCells();
        return;
    }
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
    case QAccessibleTableModelChangeEvent::RowsRemoved:
    case QAccessibleTableModelChangeEvent::DataChanged:
        // Rows before the first changed row keep their cells; firstRow can be -1, hence the clamp
        // at 0. Any other change drops every data row, but row -1 keeps the header cells.
        forgetCellsFrom(std::max(0, event->firstRow()));
        break;
    default:
        forgetCellsFrom(0);
        break;
    }
}

void GridAccessible::forgetCellsFrom(int first)
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // Undoes cellKey's shift. Header cells decode to -1, which no first value of 0 or more
        // reaches.
        const int row = int(it.key() >> 32) - 1;
        if (row >= first) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
}

void GridAccessible::clearCells()
{
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

} // namespace pensilio::grid
