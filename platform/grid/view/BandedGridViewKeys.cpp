// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's keys: moving the focused row and cell, expanding and collapsing groups, deleting
// and copying; and on the headers, what the mouse does there: sorting, grouping and the filter
// drop-down. Typing, Insert, Enter and F2 do nothing: the grid neither edits nor searches.

#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"

#include <QKeyEvent>

namespace pensilio::grid {

// Only a focused group row takes these keys, so on a group row Right and Left open and close it
// instead of moving the focused cell. The Keypad flag is ignored when checking for modifiers, so
// keypad arrows act like the main ones. Any other modifier, such as Ctrl+Right, is left for the
// rows' own handling. The return value tells keyPressEvent whether the key was used.
bool BandedGridView::groupKey(QKeyEvent *event, int focus)
{
    if (focus < 0 || m_model->rowAt(focus).kind != RowKind::Group)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    if ((mods & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Right:
        setGroupExpanded(focus, true);
        return true;
    case Qt::Key_Left:
        setGroupExpanded(focus, false);
        return true;
    // Plus, Minus and Asterisk count only from the keypad, so the same characters typed on the
    // main keyboard fall through and do nothing here.
    case Qt::Key_Plus:
        if (!keypad)
            return false;
        setGroupExpanded(focus, true);
        return true;
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        setGroupExpanded(focus, false);
        return true;
    case Qt::Key_Asterisk:
        if (!keypad)
            return false;
        // Asterisk opens the group together with every level below it, not just the one row.
        setGroupExpanded(focus, true, Recursion::AllLevels);
        return true;
    default:
        return false;
    }
}

// Lists the header stops in keyboard order. The group-by box's button comes first, and only while
// a column is grouped and its button has a size. Then come the laid-out columns in layout order,
// and only when the header row has height. With no model the list is empty, and headerKey then
// never enters the headers.
std::vector<int> BandedGridView::headerItems() const
{
    std::vector<int> items;
    if (!m_model)
        return items;
    if (m_model->groupColumn() >= 0 && !groupButtonRect().isNull())
        items.push_back(m_model->groupColumn());
    if (m_painter.metrics().headerHeight > 0) {
        for (const ColumnGeometry &g : m_layout.columns())
            items.push_back(g.column);
    }
    return items;
}

QRect BandedGridView::headerItemRectGlobal(int column) const
{
    // The grouped column sits in the box rather than on the header row, so its rectangle is the
    // button's. The result is in screen coordinates, which is what the filter drop-down is
    // anchored to.
    const QRect r = column == m_model->groupColumn() ? groupButtonRect() : headerRect(column);
    return QRect(viewport()->mapToGlobal(r.topLeft()), r.size());
}

void BandedGridView::setHeaderFocus(int column)
{
    // Returning early avoids repainting and re-announcing the same stop; -1 means the keyboard is
    // on the rows.
    if (column == m_headerFocus)
        return;
    m_headerFocus = column;
    viewport()->update();
    announceFocusedCell();
}

// Returns true when the key was used. Outside the headers only Ctrl+Up counts, and it lands on the
// focused cell's column if that column is a stop, else on the first stop. Inside the headers every
// key but Tab and Backtab is consumed.
bool BandedGridView::headerKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const std::vector<int> items = headerItems();
    if (m_headerFocus < 0) {
        if (event->key() != Qt::Key_Up || mods != Qt::ControlModifier || items.empty())
            return false;
        const bool shown = std::find(items.begin(), items.end(), m_focusedColumn) != items.end();
        setHeaderFocus(shown ? m_focusedColumn : items.front());
        return true;
    }
    // If the focused column is no longer a stop, index equals the stop count. Clamping then sends
    // both Left and Right to the last stop.
    const auto at = std::find(items.begin(), items.end(), m_headerFocus);
    const int index = int(at - items.begin());
    const int last = int(items.size()) - 1;
    const int column = m_headerFocus;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Example: stops {5, 0, 1, 2} with the focus on 0 (index 1): Left gives index 0 and so
        // column 5, the group button; Right from 2 stays on 2.
        if (plain)
            setHeaderFocus(items[size_t(std::clamp(
                index + (event->key() == Qt::Key_Left ? -1 : 1), 0, last))]);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (plain)
            setHeaderFocus(items[event->key() == Qt::Key_Home ? 0 : size_t(last)]);
        return true;
    case Qt::Key_Space:
        // As a click: on the group-by box's button it reverses the groups' order.
        if (column == m_model->groupColumn()) {
            m_model->reverseGroupOrder();
            announceSortOf(column);
        } else {
            // The modifiers go along, so Shift+Space adds or flips a sort key and Ctrl+Space
            // removes one, just as a click does.
            headerClicked(column, mods);
        }
        return true;
    case Qt::Key_Down:
        // Alt+Down opens the filter only on a column that has a filter button; Ctrl+Down hands the
        // keyboard back to the rows.
        if (mods == Qt::AltModifier) {
            if (!filterButtonRect(column).isNull())
                Q_EMIT filterDropDownRequested(column, headerItemRectGlobal(column));
        } else if (mods == Qt::ControlModifier) {
            setHeaderFocus(-1);
        }
        return true;
    case Qt::Key_G:
        // G without Ctrl is still consumed, so it cannot reach the rows.
        if (mods != Qt::ControlModifier)
            return true;
        if (column == m_model->groupColumn())
            m_model->ungroup();
        else
            m_model->groupByColumn(column);
        // The column keeps the focus, in the box or back on the header row.
        viewport()->update();
        announceFocusedCell();
        return true;
    case Qt::Key_Escape:
        if (plain)
            setHeaderFocus(-1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Backtab fall through to keyPressEvent, which passes them to the base class.
        return false;
    default:
        // The rows' keys do nothing while the keyboard is on the headers.
        return true;
    }
}

// Keys are tried in a fixed order: header navigation first, then a group row's keys, then moving
// the focused row and cell. Without a model every key goes to the base class.
void BandedGridView::keyPressEvent(QKeyEvent *event)
{
    if (!m_model) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (headerKey(event)) {
        event->accept();
        return;
    }
    const int focus = m_model->focusedRow();
    if (groupKey(event, focus)) {
        // The rows below the group have just appeared or gone, so the focused row is brought back
        // into view.
        ensureRowVisible(m_model->focusedRow());
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Becomes -1 when there are no rows.
    const int last = m_model->rowCount() - 1;
    const int page = rowsPerPage();
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        if (plain)
            moveFocusTo(focus < 0 ? 0 : focus - 1, -1);
        break;
    case Qt::Key_Down:
        if (plain)
            moveFocusTo(focus < 0 ? 0 : focus + 1, 1);
        break;
    case Qt::Key_PageUp:
        if (plain)
            moveFocusTo(focus < 0 ? 0 : focus - page, -1);
        break;
    case Qt::Key_PageDown:
        if (plain)
            moveFocusTo(focus < 0 ? 0 : focus + page, 1);
        break;
    case Qt::Key_Home:
        if (ctrl)
            moveFocusTo(0, 1);
        else if (plain)
            setFocusedColumn(columnStep(m_focusedColumn, -1000));
        break;
    case Qt::Key_End:
        if (ctrl)
            moveFocusTo(last, -1);
        else if (plain)
            setFocusedColumn(columnStep(m_focusedColumn, 1000));
        break;
    case Qt::Key_Left:
        if (plain)
            setFocusedColumn(columnStep(m_focusedColumn, -1));
        break;
    case Qt::Key_Right:
        if (plain)
            setFocusedColumn(columnStep(m_focusedColumn, 1));
        break;
    case Qt::Key_Delete:
        // Shift+Delete and Alt+Delete do nothing.
        if (plain || ctrl)
            m_model->deleteFocused();
        break;
    case Qt::Key_Insert:
        // Ctrl+Insert copies the focused row, the same as Ctrl+C.
        if (ctrl)
            copyFocusedRow();
        break;
    case Qt::Key_C:
        // Returns without the final accept. Plain C is ignored so that it passes on to the parent
        // widget.
        if (ctrl)
            copyFocusedRow();
        else
            event->ignore();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Keys of the switch that did nothing because of their modifiers, such as Shift+Up, are still
    // accepted and so go no further.
    event->accept();
}

} // namespace pensilio::grid
