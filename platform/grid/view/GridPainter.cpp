// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/GridPainter.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/model/CellText.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/CellLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace pensilio::grid {

namespace {
// Paints the banded grid from the model, a column layout and the view's transient state, and
// computes the rectangles of its buttons. prepare must run first: it resolves a Look (font,
// colours, narrowest character advance) for each column's header and content and for each other
// part, and derives the GridMetrics heights from those fonts and the options. paint then fills
// what no part covers and paints group box, headers, rows and any drag image, each filling its own
// background. screenLeft adds indicator and group indent and shifts unfixed bands by the scroll
// offset; clipFor keeps scrolled bands off fixed ones. The constants are pixel sizes.
constexpr int kIndicatorWidth = 12;
constexpr int kTextMargin = 3;
constexpr int kGroupIndent = 16;
constexpr int kFilterButtonWidth = 13;
constexpr int kExpandButtonSize = 9;

// A sort mark: a small triangle pointing up for ascending, down for descending.
void paintSortMark(QPainter &p, const QRect &header, Qt::SortOrder order, QColor color)
{
    // The mark sits 8 pixels in from the header's right edge, centred vertically: with right edge
    // 100 and centre y 10, ascending gives (88,12), (96,12) and the apex (92,8).
    const int cx = header.right() - 8;
    const int cy = header.center().y();
    QPolygon mark;
    if (order == Qt::AscendingOrder)
        mark << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
    else
        mark << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(mark);
    // The brush is reset so later drawRect calls stay outlines.
    p.setBrush(Qt::NoBrush);
}
} // namespace

int GridMetrics::rowHeight(RowKind kind) const
{
    // Maps a row kind to the height prepare computed; any other value falls back to a record's
    // height.
    switch (kind) {
    case RowKind::Data:
        return recordHeight;
    case RowKind::Group:
        return groupRowHeight;
    case RowKind::GroupFooter:
        return footerHeight;
    }
    return recordHeight;
}

void GridPainter::prepare(const GridViewModel &model, const QPalette &palette, const QFont &font)
{
    const GridViewStyles &styles = model.styles();
    auto look = [&](const std::optional<GridStyle> &own, const std::optional<GridStyle> &view,
                    QPalette::ColorRole background, QPalette::ColorRole text) {
        // A column's own style wins over the view-wide one; with neither, the palette roles and
        // the given font are used as they are.
        const GridStyle *style = own ? &*own : (view ? &*view : nullptr);
        const QColor bg = palette.color(background);
        const QColor fg = palette.color(text);
        Look l{font, bg, fg};
        if (style)
            l = Look{style->font(font), style->background.resolve(palette, bg),
                     style->textColor.resolve(palette, fg)};
        const QFontMetrics fm(l.font);
        // narrowest is the smallest advance among the average width and the printable ASCII
        // characters 0x21 to 0x7e, kept at least 1 because paintRows divides a cell's width by it.
        l.narrowest = fm.averageCharWidth();
        for (char16_t c = 0x21; c < 0x7f; ++c)
            l.narrowest = std::min(l.narrowest, fm.horizontalAdvance(QChar(c)));
        l.narrowest = std::max(1, l.narrowest);
        return l;
    };
    const GridColumnSet &columns = model.columns();
    m_content.clear();
    m_header.clear();
    // Line heights start from the widget font and grow to the tallest font of any visible column;
    // hidden columns still get Looks, so m_content and m_header stay indexable by model column.
    int lineHeight = QFontMetrics(font).height();
    int headerLineHeight = lineHeight;
    for (int c = 0; c < columns.columnCount(); ++c) {
        const GridColumn &column = columns.column(c);
        m_content.push_back(
            look(column.contentStyle, styles.content, QPalette::Base, QPalette::Text));
        m_header.push_back(
            look(column.headerStyle, styles.header, QPalette::Button, QPalette::ButtonText));
        if (column.visible) {
            lineHeight = std::max(lineHeight, QFontMetrics(m_content.back().font).height());
            headerLineHeight =
                std::max(headerLineHeight, QFontMetrics(m_header.back().font).height());
        }
    }
    // Band headers take only the view-wide header style, never a column's own.
    m_bandHeader = look(std::nullopt, styles.header, QPalette::Button, QPalette::ButtonText);
    // The indicator falls back to the header style when it has no style of its own.
    m_indicator = look(std::nullopt, styles.indicator ? styles.indicator : styles.header,
                       QPalette::Button, QPalette::ButtonText);
    // The group box takes no style at all: always the palette's Mid background and Light text.
    m_groupBox = look(std::nullopt, std::nullopt, QPalette::Mid, QPalette::Light);
    m_groupRow = look(std::nullopt, styles.group, QPalette::Button, QPalette::ButtonText);
    m_footer = look(std::nullopt, styles.footer, QPalette::Button, QPalette::ButtonText);
    m_gridLine = palette.color(QPalette::Mid);
    m_highlight = palette.color(QPalette::Highlight);
    m_highlightedText = palette.color(QPalette::HighlightedText);
    m_empty = palette.color(QPalette::Base);
    m_buttonInk = palette.color(QPalette::Text);

    const GridViewOptions &options = model.options();
    // A layout of zero width with natural widths serves only to count how many lines one record
    // stacks.
    const int lines = GridLayout(columns, 0, GridLayout::Fit::NaturalWidths).linesPerRecord();
    GridMetrics &m = m_metrics;
    m.indicatorWidth = options.indicator ? kIndicatorWidth : 0;
    m.groupIndent = model.groupLevelCount() * kGroupIndent;
    // Each section is 0 high while its option is off, which lets the paint methods skip it by its
    // height alone.
    m.groupBoxHeight = options.groupByBox ? QFontMetrics(m_groupBox.font).height() + 16 : 0;
    m.bandHeaderHeight = options.bandHeaders ? QFontMetrics(m_bandHeader.font).height() + 6 : 0;
    m.headerLineHeight = headerLineHeight + 4;
    // Example: a 15-pixel header font with 2 lines per record gives headerLineHeight 19 and
    // headerHeight 38.
    m.headerHeight = options.columnHeaders ? m.headerLineHeight * lines : 0;
    m.lineHeight = lineHeight + 1;
    // Example: a 15-pixel content font gives lineHeight 16 and, for 2 lines per record,
    // recordHeight 36.
    m.recordHeight = m.lineHeight * lines + 4;
    // A group row is at least a content line plus 6 high, however small its own font.
    m.groupRowHeight = std::max(m.lineHeight, QFontMetrics(m_groupRow.font).height() + 1) + 6;
    m.footerHeight = QFontMetrics(m_footer.font).height() + 6;
}

int GridPainter::screenLeft(int left, bool fixed, int horizontalOffset) const
{
    // Example: indicator 12 and one group level (indent 16) put a column at layout left 50,
    // scrolled by 30, at x 48 when unfixed and 78 when fixed.
    return m_metrics.indicatorWidth + m_metrics.groupIndent + left - (fixed ? 0 : horizontalOffset);
}

QRect GridPainter::bandHeaderRect(const GridLayout &layout, int band, int horizontalOffset) const
{
    const BandGeometry *b = layout.bandGeometryOf(band);
    // No rectangle when the band is unknown or band headers are off; otherwise the band header
    // lies just below the group box.
    if (!b || m_metrics.bandHeaderHeight <= 0)
        return {};
    return QRect(screenLeft(b->left, b->fixed, horizontalOffset), m_metrics.groupBoxHeight,
                 b->width(), m_metrics.bandHeaderHeight);
}

QRect GridPainter::filterButtonRect(const QRect &header)
{
    // The button is at most 16 high, 4 shorter than the header, and right-aligned 1 pixel in: a
    // 22-pixel header gives a 13 by 16 button.
    const int height = std::min(header.height() - 4, 16);
    return QRect(header.right() - kFilterButtonWidth - 1, header.center().y() - height / 2,
                 kFilterButtonWidth, height);
}

QRect GridPainter::expandButtonRect(const QRect &groupRow, int level) const
{
    // The button steps right by kGroupIndent per level: level 1 with a 12-pixel indicator starts
    // at x 32.
    const int x = m_metrics.indicatorWidth + level * kGroupIndent + 4;
    return QRect(x, groupRow.center().y() - kExpandButtonSize / 2, kExpandButtonSize,
                 kExpandButtonSize);
}

QRect GridPainter::groupButtonRect(const GridViewModel &model) const
{
    const int column = model.groupColumn();
    // Null when nothing is grouped, the box is hidden, or prepare has made no Look for that
    // column.
    if (column < 0 || m_metrics.groupBoxHeight <= 0 ||
        static_cast<size_t>(column) >= m_header.size())
        return {};
    const QFontMetrics fm(m_header[static_cast<size_t>(column)].font);
    const int filter = model.columns().column(column).options.filtering ? kFilterButtonWidth + 2 : 0;
    // The width holds caption and margins, 18 for the sort mark and, for a filtering column, the
    // filter button: a 60-pixel caption gives 84, or 99 with filtering.
    const int width =
        fm.horizontalAdvance(model.columns().caption(column)) + 2 * kTextMargin + 18 + filter;
    // The button sits 8 pixels in and 5 down, 10 shorter than the box.
    return QRect(8, 5, width, m_metrics.groupBoxHeight - 10);
}

QRect GridPainter::groupFilterButtonRect(const GridViewModel &model) const
{
    const QRect button = groupButtonRect(model);
    // Only a filtering grouped column gets a filter button, placed at the button's right as on a
    // header.
    if (button.isNull() || !model.columns().column(model.groupColumn()).options.filtering)
        return {};
    return filterButtonRect(button);
}

void GridPainter::paintFilterButton(QPainter &p, const QRect &button, bool active, QColor ink) const
{
    // An active filter shows as a pressed button with a filled, highlighted arrow.
    if (active)
        p.fillRect(button, m_highlight.lighter(160));
    p.setPen(m_gridLine);
    p.drawRect(button.adjusted(0, 0, -1, -1));
    const QPoint c = button.center();
    QPolygon arrow;
    arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1)
          << QPoint(c.x(), c.y() + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? m_highlight : ink);
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
}

QRect GridPainter::columnRect(const GridLayout &layout, int column, int top, int lineHeight,
                              int horizontalOffset) const
{
    const ColumnGeometry *g = layout.geometryOf(column);
    if (!g)
        return {};
    const BandGeometry *band = layout.bandGeometryOf(g->band);
    // The column's band decides whether it scrolls; firstLine and lineCount place it among the
    // lines a record stacks.
    const int x = screenLeft(g->left, band && band->fixed, horizontalOffset);
    return QRect(x, top + g->firstLine * lineHeight, g->width(), g->lineCount * lineHeight);
}

QRect GridPainter::clipFor(const QRect &area, bool fixed, int fixedWidth) const
{
    QRect clip = area;
    // Fixed bands clip from the end of the indent; scrolling bands also clip past the fixed width,
    // so they slide under the fixed bands instead of over them.
    clip.setLeft(m_metrics.indicatorWidth + m_metrics.groupIndent + (fixed ? 0 : fixedWidth));
    return clip;
}

void GridPainter::paintCellText(QPainter &p, const QRect &rect, const QString &text,
                                const Look &look, Qt::Alignment alignment, QColor color,
                                int maxLines) const
{
    const QRect inner = rect.adjusted(kTextMargin, 1, -kTextMargin, -1);
    // Nothing is drawn for empty text or for a rectangle no wider than both margins (6 pixels).
    if (inner.width() <= 0 || text.isEmpty())
        return;
    p.setFont(look.font);
    p.setPen(color);
    const QFontMetrics fm(look.font);
    // A single line is elided at the right; more lines are broken by cellLines within the width
    // and the line limit.
    if (maxLines <= 1) {
        p.drawText(inner, int(alignment) | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, inner.width()));
        return;
    }
    p.drawText(inner, int(alignment),
               cellLines(text, fm, inner.width(), maxLines).join(QLatin1Char('\n')));
}

void GridPainter::paint(QPainter &p, const QRect &area, const GridViewModel &model,
                        const GridLayout &layout, const GridViewState &state) const
{
    // Every part fills its own background; only what lies right of the bands is filled here,
    // so no pixel is painted twice.
    const int right =
        screenLeft(layout.width(), layout.width() <= layout.fixedWidth(), state.horizontalOffset);
    if (right <= area.right())
        p.fillRect(QRect(right, area.top(), area.right() - right + 1, area.height()), m_empty);
    for (const BandGeometry &b : layout.bands()) {
        // A band with no column has no cell to paint its background, so it is filled here, clipped
        // like its band.
        const bool empty = std::none_of(layout.columns().begin(), layout.columns().end(),
                                        [&b](const ColumnGeometry &g) { return g.band == b.band; });
        if (empty) {
            p.setClipRect(clipFor(area, b.fixed, layout.fixedWidth()));
            p.fillRect(QRect(screenLeft(b.left, b.fixed, state.horizontalOffset), area.top(),
                             b.width(), area.height()),
                       m_empty);
            p.setClipping(false);
        }
    }
    // The drag image comes after the rows so it lies over everything else.
    if (m_metrics.groupBoxHeight > 0)
        paintGroupBox(p, area, model, state);
    paintHeaders(p, area, model, layout, state);
    paintRows(p, area, model, layout, state);
    if (state.drag.kind != GridDragState::Kind::None)
        paintDrag(p, area, model, state);
}

void GridPainter::paintGroupBox(QPainter &p, const QRect &area, const GridViewModel &model,
                                const GridViewState &state) const
{
    const QRect box(area.left(), 0, area.width(), m_metrics.groupBoxHeight);
    // The box lightens only while a column is dragged over it and the drop would be accepted.
    const bool target = state.drag.kind == GridDragState::Kind::Column && state.drag.overGroupBox &&
                        state.drag.accepted;
    p.fillRect(box, target ? m_groupBox.background.lighter(115) : m_groupBox.background);
    const QRect button = groupButtonRect(model);
    // With nothing grouped the box shows its hint instead of a button.
    if (button.isNull()) {
        p.setFont(m_groupBox.font);
        p.setPen(m_groupBox.text);
        p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   stockText(QStringLiteral("Drag a column header here to group by that column")));
        return;
    }
    const int column = model.groupColumn();
    const Look &look = m_header[static_cast<size_t>(column)];
    p.fillRect(button, look.background);
    p.setPen(m_gridLine);
    p.drawRect(button.adjusted(0, 0, -1, -1));
    const QRect filter = groupFilterButtonRect(model);
    // The caption stops 16 pixels plus the filter space before the right edge, leaving room for
    // the sort mark.
    const int reserved = filter.isNull() ? 0 : kFilterButtonWidth + 2;
    paintCellText(p, button.adjusted(0, 0, -16 - reserved, 0), model.columns().caption(column),
                  look, Qt::AlignLeft | Qt::AlignVCenter, look.text);
    paintSortMark(p, button.adjusted(0, 0, -reserved, 0), model.groupOrder(), look.text);
    if (!filter.isNull()) {
        // A missing or too short filteredColumns reads as not filtered.
        const bool active = state.filteredColumns && size_t(column) < state.filteredColumns->size() &&
                            (*state.filteredColumns)[size_t(column)];
        paintFilterButton(p, filter, active, look.text);
    }
    // A dotted inset frame marks keyboard focus on the button, as on a header.
    if (state.headerFocusColumn == column) {
        p.setPen(QPen(look.text, 1, Qt::DotLine));
        p.drawRect(button.adjusted(2, 2, -3, -3));
    }
}

void GridPainter::paintDrag(QPainter &p, const QRect &area, const GridViewModel &model,
                            const GridViewState &state) const
{
    const GridDragState &d = state.drag;
    QString caption;
    Look look = m_bandHeader;
    // A band drag uses the band header look; a column drag its header look; an out-of-range column
    // shows an empty caption in the band header look.
    if (d.kind == GridDragState::Kind::Band) {
        caption = model.columns().band(d.item).caption;
    } else if (d.item >= 0 && d.item < model.columns().columnCount()) {
        caption = model.columns().caption(d.item);
        look = m_header[static_cast<size_t>(d.item)];
    }
    const QFontMetrics fm(look.font);
    // The image starts 10 pixels left of the pointer and is centred on it vertically.
    const QRect image(d.position.x() - 10, d.position.y() - fm.height() / 2 - 3,
                      fm.horizontalAdvance(caption) + 2 * kTextMargin + 4, fm.height() + 6);
    // A drop that would be refused shows fainter.
    p.setOpacity(d.accepted ? 0.85 : 0.5);
    p.fillRect(image, look.background);
    p.setPen(m_gridLine);
    p.drawRect(image.adjusted(0, 0, -1, -1));
    paintCellText(p, image, caption, look, Qt::AlignLeft | Qt::AlignVCenter, look.text);
    p.setOpacity(1.0);
    // The drop line runs from below the group box to where rows begin, across band and column
    // headers.
    if (d.dropX >= 0 && d.accepted) {
        // Two arrows above and below the header row mark where the item would go.
        const int top = m_metrics.groupBoxHeight;
        const int bottom = m_metrics.dataTop();
        p.setPen(QPen(m_highlight, 2));
        p.drawLine(d.dropX, top, d.dropX, bottom);
        Q_UNUSED(area)
    }
}

void GridPainter::paintGroupRow(QPainter &p, const QRect &row, const GridViewModel &model,
                                int index, bool highlighted) const
{
    p.fillRect(row, highlighted ? m_highlight : m_groupRow.background);
    p.setPen(m_gridLine);
    p.drawLine(row.bottomLeft(), row.bottomRight());
    const GridRow r = model.rowAt(index);
    // The button is indented by the group's level, so nested groups step right.
    const QRect button = expandButtonRect(row, r.level);
    const QColor ink = highlighted ? m_highlightedText : m_groupRow.text;
    // The button keeps its own colours on a highlighted row: white ink on its white face would
    // hide the sign.
    p.fillRect(button, m_empty);
    p.setPen(m_buttonInk);
    p.drawRect(button.adjusted(0, 0, -1, -1));
    const QPoint c = button.center();
    p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
    // The minus stroke is always drawn; a collapsed group adds the vertical stroke to make a plus.
    if (!model.isGroupExpanded(index))
        p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    // The text starts 4 pixels after the button and runs to the row's right edge.
    const QRect text(button.right() + 4, row.top(), row.right() - button.right() - 4, row.height());
    paintCellText(p, text, model.groupRowText(index), m_groupRow, Qt::AlignLeft | Qt::AlignVCenter,
                  ink);
}

void GridPainter::paintFooterRow(QPainter &p, const QRect &area, int y, int height,
                                 const GridViewModel &model, const GridLayout &layout, int index,
                                 const GridViewState &state) const
{
    for (const ColumnGeometry &g : layout.columns()) {
        const BandGeometry *band = layout.bandGeometryOf(g.band);
        // Each summary cell is clipped to its band's side and below the headers, so a scrolled
        // footer never paints over them.
        QRect clip = clipFor(area, band->fixed, layout.fixedWidth());
        clip.setTop(m_metrics.dataTop());
        p.setClipRect(clip);
        const QRect r(screenLeft(g.left, band->fixed, state.horizontalOffset), y, g.width(),
                      height);
        p.fillRect(r, m_footer.background);
        p.setPen(m_gridLine);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        paintCellText(p, r, model.groupFooterText(index, g.column), m_footer,
                      Qt::AlignRight | Qt::AlignVCenter, m_footer.text);
    }
    p.setClipping(false);
}

void GridPainter::paintHeaders(QPainter &p, const QRect &area, const GridViewModel &model,
                               const GridLayout &layout, const GridViewState &state) const
{
    const GridMetrics &m = m_metrics;
    const int top = m.groupBoxHeight;
    const int bottom = m.dataTop();
    // Nothing to paint when column headers and band headers are both off.
    if (bottom <= top)
        return;
    if (m.indicatorWidth > 0) {
        const QRect corner(0, top, m.indicatorWidth, bottom - top);
        p.fillRect(corner, m_indicator.background);
        p.setPen(m_gridLine);
        p.drawRect(corner.adjusted(0, 0, -1, -1));
    }
    // The header area above the group indent takes the band header background.
    if (m.groupIndent > 0)
        p.fillRect(QRect(m.indicatorWidth, top, m.groupIndent, bottom - top),
                   m_bandHeader.background);
    for (const BandGeometry &b : layout.bands()) {
        p.setClipRect(clipFor(area, b.fixed, layout.fixedWidth()));
        const int x = screenLeft(b.left, b.fixed, state.horizontalOffset);
        if (m.bandHeaderHeight > 0) {
            const QRect r(x, top, b.width(), m.bandHeaderHeight);
            p.fillRect(r, m_bandHeader.background);
            p.setPen(m_gridLine);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const GridBand &band = model.columns().band(b.band);
            paintCellText(p, r, band.caption, m_bandHeader, band.captionAlignment,
                          m_bandHeader.text);
        }
    }
    if (m.headerHeight > 0) {
        for (const ColumnGeometry &g : layout.columns()) {
            const BandGeometry *band = layout.bandGeometryOf(g.band);
            p.setClipRect(clipFor(area, band->fixed, layout.fixedWidth()));
            // Headers of a multi-line record stack like its cells, one headerLineHeight per line.
            const QRect r = columnRect(layout, g.column, m.headerTop(), m.headerLineHeight,
                                       state.horizontalOffset);
            const Look &look = m_header[static_cast<size_t>(g.column)];
            p.fillRect(r, look.background);
            p.setPen(m_gridLine);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const GridColumn &column = model.columns().column(g.column);
            const bool filterButton = column.options.filtering;
            const int reserved = filterButton ? kFilterButtonWidth + 2 : 0;
            // The caption leaves 10 pixels for the sort mark, plus the filter button's space.
            paintCellText(p, r.adjusted(0, 0, -10 - reserved, 0), model.columns().caption(g.column),
                          look, column.headerAlignment, look.text);
            for (const SortKey &k : model.sortKeys()) {
                if (k.column == g.column)
                    paintSortMark(p, r.adjusted(0, 0, -reserved, 0), k.order, look.text);
            }
            if (filterButton) {
                const bool active = state.filteredColumns &&
                                    size_t(g.column) < state.filteredColumns->size() &&
                                    (*state.filteredColumns)[size_t(g.column)];
                paintFilterButton(p, filterButtonRect(r), active, look.text);
            }
            // Only a keyboard user puts the focus on a header; it is marked as a cell's is.
            if (state.headerFocusColumn == g.column) {
                p.setPen(QPen(look.text, 1, Qt::DotLine));
                p.drawRect(r.adjusted(2, 2, -3, -3));
            }
        }
    }
    p.setClipping(false);
}

void GridPainter::paintRows(QPainter &p, const QRect &area, const GridViewModel &model,
                            const GridLayout &layout, const GridViewState &state) const
{
    const GridMetrics &m = m_metrics;
    const int top = m.dataTop();
    const QRect data(area.left(), top, area.width(), area.bottom() - top + 1);
    if (data.height() <= 0)
        return;
    const int count = model.rowCount();
    if (count == 0) {
        p.fillRect(data, m_empty);
        p.setFont(m_content.empty() ? p.font() : m_content.front().font);
        p.setPen(m_gridLine.darker(150));
        p.drawText(data, Qt::AlignCenter, stockText(QStringLiteral("<No data to display>")));
        return;
    }
    // The focused row is highlighted while the view has focus, and also without focus unless
    // hideSelection is set.
    const bool showHighlight = state.hasFocus || !model.options().hideSelection;
    const int focused = model.focusedRow();
    const GridColumnSet &columns = model.columns();
    int y = top;
    // Painting starts at firstRow (a negative value counts as 0) and stops once a row would begin
    // below the area.
    for (int i = std::max(0, state.firstRow); i < count && y <= area.bottom(); ++i) {
        const GridRow row = model.rowAt(i);
        const int height = m.rowHeight(row.kind);
        const bool highlighted = i == focused && showHighlight;
        if (m.groupIndent > 0) {
            // A group row paints across the indent itself; data and footer rows leave it to be
            // filled here with the group row background.
            const int indent = row.kind == RowKind::Group ? 0 : m.groupIndent;
            if (indent > 0)
                p.fillRect(QRect(m.indicatorWidth, y, indent, height), m_groupRow.background);
        }
        if (row.kind == RowKind::Group) {
            paintGroupRow(p,
                          QRect(m.indicatorWidth, y, area.right() - m.indicatorWidth + 1, height),
                          model, i, highlighted);
        } else if (row.kind == RowKind::GroupFooter) {
            paintFooterRow(p, area, y, height, model, layout, i, state);
        }
        for (const ColumnGeometry &g : layout.columns()) {
            // Only data rows have cells; group and footer rows were painted above.
            if (row.kind != RowKind::Data)
                break;
            const BandGeometry *band = layout.bandGeometryOf(g.band);
            QRect clip = clipFor(area, band->fixed, layout.fixedWidth());
            clip.setTop(top);
            p.setClipRect(clip);
            // Cells start 2 pixels into the row; the first line is stretched to the row's top and
            // the last to its bottom, so a record's cells cover its whole height.
            QRect r = columnRect(layout, g.column, y + 2, m.lineHeight, state.horizontalOffset);
            if (g.firstLine == 0)
                r.setTop(y);
            if (g.firstLine + g.lineCount == layout.linesPerRecord())
                r.setBottom(y + height - 1);
            const Look &look = m_content[static_cast<size_t>(g.column)];
            p.fillRect(r, highlighted ? m_highlight : look.background);
            p.setPen(m_gridLine);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            // Only as much of a long note as can show is converted.
            const int field = columns.fieldOf(g.column);
            if (row.kind == RowKind::Data && field >= 0) {
                const QByteArray bytes = model.table()->displayText(row.row, field);
                // The conversion is bounded by width / narrowest + 2 characters: a 90-pixel cell
                // with narrowest 3 converts at most 32.
                const QString text = oneLineText(bytes, r.width() / look.narrowest + 2);
                // A date and time too wide for one line puts the time on the next, when the
                // cell has one: it is never cut while it fits in the lines there are.
                const bool wraps = model.table()->field(field).type == memdata::FieldType::DateTime;
                // Example: a 36-pixel cell with lineHeight 16 gives (36 - 3) / 16 = 2 lines for a
                // date and time; other types get 1.
                const int lines = wraps && m.lineHeight > 0 ? (r.height() - 3) / m.lineHeight : 1;
                paintCellText(p, r.adjusted(0, 1, 0, 0), text, look,
                              columns.column(g.column).contentAlignment,
                              highlighted ? m_highlightedText : look.text, lines);
            }
            // The dotted focus frame marks the focused column of the focused row only while the
            // view has focus, whatever hideSelection says.
            if (i == focused && state.hasFocus && g.column == state.focusedColumn) {
                p.setPen(QPen(m_highlightedText, 1, Qt::DotLine));
                p.drawRect(r.adjusted(1, 1, -2, -2));
            }
        }
        // Clipping is turned off before the indicator, which lies left of every band's clip.
        p.setClipping(false);
        if (m.indicatorWidth > 0) {
            const QRect cell(0, y, m.indicatorWidth, height);
            p.fillRect(cell, m_indicator.background);
            p.setPen(m_gridLine);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // The arrow marks the focused row even while the view lacks focus.
            if (i == focused) {
                const int cy = cell.center().y();
                QPolygon arrow;
                arrow << QPoint(3, cy - 4) << QPoint(3, cy + 4) << QPoint(7, cy);
                p.setPen(Qt::NoPen);
                p.setBrush(m_indicator.text);
                p.drawPolygon(arrow);
                p.setBrush(Qt::NoBrush);
            }
        }
        y += height;
    }
    // Whatever is left below the last painted row is filled with the base colour.
    if (y <= area.bottom())
        p.fillRect(QRect(area.left(), y, area.width(), area.bottom() - y + 1), m_empty);
}

} // namespace pensilio::grid
