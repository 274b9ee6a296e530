// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/GridAccessibleCell.h"

#include "platform/grid/model/CellText.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/GridAccessible.h"
#include "platform/grid/StockTexts.h"
#include "platform/core/Cp1252.h"

#include <QWidget>

namespace pensilio::grid {

// Answers every accessibility query for one grid cell by reading the view's model at the moment of
// the call. The cell keeps only a guarded pointer to the view, its row (-1 for the header) and its
// index among the visible columns, which modelColumn maps to a model column on each call. isValid
// gates the other answers, so a cell whose row or column has gone after a model change reports
// itself invalid instead of reading out of range. Group rows and footers without summaries
// collapse onto the first cell through spansRow, which text, columnExtent and state consult.
GridAccessibleCell::GridAccessibleCell(BandedGridView *view, int row, int column)
    : m_view(view), m_row(row), m_column(column)
{}

int GridAccessibleCell::modelColumn() const
{
    if (!m_view || !m_view->model())
        return -1;
    // Example: with visible columns {4, 0, 2}, m_column 1 gives model column 0, while m_column 3
    // or -1 gives -1, which makes the cell invalid.
    const std::vector<int> &visible = m_view->model()->columns().visibleColumns();
    return m_column >= 0 && m_column < static_cast<int>(visible.size())
               ? visible[static_cast<size_t>(m_column)]
               : -1;
}

bool GridAccessibleCell::isValid() const
{
    // Row -1 is the header and is valid whenever its column is; a row at or past the model's row
    // count, as after the rows shrink, is not.
    return m_view && m_view->model() && modelColumn() >= 0 && m_row >= -1 &&
           m_row < m_view->model()->rowCount();
}

QWindow *GridAccessibleCell::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *GridAccessibleCell::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

bool GridAccessibleCell::spansRow() const
{
    if (!isValid() || m_row < 0)
        return false;
    const GridViewModel &model = *m_view->model();
    // A group row always reads across; a footer does so only when no visible column has summary
    // text; a data row never does.
    switch (model.rowAt(m_row).kind) {
    case RowKind::Group:
        return true;
    case RowKind::GroupFooter:
        for (const int column : model.columns().visibleColumns()) {
            if (!model.groupFooterText(m_row, column).isEmpty())
                return false;
        }
        return true;
    case RowKind::Data:
        break;
    }
    return false;
}

int GridAccessibleCell::columnExtent() const
{
    // Only the first visible column of a spanning row claims the whole width; its covered
    // neighbours still report an extent of 1.
    if (m_column != 0 || !spansRow())
        return 1;
    return static_cast<int>(m_view->model()->columns().visibleColumns().size());
}

QString GridAccessibleCell::sortText() const
{
    // The first sort key on this cell's model column decides the description; a column among no
    // keys gives an empty string.
    for (const SortKey &key : m_view->model()->sortKeys()) {
        if (key.column == modelColumn())
            return key.order == Qt::AscendingOrder ? stockText(QStringLiteral("sorted ascending"))
                                                   : stockText(QStringLiteral("sorted descending"));
    }
    return {};
}

QString GridAccessibleCell::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    const GridViewModel &model = *m_view->model();
    if (m_row < 0) {
        // The sort reads as the header's description: "Oggetto", then "sorted ascending".
        if (type == QAccessible::Description)
            return sortText();
        return type == QAccessible::Name ? model.columns().caption(modelColumn()) : QString();
    }
    // Body cells answer only Name and Value, both with the same text.
    if (type != QAccessible::Name && type != QAccessible::Value)
        return {};
    // Covered cells of a spanning row read empty, so the row is spoken once, by its first cell.
    if (spansRow()) {
        if (m_column != 0)
            return {};
        // The footer carries no value: it reads as the end of its group, not as an empty row.
        if (model.rowAt(m_row).kind == RowKind::GroupFooter)
            return stockText(QStringLiteral("End of group")) + QLatin1Char(' ') +
                   model.columns().caption(model.groupColumn()) + QStringLiteral(" : ") +
                   cp1252::toUnicode(model.groupValueText(m_row));
        return model.groupRowText(m_row);
    }
    // A footer with summaries reads them column by column.
    if (model.rowAt(m_row).kind == RowKind::GroupFooter)
        return model.groupFooterText(m_row, modelColumn());
    // A data cell reads the model's bytes for its row and model column, made into one line by
    // oneLineText.
    return oneLineText(model.cellBytes(m_row, modelColumn()));
}

QRect GridAccessibleCell::rect() const
{
    if (!isValid())
        return {};
    const QRect r =
        m_row < 0 ? m_view->headerRect(modelColumn()) : m_view->cellRect(m_row, modelColumn());
    // A null rectangle from the view is passed on as empty, and state() then marks the cell
    // offscreen.
    if (r.isNull())
        return {};
    // The view's rectangles are in viewport coordinates; assistive technology is given screen
    // coordinates.
    return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role GridAccessibleCell::role() const
{
    return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GridAccessibleCell::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.readOnly = true;
    if (rect().isNull())
        s.offscreen = true;
    if (m_row >= 0 && m_column != 0 && spansRow()) {
        // Covered by the row's first cell.
        s.invisible = true;
        return s;
    }
    if (m_row >= 0) {
        const GridViewModel &model = *m_view->model();
        if (model.rowAt(m_row).kind == RowKind::Group) {
            s.expandable = true;
            s.expanded = model.isGroupExpanded(m_row);
            s.collapsed = !s.expanded;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // Focused means the focused row, the column the view has focused, and the view holding
        // keyboard focus, all at once.
        s.focused = s.selected && m_view->hasFocus() && m_view->focusedColumn() == modelColumn();
    }
    return s;
}

void *GridAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    return nullptr;
}

QList<QAccessibleInterface *> GridAccessibleCell::columnHeaderCells() const
{
    // The static cast takes the view's accessible interface to be a GridAccessible; the header
    // cell is looked up by the same visible-column index.
    auto *table = m_view ? static_cast<GridAccessible *>(parent()) : nullptr;
    if (!table || m_row < 0)
        return {};
    return {table->cell(-1, m_column)};
}

bool GridAccessibleCell::isSelected() const
{
    // Selection is by row: every cell of the focused row reports selected, header cells never.
    return isValid() && m_row >= 0 && m_view->model()->focusedRow() == m_row;
}

} // namespace pensilio::grid
