// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/GridAccessiblePart.h"

#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/GridAccessible.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/StockTexts.h"

#include <QWidget>

namespace pensilio::grid {

// Answers accessibility queries for the grid's parts that are no cells, rereading the view and its
// model on every call. The kind picks each answer: isValid ties the group box to the groupByBox
// option, a group button to that option and to being the model's current group column, and the
// empty text to a model with no rows. The group box is the button's parent and has at most one
// child, the grouped column's button, which it obtains from the table's part(). Rectangles come
// from the view in viewport coordinates and are mapped to the screen.
GridAccessiblePart::GridAccessiblePart(BandedGridView *view, Kind kind, int column)
    : m_view(view), m_kind(kind), m_column(column)
{}

bool GridAccessiblePart::isValid() const
{
    if (!m_view || !m_view->model())
        return false;
    const GridViewModel &model = *m_view->model();
    switch (m_kind) {
    case Kind::GroupBox:
        return model.options().groupByBox;
    case Kind::GroupButton:
        // A button made for a column that is no longer grouped turns invalid instead of naming the
        // wrong column.
        return model.options().groupByBox && m_column >= 0 && m_column == model.groupColumn();
    case Kind::EmptyText:
        return model.rowCount() == 0;
    }
    return false;
}

QWindow *GridAccessiblePart::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *GridAccessiblePart::parent() const
{
    // The view's accessible interface is taken to be a GridAccessible; a button's parent is the
    // group box rather than the table.
    auto *table = m_view ? static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(
                               static_cast<QWidget *>(m_view.data())))
                         : nullptr;
    if (table && m_kind == Kind::GroupButton)
        return table->part(Kind::GroupBox);
    return table;
}

int GridAccessiblePart::childCount() const
{
    // The box has its one child only while the box is shown and a column is grouped.
    return m_kind == Kind::GroupBox && isValid() && m_view->model()->groupColumn() >= 0 ? 1 : 0;
}

QAccessibleInterface *GridAccessiblePart::child(int index) const
{
    if (index != 0 || childCount() == 0)
        return nullptr;
    auto *table = static_cast<GridAccessible *>(parent());
    return table ? table->part(Kind::GroupButton, m_view->model()->groupColumn()) : nullptr;
}

int GridAccessiblePart::indexOfChild(const QAccessibleInterface *child) const
{
    // The child is matched by pointer against the interface child(0) returns.
    return child && childCount() > 0 && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface *GridAccessiblePart::childAt(int x, int y) const
{
    QAccessibleInterface *button = child(0);
    // Only the grouped column's button can be hit; any other point in the box gives null rather
    // than the box itself.
    return button && button->rect().contains(x, y) ? button : nullptr;
}

QString GridAccessiblePart::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    const GridViewModel &model = *m_view->model();
    // The grouped column's button sorts the groups: its order reads as its description.
    if (type == QAccessible::Description && m_kind == Kind::GroupButton)
        return model.groupOrder() == Qt::AscendingOrder
                   ? stockText(QStringLiteral("sorted ascending"))
                   : stockText(QStringLiteral("sorted descending"));
    if (type != QAccessible::Name)
        return {};
    switch (m_kind) {
    case Kind::GroupBox:
        // The box names itself by its hint while it is empty; its buttons speak for it after.
        return model.groupColumn() < 0
                   ? stockText(QStringLiteral("Drag a column header here to group by that column"))
                   : QString();
    case Kind::GroupButton:
        return model.columns().caption(m_column);
    case Kind::EmptyText:
        return stockText(QStringLiteral("<No data to display>"));
    }
    return {};
}

QRect GridAccessiblePart::viewRect() const
{
    switch (m_kind) {
    case Kind::GroupBox:
        return m_view->groupByBoxRect();
    case Kind::GroupButton:
        return m_view->groupButtonRect();
    case Kind::EmptyText: {
        // The empty text covers the viewport below the headers: in a 300-pixel-high viewport with
        // dataTop 40, the rectangle starts at y 40 and is 260 high.
        const int top = m_view->metrics().dataTop();
        return QRect(0, top, m_view->viewport()->width(), m_view->viewport()->height() - top);
    }
    }
    return {};
}

QRect GridAccessiblePart::rect() const
{
    if (!isValid())
        return {};
    const QRect r = viewRect();
    return r.isNull() ? QRect() : QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role GridAccessiblePart::role() const
{
    switch (m_kind) {
    case Kind::GroupBox:
        return QAccessible::Grouping;
    case Kind::GroupButton:
        return QAccessible::Button;
    case Kind::EmptyText:
        return QAccessible::StaticText;
    }
    return QAccessible::NoRole;
}

QAccessible::State GridAccessiblePart::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.readOnly = true;
    if (m_kind == Kind::GroupButton) {
        s.focusable = true;
        // A button is focused only while the view has focus and its header focus sits on this
        // column; the box and the empty text never take focus.
        s.focused = m_view->hasFocus() && m_view->headerFocusColumn() == m_column;
    }
    return s;
}

} // namespace pensilio::grid
