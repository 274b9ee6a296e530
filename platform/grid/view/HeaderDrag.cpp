// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/HeaderDrag.h"

#include <algorithm>

namespace pensilio::grid {

namespace {
// Every column and band takes its shown width as its own, so that proportions stay as the
// user sees them and only the dragged edge moves.
void freeze(GridColumnSet &set, const GridLayout &layout)
{
    for (const ColumnGeometry &g : layout.columns())
        set.setColumnWidth(g.column, g.width());
    for (const BandGeometry &b : layout.bands())
        set.setBandWidth(b.band, b.width());
}

// Takes the band whose span [left, right) holds x; an x outside every band gives the last band,
// and only a layout without bands gives null.
const BandGeometry *bandAt(const GridLayout &layout, int x)
{
    for (const BandGeometry &b : layout.bands()) {
        if (x >= b.left && x < b.right)
            return &b;
    }
    return layout.bands().empty() ? nullptr : &layout.bands().back();
}
} // namespace

ColumnDrop columnDropAt(const GridColumnSet &set, const GridLayout &layout, int x, int line)
{
    ColumnDrop drop;
    if (x < 0)
        x = 0;
    const BandGeometry *band = bandAt(layout, x);
    if (!band)
        return drop;
    drop.band = band->band;
    // A band with no column on this line leaves the drop at its left edge with both indexes 0.
    drop.markerX = band->left;
    const ColumnGeometry *last = nullptr;
    // The first column on the line whose midpoint lies right of x takes the drop before it: over
    // 0–100 and 100–160 with x = 120, midpoint 50 is passed and 130 is not, so the marker goes to
    // 100.
    for (const ColumnGeometry &g : layout.columns()) {
        if (g.band != band->band || line < g.firstLine || line >= g.firstLine + g.lineCount)
            continue;
        const GridColumn &c = set.column(g.column);
        drop.rowIndex = c.rowIndex;
        if (x < (g.left + g.right) / 2) {
            drop.colIndex = c.colIndex;
            drop.markerX = g.left;
            return drop;
        }
        last = &g;
    }
    if (last) {
        // Past every midpoint the drop goes one place after the last matched column.
        drop.colIndex = set.column(last->column).colIndex + 1;
        drop.markerX = last->right;
    }
    return drop;
}

BandDrop bandDropAt(const GridColumnSet &set, const GridLayout &layout, int band, int x)
{
    BandDrop drop;
    const bool fixed = set.band(band).fixing == BandFixing::Left;
    // A fixed band cannot leave the fixed side, nor another band enter it.
    const BandGeometry *over = bandAt(layout, x);
    // Over no band, or over a band on the other side, the position stays -1.
    if (!over || over->fixed != fixed)
        return drop;
    std::vector<const BandGeometry *> others;
    for (const BandGeometry &b : layout.bands()) {
        if (b.fixed == fixed && b.band != band)
            others.push_back(&b);
    }
    drop.position = 0;
    // Counts the same-side bands whose midpoint x has reached: over 0–100 and 100–300 with x =
    // 150, 50 counts and 200 stops the loop, so the position is 1 and the marker sits at 100.
    for (const BandGeometry *b : others) {
        if (x < (b->left + b->right) / 2)
            break;
        ++drop.position;
    }
    if (size_t(drop.position) < others.size())
        drop.markerX = others[size_t(drop.position)]->left;
    else
        drop.markerX = others.empty() ? over->left : others.back()->right;
    return drop;
}

GridColumnSet moveColumnTo(GridColumnSet set, const GridLayout &layout, int column,
                           const ColumnDrop &drop)
{
    if (drop.band < 0)
        return set;
    const ColumnGeometry *g = layout.geometryOf(column);
    const BandGeometry *band = g ? layout.bandGeometryOf(g->band) : nullptr;
    // A column leaving for another band gives its old band that band's shown width, but only if
    // the band had no positive width and the column was its only one.
    if (band && g->band != drop.band && set.band(g->band).width <= 0) {
        const bool last = std::count_if(layout.columns().begin(), layout.columns().end(),
                                        [g](const ColumnGeometry &o) { return o.band == g->band; }) == 1;
        if (last)
            set.setBandWidth(g->band, band->width());
    }
    set.moveColumn(column, drop.band, drop.rowIndex, drop.colIndex);
    return set;
}

GridColumnSet resizeBand(GridColumnSet set, const GridLayout &layout, int band, int width,
                         bool fillWidth)
{
    const std::vector<BandGeometry> &bands = layout.bands();
    const auto it = std::find_if(bands.begin(), bands.end(),
                                 [band](const BandGeometry &b) { return b.band == band; });
    if (it == bands.end())
        return set;
    freeze(set, layout);
    // A band of 200 asked for 150 gives a delta of -50; a width under the minimum counts as the
    // minimum.
    int delta = std::max(width, kMinimumColumnWidth) - it->width();
    if (!fillWidth) {
        set.setBandWidth(band, it->width() + delta);
        return set;
    }
    // The band to the right gives the room; the last band's edge is the grid's own.
    const auto next = it + 1;
    // A last band with fillWidth gets only the frozen widths.
    if (next == bands.end())
        return set;
    // Growth is capped so the next band keeps the minimum: with the next band at 40 and a delta of
    // 50, the band grows by 28; a shrink is not capped.
    delta = std::min(delta, next->width() - kMinimumColumnWidth);
    set.setBandWidth(band, it->width() + delta);
    set.setBandWidth(next->band, next->width() - delta);
    return set;
}

GridColumnSet resizeColumn(GridColumnSet set, const GridLayout &layout, int column, int width,
                           bool fillWidth)
{
    const ColumnGeometry *g = layout.geometryOf(column);
    const BandGeometry *band = g ? layout.bandGeometryOf(g->band) : nullptr;
    if (!g || !band)
        return set;
    int delta = std::max(width, kMinimumColumnWidth) - g->width();
    const ColumnGeometry *neighbour = nullptr;
    for (const ColumnGeometry &o : layout.columns()) {
        if (o.band == g->band && o.left == g->right && o.firstLine == g->firstLine)
            neighbour = &o;
    }
    if (fillWidth && neighbour) {
        freeze(set, layout);
        // The same cap applies against the neighbour, which is the column starting at this one's
        // right edge on its first line.
        delta = std::min(delta, neighbour->width() - kMinimumColumnWidth);
        set.setColumnWidth(column, g->width() + delta);
        set.setColumnWidth(neighbour->column, neighbour->width() - delta);
        return set;
    }
    // The last column of its band row widens its band, which takes the room from the next.
    GridColumnSet widened = resizeBand(set, layout, g->band, band->width() + delta, fillWidth);
    const GridLayout after(widened, layout.width(),
                           fillWidth ? GridLayout::Fit::FillWidth : GridLayout::Fit::NaturalWidths);
    const BandGeometry *grown = after.bandGeometryOf(g->band);
    // The band may grow less than asked, so a new layout measures its real gain and the column
    // gets that: column 80, band 200, asked 130, delta 50, next band 40, so the band grows 28 and
    // the column becomes 108.
    const int applied = grown ? grown->width() - band->width() : 0;
    widened.setColumnWidth(column, g->width() + applied);
    return widened;
}

} // namespace pensilio::grid
