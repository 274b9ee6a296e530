// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's mouse gestures: focusing rows and cells, expand buttons, header clicks that sort,
// the filter buttons, dragging headers to the group-by box, to a new place or back out of the
// box, and dragging header edges to size columns and bands.

#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/HeaderDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace pensilio::grid {

namespace {
// Example: a header edge at x = 120 grabs from x = 117 to x = 123.
constexpr int kEdgeGrip = 3; // pixels either side of a header edge that grab it
}

// Column edges are checked before band edges, so where both lie within the grip the column wins.
// Only a point inside the vertical span of that header or band header counts.
BandedGridView::EdgeHit BandedGridView::edgeAt(const QPoint &pos) const
{
    for (const ColumnGeometry &g : m_layout.columns()) {
        const QRect r = headerRect(g.column);
        if (r.top() <= pos.y() && pos.y() <= r.bottom() &&
            std::abs(pos.x() - r.right()) <= kEdgeGrip)
            return {Press::ColumnEdge, g.column};
    }
    for (const BandGeometry &b : m_layout.bands()) {
        const QRect r = bandHeaderRect(b.band);
        if (r.top() <= pos.y() && pos.y() <= r.bottom() &&
            std::abs(pos.x() - r.right()) <= kEdgeGrip)
            return {Press::BandEdge, b.band};
    }
    return {};
}

// Each press clears the previous press and drag state. The row area is checked first. Outside it
// the order matters: edges come before headers, so a press near an edge sizes rather than starts a
// header drag. The grouped column's filter button is checked before the group button that holds
// it. Whatever is hit is remembered in m_press for the move and release that follow.
void BandedGridView::mousePressEvent(QMouseEvent *event)
{
    m_press = Press::None;
    m_drag = GridDragState();
    if (!m_model || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_pressPos = pos;
    const int row = rowAt(pos);
    if (row >= 0) {
        m_headerFocus = -1; // the keyboard follows the mouse back to the rows
        const GridRow r = m_model->rowAt(row);
        if (r.kind == RowKind::Group) {
            // The hit area is the expand button grown by 2 pixels on each side.
            const bool onButton = expandButtonRect(row).adjusted(-2, -2, 2, 2).contains(pos);
            moveFocusTo(row);
            if (onButton) {
                setGroupExpanded(row, !m_model->isGroupExpanded(row));
            }
        } else if (r.kind == RowKind::Data) {
            const int column = columnAt(pos);
            // The cell's column is set before the row moves, so the new focus is announced with
            // the column already right.
            if (column >= 0)
                setFocusedColumn(column);
            moveFocusTo(row);
        }
        event->accept();
        return;
    }
    const EdgeHit edge = edgeAt(pos);
    if (edge.kind != Press::None) {
        m_press = edge.kind;
        m_pressItem = edge.item;
        // The width at the press is kept so that resizeTo measures from it, instead of adding each
        // move to an already changed width.
        m_pressWidth = edge.kind == Press::ColumnEdge ? headerRect(edge.item).width()
                                                      : bandHeaderRect(edge.item).width();
    } else if (const int grouped = m_model->groupColumn();
               grouped >= 0 && filterButtonRect(grouped).contains(pos)) {
        // The grouped column filters from its button as from its header.
        const QRect button = groupButtonRect();
        // The drop-down is anchored to the whole button. m_press stays None, so the release does
        // nothing.
        Q_EMIT filterDropDownRequested(
            grouped, QRect(viewport()->mapToGlobal(button.topLeft()), button.size()));
    } else if (groupButtonRect().contains(pos)) {
        // Releasing on the button reverses the groups' order; dragging it away can ungroup.
        m_press = Press::GroupButton;
        m_pressItem = m_model->groupColumn();
    } else if (const int column = headerColumnAt(pos); column >= 0) {
        // A press on the filter button leaves m_press at None, so neither a sort nor a drag
        // follows.
        if (filterButtonRect(column).contains(pos)) {
            // The drop-down opens under the header; the header itself does not sort.
            const QRect header = headerRect(column);
            Q_EMIT filterDropDownRequested(
                column, QRect(viewport()->mapToGlobal(header.topLeft()), header.size()));
        } else {
            // The header sorts on release if released over it, or is dragged once the mouse moves
            // far enough.
            m_press = Press::ColumnHeader;
            m_pressItem = column;
        }
    } else if (const int band = bandHeaderAt(pos); band >= 0) {
        m_press = Press::BandHeader;
        m_pressItem = band;
    }
    event->accept();
}

void BandedGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Without a held left-button press, moving only sets the cursor: a split cursor over any
    // grippable edge, an arrow elsewhere.
    if (!m_model || !(event->buttons() & Qt::LeftButton) || m_press == Press::None) {
        const EdgeHit edge = m_model ? edgeAt(pos) : EdgeHit();
        viewport()->setCursor(edge.kind == Press::None ? Qt::ArrowCursor : Qt::SplitHCursor);
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    if (m_press == Press::ColumnEdge || m_press == Press::BandEdge) {
        // Sizing follows every move, so columns change width live.
        resizeTo(pos);
    } else if (m_drag.kind != GridDragState::Kind::None ||
               (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // A drag begins only after the press moves startDragDistance in Manhattan length. Example:
        // with a distance of 10, a move of (6, 5) gives 11 and starts it. Once begun, it goes on
        // however close the mouse returns.
        updateDrag(pos);
    }
    event->accept();
}

void BandedGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // std::exchange clears the press even when the release goes to the base class.
    const Press press = std::exchange(m_press, Press::None);
    if (!m_model || event->button() != Qt::LeftButton || press == Press::None) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_drag.kind != GridDragState::Kind::None) {
        // The target is recomputed at the release point before the drop is applied.
        updateDrag(pos);
        finishDrag();
    } else if (press == Press::ColumnHeader && headerColumnAt(pos) == m_pressItem) {
        headerClicked(m_pressItem, event->modifiers());
    } else if (press == Press::GroupButton && groupButtonRect().contains(pos)) {
        m_model->reverseGroupOrder();
        announceSortOf(m_model->groupColumn());
    }
    // Clearing the drag and repainting removes any drop marker that was left.
    m_drag = GridDragState();
    viewport()->update();
    event->accept();
}

void BandedGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = m_model && event->button() == Qt::LeftButton ? rowAt(pos) : -1;
    // A double click on a group row opens or closes it, except on its button, whose press
    // already did.
    if (row >= 0 && m_model->rowAt(row).kind == RowKind::Group &&
        !expandButtonRect(row).adjusted(-2, -2, 2, 2).contains(pos)) {
        setGroupExpanded(row, !m_model->isGroupExpanded(row));
        event->accept();
        return;
    }
    // Anything else is handled as a fresh press. A double click on a data row focuses it again,
    // and one on a header starts a new press.
    mousePressEvent(event);
}

// Recomputes every drag field on each move. The drag's kind comes from what was pressed; edges and
// empty presses return without a drag. The result is painted as a drop marker or box highlight,
// and finishDrag applies it if accepted.
void BandedGridView::updateDrag(const QPoint &pos)
{
    const GridMetrics &m = m_painter.metrics();
    GridDragState &d = m_drag;
    switch (m_press) {
    case Press::ColumnHeader:
        d.kind = GridDragState::Kind::Column;
        break;
    case Press::BandHeader:
        d.kind = GridDragState::Kind::Band;
        break;
    case Press::GroupButton:
        d.kind = GridDragState::Kind::GroupButton;
        break;
    default:
        return;
    }
    d.item = m_pressItem;
    d.position = pos;
    d.overGroupBox = groupByBoxRect().contains(pos);
    d.dropX = -1;
    d.accepted = false;
    // The header rows lie between the group-by box and the data, right of the row indicator and
    // group indent.
    const bool overHeaders = pos.y() >= m.groupBoxHeight && pos.y() < m.dataTop() &&
                             pos.x() >= m.indicatorWidth + m.groupIndent;
    // The offset is how far the scrolled part of the header is shifted. screenX turns a layout
    // position back into a viewport position and leaves the fixed part unshifted. Example: with an
    // indicator of 20, no indent, pos.x 100 and layoutX 300, the offset is 200. A marker at layout
    // 350, past the fixed part, is drawn at 20 + 350 - 200 = 170.
    const int offset = layoutX(pos.x()) - (pos.x() - m.indicatorWidth - m.groupIndent);
    auto screenX = [&](int layoutLeft) {
        const bool inFixed = layoutLeft <= m_layout.fixedWidth();
        return m.indicatorWidth + m.groupIndent + layoutLeft - (inFixed ? 0 : offset);
    };
    if (d.kind == GridDragState::Kind::Column) {
        if (d.overGroupBox) {
            // Over the group-by box only grouping is offered, with no marker; the model decides
            // whether this column can be grouped.
            d.accepted = m_model->canGroupBy(d.item);
        } else if (overHeaders && pos.y() >= m.headerTop()) {
            const int line =
                m.headerLineHeight > 0 ? (pos.y() - m.headerTop()) / m.headerLineHeight : 0;
            const ColumnDrop drop =
                columnDropAt(m_model->columns(), m_layout, layoutX(pos.x()), line);
            d.accepted = drop.band >= 0;
            d.dropX = screenX(drop.markerX);
        }
    } else if (d.kind == GridDragState::Kind::Band) {
        // A band can be dropped only on the band header rows, above the column headers.
        if (overHeaders && pos.y() < m.headerTop()) {
            const BandDrop drop =
                bandDropAt(m_model->columns(), m_layout, d.item, layoutX(pos.x()));
            d.accepted = drop.position >= 0;
            d.dropX = screenX(drop.markerX);
        }
    } else {
        // The grouped column's button goes back when it lands on the header rows.
        d.accepted = overHeaders;
    }
    viewport()->update();
}

void BandedGridView::finishDrag()
{
    // The state is copied and reset before applying, so an unaccepted drop leaves nothing behind.
    const GridDragState d = m_drag;
    m_drag = GridDragState();
    if (!d.accepted)
        return;
    const GridMetrics &m = m_painter.metrics();
    switch (d.kind) {
    case GridDragState::Kind::Column:
        if (d.overGroupBox) {
            m_model->groupByColumn(d.item);
        } else {
            // The drop is computed from the stored position with the same formula updateDrag used,
            // so it lands where the marker showed. dropX is in viewport coordinates and cannot be
            // used here.
            const int line =
                m.headerLineHeight > 0 ? (d.position.y() - m.headerTop()) / m.headerLineHeight : 0;
            const ColumnDrop drop =
                columnDropAt(m_model->columns(), m_layout, layoutX(d.position.x()), line);
            m_model->setColumns(moveColumnTo(m_model->columns(), m_layout, d.item, drop));
        }
        break;
    case GridDragState::Kind::Band: {
        const BandDrop drop =
            bandDropAt(m_model->columns(), m_layout, d.item, layoutX(d.position.x()));
        GridColumnSet set = m_model->columns();
        set.moveBand(d.item, drop.position);
        m_model->setColumns(std::move(set));
        break;
    }
    case GridDragState::Kind::GroupButton:
        // Dropping the group button back on the headers ungroups.
        m_model->ungroup();
        break;
    case GridDragState::Kind::None:
        break;
    }
    // Regrouping or moving columns can shift the rows, so the focused row is brought back into
    // view.
    ensureRowVisible(m_model->focusedRow());
}

void BandedGridView::resizeTo(const QPoint &pos)
{
    // Example: pressed at x = 120 on a column 80 wide, the mouse now at 150, gives 110. The width
    // is not limited here.
    const int width = m_pressWidth + pos.x() - m_pressPos.x();
    // Whether the columns fill the view is passed on to the resize helpers along with the width.
    const bool fill = m_model->options().columnAutoWidth;
    GridColumnSet set = m_press == Press::ColumnEdge
                            ? resizeColumn(m_model->columns(), m_layout, m_pressItem, width, fill)
                            : resizeBand(m_model->columns(), m_layout, m_pressItem, width, fill);
    m_model->setColumns(std::move(set));
}

void BandedGridView::headerClicked(int column, Qt::KeyboardModifiers modifiers)
{
    // Columns whose sorting option is off ignore clicks.
    if (!m_model->columns().column(column).options.sorting)
        return;
    std::vector<SortKey> keys = m_model->sortKeys();
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [column](const SortKey &k) { return k.column == column; });
    // Ctrl takes precedence over Shift. Ctrl removes this column's key, Shift adds it ascending or
    // flips it, and a plain click replaces all keys with this one. Example: keys {(2, ascending),
    // (4, descending)}: a plain click on 2 gives {(2, descending)}, and one on 4 gives {(4,
    // ascending)}, since 4 was not ascending.
    if (modifiers & Qt::ControlModifier) {
        if (it != keys.end())
            keys.erase(it);
    } else if (modifiers & Qt::ShiftModifier) {
        if (it == keys.end())
            keys.push_back({column, Qt::AscendingOrder});
        else
            it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        const bool wasAscending = it != keys.end() && it->order == Qt::AscendingOrder;
        keys = {{column, wasAscending ? Qt::DescendingOrder : Qt::AscendingOrder}};
    }
    m_model->setSortKeys(std::move(keys));
    ensureRowVisible(m_model->focusedRow());
    viewport()->update();
    announceSortOf(column);
}

} // namespace pensilio::grid
