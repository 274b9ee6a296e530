// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/BandedGridView.h"

#include "platform/core/AccessibleAnnouncements.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/model/RowCopy.h"
#include "platform/grid/view/BridgeStateChange.h"
#include "platform/grid/view/GridAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>

namespace pensilio::grid {

// The vertical single step is 1 because the vertical scroll value is the index of the first
// visible row, so one step scrolls one row. Opaque painting holds because paintEvent fills the
// whole viewport, with the base colour when there is no model.
BandedGridView::BandedGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true); // the sizing pointer over header edges
    verticalScrollBar()->setSingleStep(1);
    GridAccessible::install();
}

void BandedGridView::notifyAccessibility(int change, int first, int last)
{
    // Skipped when no assistive client listens. 'change' is a
    // QAccessibleTableModelChangeEvent::ModelChangeType passed as int, and first and last are row
    // indexes, or -1 for a reset.
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(
        this, static_cast<QAccessibleTableModelChangeEvent::ModelChangeType>(change));
    event.setFirstRow(first);
    event.setLastRow(last);
    accessibility::announce(event);
}

BandedGridView::~BandedGridView() = default;

void BandedGridView::setModel(GridViewModel *model)
{
    if (m_model == model)
        return;
    // Drops every connection from the old model to this view, so its signals stop reaching the
    // grid before the new model's are wired.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        auto relayoutAndRepaint = [this] {
            relayout();
            viewport()->update();
        };
        connect(m_model, &GridViewModel::columnsChanged, this, [=, this] {
            relayoutAndRepaint();
            notifyAccessibility(QAccessibleTableModelChangeEvent::ModelReset, -1, -1);
        });
        connect(m_model, &GridViewModel::optionsChanged, this, relayoutAndRepaint);
        connect(m_model, &GridViewModel::groupingChanged, this, [this] { viewport()->update(); });
        // The last row is first + count - 1: an insert at 5 of 3 rows reports rows 5 to 7; a reset
        // passes -1 and 1, giving -1 for both ends.
        auto rowsChanged = [this](int change, int first, int count) {
            updateScrollBars();
            viewport()->update();
            notifyAccessibility(change, first, first + count - 1);
        };
        connect(m_model, &GridViewModel::rowsReset, this,
                [=, this] { rowsChanged(QAccessibleTableModelChangeEvent::ModelReset, -1, 1); });
        connect(m_model, &GridViewModel::rowsInserted, this, [=, this](int first, int count) {
            rowsChanged(QAccessibleTableModelChangeEvent::RowsInserted, first, count);
        });
        connect(m_model, &GridViewModel::rowsRemoved, this, [=, this](int first, int count) {
            rowsChanged(QAccessibleTableModelChangeEvent::RowsRemoved, first, count);
        });
        // Every row between the two places shifts by one, so the whole span from the lower to the
        // higher index is reported as changed.
        connect(m_model, &GridViewModel::rowMoved, this, [this](int from, int to) {
            viewport()->update();
            notifyAccessibility(QAccessibleTableModelChangeEvent::DataChanged, std::min(from, to),
                                std::max(from, to));
        });
        connect(m_model, &GridViewModel::rowChangedAt, this, [this](int index) {
            viewport()->update();
            notifyAccessibility(QAccessibleTableModelChangeEvent::DataChanged, index, index);
        });
        connect(m_model, &GridViewModel::focusChanged, this, &BandedGridView::onFocusChanged);
        // Rebuilds the geometry when the model goes away, so the view does not keep the layout of
        // a model that no longer exists.
        connect(m_model, &QObject::destroyed, this, [this] { relayout(); });
    }
    relayout();
    viewport()->update();
}

void BandedGridView::relayout()
{
    if (!m_model) {
        m_layout = GridLayout();
        updateScrollBars();
        return;
    }
    // The painter's metrics must be prepared first: the indicator width and group indent they give
    // are taken off the width the columns share.
    m_painter.prepare(*m_model, palette(), font());
    const bool fill = m_model->options().columnAutoWidth;
    const int available =
        viewport()->width() - m_painter.metrics().indicatorWidth - m_painter.metrics().groupIndent;
    m_layout = GridLayout(m_model->columns(), std::max(0, available),
                          fill ? GridLayout::Fit::FillWidth : GridLayout::Fit::NaturalWidths);
    // When columns fill the width nothing can scroll sideways, so the horizontal bar is kept off.
    setHorizontalScrollBarPolicy(fill ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    const std::vector<int> &visible = m_model->columns().visibleColumns();
    // A focused column that is no longer visible falls back to the first visible column, or to -1
    // when none is.
    if (std::find(visible.begin(), visible.end(), m_focusedColumn) == visible.end())
        m_focusedColumn = visible.empty() ? -1 : visible.front();
    const std::vector<int> items = headerItems();
    // A header focus on a column that can no longer take it returns the keyboard to the rows.
    if (std::find(items.begin(), items.end(), m_headerFocus) == items.end())
        m_headerFocus = -1;
    updateScrollBars();
}

int BandedGridView::rowsPerPage() const
{
    const GridMetrics &m = m_painter.metrics();
    const int height = viewport()->height() - m.dataTop();
    // Counts data-record heights only. For example, a 400-pixel viewport with the data starting at
    // 40 and records 20 high gives 18 rows; a zero record height still gives 1.
    return m.recordHeight > 0 ? std::max(1, height / m.recordHeight) : 1;
}

void BandedGridView::updateScrollBars()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int page = rowsPerPage();
    QScrollBar *v = verticalScrollBar();
    // The range stops where the last page is full: 100 rows with 18 per page scroll from 0 to 82.
    v->setRange(0, std::max(0, rows - page));
    v->setPageStep(page);

    QScrollBar *h = horizontalScrollBar();
    const int scrolling =
        viewport()->width() - m_painter.metrics().indicatorWidth - m_painter.metrics().groupIndent;
    const bool fill = m_model && m_model->options().columnAutoWidth;
    // The fixed part of the layout never scrolls, so the page step is the scrolling width left
    // after it, at least 1.
    h->setRange(0, fill ? 0 : std::max(0, m_layout.width() - scrolling));
    h->setPageStep(std::max(1, scrolling - m_layout.fixedWidth()));
    h->setSingleStep(16);
}

int BandedGridView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

QRect BandedGridView::rowRect(int row) const
{
    if (!m_model || row < firstVisibleRow() || row >= m_model->rowCount())
        return {};
    const GridMetrics &m = m_painter.metrics();
    int y = m.dataTop();
    // Rows differ in height by kind, so the top is found by adding heights from the first visible
    // row; a row below the viewport's bottom gives an empty rectangle.
    for (int i = firstVisibleRow(); i < row; ++i) {
        y += m.rowHeight(m_model->rowAt(i).kind);
        if (y >= viewport()->height())
            return {};
    }
    return QRect(0, y, viewport()->width(), m.rowHeight(m_model->rowAt(row).kind));
}

QRect BandedGridView::cellRect(int row, int column) const
{
    const QRect r = rowRect(row);
    if (r.isNull())
        return {};
    const GridMetrics &m = m_painter.metrics();
    // The cell starts 2 pixels below the row's top and is clipped to the row, so it never spills
    // into the next one.
    QRect cell = m_painter.columnRect(m_layout, column, r.top() + 2, m.lineHeight,
                                      horizontalScrollBar()->value());
    return cell.isNull() ? QRect() : cell.intersected(r);
}

QRect BandedGridView::headerRect(int column) const
{
    const GridMetrics &m = m_painter.metrics();
    if (m.headerHeight <= 0)
        return {};
    return m_painter.columnRect(m_layout, column, m.headerTop(), m.headerLineHeight,
                                horizontalScrollBar()->value());
}

QRect BandedGridView::bandHeaderRect(int band) const
{
    return m_painter.bandHeaderRect(m_layout, band, horizontalScrollBar()->value());
}

QRect BandedGridView::groupByBoxRect() const
{
    const int height = m_painter.metrics().groupBoxHeight;
    return height > 0 ? QRect(0, 0, viewport()->width(), height) : QRect();
}

QRect BandedGridView::groupButtonRect() const
{
    return m_model ? m_painter.groupButtonRect(*m_model) : QRect();
}

QRect BandedGridView::expandButtonRect(int row) const
{
    const QRect r = rowRect(row);
    if (r.isNull() || m_model->rowAt(row).kind != RowKind::Group)
        return {};
    return m_painter.expandButtonRect(r, m_model->rowAt(row).level);
}

QRect BandedGridView::filterButtonRect(int column) const
{
    if (!m_model || column < 0 || column >= m_model->columns().columnCount() ||
        !m_model->columns().column(column).options.filtering)
        return {};
    // The grouped column's filter button sits on its button in the group-by box, not in a header.
    if (column == m_model->groupColumn())
        return m_painter.groupFilterButtonRect(*m_model);
    const QRect header = headerRect(column);
    return header.isNull() ? QRect() : GridPainter::filterButtonRect(header);
}

void BandedGridView::setColumnFiltered(int column, bool filtered)
{
    if (column < 0)
        return;
    // The vector grows on demand, filling with false, so any column index is accepted; a repaint
    // happens only when the flag really changes.
    if (m_filtered.size() <= size_t(column))
        m_filtered.resize(size_t(column) + 1, false);
    if (m_filtered[size_t(column)] == filtered)
        return;
    m_filtered[size_t(column)] = filtered;
    viewport()->update();
}

bool BandedGridView::isColumnFiltered(int column) const
{
    return column >= 0 && size_t(column) < m_filtered.size() && m_filtered[size_t(column)];
}

void BandedGridView::setFilterPanel(QWidget *panel)
{
    if (m_filterPanel == panel)
        return;
    if (m_filterPanel)
        m_filterPanel->removeEventFilter(this);
    m_filterPanel = panel;
    if (panel) {
        // Visibility is read before reparenting, because setParent leaves a widget hidden until it
        // is shown again.
        const bool shown = !panel->isHidden();
        panel->setParent(this);
        panel->setVisible(shown);
        // The filter lets the grid lay the panel out again whenever it is shown, hidden or changes
        // its size hint.
        panel->installEventFilter(this);
    }
    layoutFilterPanel();
}

void BandedGridView::layoutFilterPanel()
{
    const int height =
        m_filterPanel && !m_filterPanel->isHidden() ? m_filterPanel->sizeHint().height() : 0;
    // The bottom viewport margin gives the panel's height to it, and the panel is placed just
    // below the viewport's bottom edge.
    setViewportMargins(0, 0, 0, height);
    if (height > 0) {
        const QRect v = viewport()->geometry();
        m_filterPanel->setGeometry(v.left(), v.bottom() + 1, v.width(), height);
        m_filterPanel->raise();
    }
}

bool BandedGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterPanel &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
         event->type() == QEvent::LayoutRequest))
        layoutFilterPanel();
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Converts a viewport x to a layout x. Columns in the fixed part do not scroll: with a 20-pixel
// indicator, no indent, a fixed width of 100 and a scroll of 50, x 150 maps to 180 while x 60 maps
// to 40.
int BandedGridView::layoutX(int viewportX) const
{
    const GridMetrics &m = m_painter.metrics();
    const int x = viewportX - m.indicatorWidth - m.groupIndent;
    return x >= m_layout.fixedWidth() ? x + horizontalScrollBar()->value() : x;
}

int BandedGridView::bandHeaderAt(const QPoint &pos) const
{
    for (const BandGeometry &b : m_layout.bands()) {
        if (bandHeaderRect(b.band).contains(pos))
            return b.band;
    }
    return -1;
}

int BandedGridView::rowAt(const QPoint &pos) const
{
    if (!m_model)
        return -1;
    const GridMetrics &m = m_painter.metrics();
    if (pos.y() < m.dataTop())
        return -1;
    int y = m.dataTop();
    // Walks rows from the first visible one, adding each one's height until the point falls inside
    // a row or the viewport ends.
    for (int i = firstVisibleRow(); i < m_model->rowCount() && y < viewport()->height(); ++i) {
        const int h = m.rowHeight(m_model->rowAt(i).kind);
        if (pos.y() < y + h)
            return i;
        y += h;
    }
    return -1;
}

int BandedGridView::columnAt(const QPoint &pos) const
{
    // Only a point over a row can be over a cell, so the header area gives -1 here.
    const int row = rowAt(pos);
    if (row < 0)
        return -1;
    for (const ColumnGeometry &g : m_layout.columns()) {
        if (cellRect(row, g.column).contains(pos))
            return g.column;
    }
    return -1;
}

int BandedGridView::headerColumnAt(const QPoint &pos) const
{
    for (const ColumnGeometry &g : m_layout.columns()) {
        if (headerRect(g.column).contains(pos))
            return g.column;
    }
    return -1;
}

void BandedGridView::setFocusedColumn(int column)
{
    // A column absent from the layout (hidden) cannot take the focus.
    if (column == m_focusedColumn || !m_layout.geometryOf(column))
        return;
    m_focusedColumn = column;
    viewport()->update();
    announceFocusedCell();
    Q_EMIT focusedColumnChanged(column);
}

void BandedGridView::ensureRowVisible(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    QScrollBar *v = verticalScrollBar();
    const int page = rowsPerPage();
    // Scrolls only as far as needed: with the view at 10, 18 rows per page and row 30 asked for,
    // the view moves to 13, putting row 30 last.
    if (row < v->value())
        v->setValue(row);
    else if (row >= v->value() + page)
        v->setValue(row - page + 1);
}

void BandedGridView::onFocusChanged(int row)
{
    ensureRowVisible(row);
    viewport()->update();
    announceFocusedCell();
}

void BandedGridView::announceFocusedCell()
{
    m_announcePending = false;
    if (!hasFocus())
        return;
    // Tell the reader which cell, header or button has the focus now, so that it reads it; once:
    // a sort or a change elsewhere that leaves the keyboard where it was is no move.
    const GridRow row =
        m_model && m_model->focusedRow() >= 0 ? m_model->rowAt(m_model->focusedRow()) : GridRow{};
    // A group or footer row has no cells, so its column is left out of the place, and moving
    // sideways there is not a new place.
    const bool spanning = m_headerFocus < 0 && row.kind != RowKind::Data;
    // A header moved into the group-by box (or back) is another object for the reader.
    const std::array<qint64, 6> place{m_headerFocus,    m_model ? m_model->groupColumn() : -1,
                                      qint64(row.kind), qint64(row.row),
                                      row.group,        spanning ? -1 : m_focusedColumn};
    // The announcement is skipped when the focus is still where the last one put it.
    if (m_focusAnnounced && place == m_announcedPlace)
        return;
    m_focusAnnounced = true;
    m_announcedPlace = place;
    if (!accessibility::isHeard())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleInterface *focused = table ? table->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        accessibility::announce(event);
    }
}

void BandedGridView::setGroupExpanded(int row, bool expanded, Recursion recursion)
{
    if (!m_model || row < 0 || m_model->rowAt(row).kind != RowKind::Group)
        return;
    const bool was = m_model->isGroupExpanded(row);
    if (expanded)
        m_model->expandGroup(row, recursion);
    else
        m_model->collapseGroup(row, recursion);
    // The model may leave the state as it was (already open, or refused); the reader hears only a
    // real change.
    if (m_model->isGroupExpanded(row) == was || !accessibility::isHeard())
        return;
    auto *table = static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (QAccessibleInterface *groupRow = table ? table->cellAt(row, 0) : nullptr) {
        QAccessible::State changed;
        // Both flags are marked because a change event lists the states that changed, and opening
        // or closing a group turns one on and the other off.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(groupRow, changed);
        accessibility::announce(event);
        // Readers hear a closed group as "expanded" turning off, as toolkits tell it.
        tellBridgeOfState(groupRow, QStringLiteral("expanded"), m_model->isGroupExpanded(row));
    }
}

void BandedGridView::announceSortOf(int column)
{
    if (!m_model || column < 0 || !accessibility::isHeard())
        return;
    auto *table = static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (!table)
        return;
    QAccessibleInterface *header = nullptr;
    if (column == m_model->groupColumn()) {
        header = table->part(GridAccessiblePart::Kind::GroupButton, column);
    } else {
        const std::vector<int> &visible = m_model->columns().visibleColumns();
        const auto at = std::find(visible.begin(), visible.end(), column);
        if (at != visible.end())
            header = table->cell(-1, int(at - visible.begin()));
    }
    if (!header)
        return;
    QAccessibleEvent event(header, QAccessible::DescriptionChanged);
    accessibility::announce(event);
}

void BandedGridView::moveFocusTo(int row, int direction)
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const int last = m_model->rowCount() - 1;
    // Footers cannot take the focus, so the search steps past them in the move's direction, then
    // turns back if it runs off the end. With rows data, footer, footer, a move to row 2 going
    // down runs off the end and comes back to row 0.
    row = std::clamp(row, 0, last);
    const int step = direction < 0 ? -1 : 1;
    int target = row;
    while (target >= 0 && target <= last && m_model->rowAt(target).kind == RowKind::GroupFooter)
        target += step;
    if (target < 0 || target > last) {
        target = row;
        while (target >= 0 && target <= last && m_model->rowAt(target).kind == RowKind::GroupFooter)
            target -= step;
    }
    // Only when every row is a footer does the focus stay where it was.
    if (target < 0 || target > last)
        return;
    m_model->setFocusedRow(target);
    ensureRowVisible(m_model->focusedRow());
}

int BandedGridView::columnStep(int from, int step) const
{
    const std::vector<ColumnGeometry> &columns = m_layout.columns();
    if (columns.empty())
        return -1;
    // A column not found in the layout counts as the first one, so a step from it starts at the
    // left; the result is clamped at both ends.
    int index = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].column == from)
            index = static_cast<int>(i);
    }
    index = std::clamp(index + step, 0, static_cast<int>(columns.size()) - 1);
    return columns[static_cast<size_t>(index)].column;
}

QString BandedGridView::focusedRowText() const
{
    // A group row holds no record of its own: nothing to copy.
    if (!m_model || m_model->focusedRow() < 0 ||
        m_model->rowAt(m_model->focusedRow()).kind != RowKind::Data)
        return {};
    return rowsAsText(*m_model, {m_model->focusedRow()});
}

void BandedGridView::copyFocusedRow()
{
    const QString text = focusedRowText();
    // The clipboard is left untouched when there is nothing to copy.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void BandedGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Qt tells the reader of the grid itself once this handler returns, and the focus comes back
    // before what sent it away has done its work: a drop-down closes before its choice filters
    // the rows, a dialog before its OK does. The cell is told once that work is done, after the
    // grid, of the cell that holds the focus then, not of a memo about to go.
    if (m_announcePending)
        return;
    // The flag keeps several focus-in events from queueing more than one announcement, and the
    // focus leaving clears it.
    m_announcePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_announcePending)
                announceFocusedCell();
        },
        Qt::QueuedConnection);
}

void BandedGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Clearing the flag makes the next focus-in announce the cell even when it is the same place.
    m_focusAnnounced = false; // coming back is a move the reader hears
    // A drop-down or a dialog opened from a header gives the focus back to it; leaving the grid
    // otherwise puts the keyboard back on the rows.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_headerFocus = -1;
    viewport()->update();
}

void BandedGridView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The painter's metrics depend on the font, palette and style, so each of these rebuilds the
    // layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange) {
        relayout();
        viewport()->update();
    }
}

void BandedGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The panel's margins change the viewport's size, so they are set before relayout reads the
    // viewport's width and height.
    layoutFilterPanel();
    relayout();
}

void BandedGridView::scrollContentsBy(int, int)
{
    // Painting reads the scroll values directly, so a scroll is a plain repaint rather than a
    // pixel move.
    viewport()->update();
}

void BandedGridView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    if (!m_model) {
        p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
        return;
    }
    GridViewState state;
    state.firstRow = firstVisibleRow();
    state.horizontalOffset = horizontalScrollBar()->value();
    state.hasFocus = hasFocus();
    // While the keyboard is on the headers no cell is drawn focused, and the header focus shows
    // only while the grid holds the focus.
    state.focusedColumn = m_headerFocus >= 0 ? -1 : m_focusedColumn;
    state.headerFocusColumn = hasFocus() ? m_headerFocus : -1;
    state.filteredColumns = &m_filtered;
    state.drag = m_drag;
    m_painter.paint(p, viewport()->rect(), *m_model, m_layout, state);
}

QSize BandedGridView::sizeHint() const
{
    // A fixed preferred size; the grid shows whatever rows fit, so its content sets neither hint.
    return QSize(640, 400);
}
QSize BandedGridView::minimumSizeHint() const
{
    return QSize(120, 80);
}

} // namespace pensilio::grid
