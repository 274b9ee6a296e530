/*
 * Computes the pixel and line geometry of one record of a banded view from a column set. The
 * constructor groups the visible columns by band and band row, sizes each band from its set width
 * or its widest row, and, for FillWidth, stretches the bands to the available width. It then
 * splits each band's width among each row's columns with distribute. The lookups search those
 * lists linearly, and check tests the result for gaps and overlaps.
 */
#include "platform/grid/model/GridLayout.h"

#include "platform/grid/model/GridColumns.h"

#include <algorithm>
#include <map>

namespace pensilio::grid {

namespace {
// Splits a total among parts in proportion to their weights; the edges are rounded from the
// running sums, so the pieces add up to the total exactly.
std::vector<int> distribute(const std::vector<int> &weights, int total)
{
    // For example, weights 1, 1, 1 over a total of 100 give edges 33, 67 and 100, and so pieces
    // 33, 34, 33.
    qint64 sum = 0;
    for (int w : weights)
        sum += w;
    std::vector<int> out(weights.size(), 0);
    if (weights.empty())
        return out;
    // For example, a total of 10 over three zero weights gives 3, 3, 4.
    if (sum <= 0) {
        // Nothing to go by: equal shares.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = int(qint64(total) * qint64(i + 1) / qint64(out.size()) -
                         qint64(total) * qint64(i) / qint64(out.size()));
        return out;
    }
    qint64 running = 0;
    int previous = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // Adding half of sum before dividing rounds each edge to the nearest pixel, since 403/6
        // gives 67. Keeping running in qint64 keeps running times total from overflowing int.
        const int edge = int((running * total * 2 + sum) / (sum * 2));
        out[i] = edge - previous;
        previous = edge;
    }
    return out;
}

struct BandRows
{
    std::map<int, std::vector<int>> rows; // band row -> visible columns, left to right
};
} // namespace

GridLayout::GridLayout(const GridColumnSet &set, int availableWidth, Fit fit)
{
    std::map<int, BandRows> byBand;
    // visibleColumns is in screen order, so each band row's list comes out left to right, and the
    // map keys sort bands and rows in ascending order.
    for (int c : set.visibleColumns())
        byBand[set.column(c).band].rows[set.column(c).rowIndex].push_back(c);

    // Lines: each band row is as high as its tallest column; the record as its tallest band.
    std::map<int, std::vector<int>> rowHeights;
    m_lines = 1;
    for (auto &[band, rows] : byBand) {
        int lines = 0;
        for (auto &[row, cols] : rows.rows) {
            int h = 1;
            for (int c : cols)
                h = std::max(h, set.column(c).lineCount);
            // Row heights are stored in ascending rowIndex, the same order the placing loop below
            // walks the rows.
            rowHeights[band].push_back(h);
            lines += h;
        }
        // For example, a band with rows of 1 and 2 lines needs 3 lines; a band with a single
        // 1-line row still gets 3, with its last row stretched.
        m_lines = std::max(m_lines, lines);
    }

    std::vector<int> bands;
    std::vector<int> natural;
    for (int b : set.bandOrder()) {
        // A set width is used even when the band shows no column, which leaves an empty strip.
        int width = set.band(b).width;
        // For example, with no set width, a row of columns 100 and 0 wide takes 100 + 64 = 164,
        // and the band is as wide as its widest row.
        if (width <= 0) {
            const auto it = byBand.find(b);
            if (it == byBand.end())
                continue; // an empty band of no width takes no room
            for (auto &[row, cols] : it->second.rows) {
                int sum = 0;
                for (int c : cols)
                    sum += set.column(c).width > 0 ? set.column(c).width
                                                   : GridColumnSet::kDefaultColumnWidth;
                width = std::max(width, sum);
            }
        }
        bands.push_back(b);
        natural.push_back(width);
    }
    std::vector<int> widths = natural;
    // An available width of zero or less keeps the natural widths even under FillWidth.
    if (fit == Fit::FillWidth && availableWidth > 0)
        widths = distribute(natural, availableWidth);

    int x = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const int b = bands[i];
        BandGeometry g{b, x, x + widths[i], set.band(b).fixing == BandFixing::Left};
        m_bands.push_back(g);
        if (g.fixed)
            m_fixedWidth = g.right;
        const auto it = byBand.find(b);
        if (it != byBand.end()) {
            int firstLine = 0;
            size_t rowNumber = 0;
            const size_t rowTotal = it->second.rows.size();
            for (auto &[row, cols] : it->second.rows) {
                const int height = rowHeights[b][rowNumber];
                // The last band row reaches down to the end of the record.
                const int lines = ++rowNumber == rowTotal ? m_lines - firstLine : height;
                std::vector<int> colWidths;
                for (int c : cols)
                    colWidths.push_back(set.column(c).width > 0
                                            ? set.column(c).width
                                            : GridColumnSet::kDefaultColumnWidth);
                // Columns are fitted to the band's width under both Fit modes, so a set band width
                // or a wider sibling row stretches or narrows this row's columns.
                const std::vector<int> fitted = distribute(colWidths, g.width());
                int cx = g.left;
                for (size_t k = 0; k < cols.size(); ++k) {
                    m_columns.push_back({cols[k], b, cx, cx + fitted[k], firstLine, lines});
                    cx += fitted[k];
                }
                // The next row starts after this row's own height, not after its stretched line
                // count.
                firstLine += height;
            }
        }
        x = g.right;
    }
    m_width = x;
    // Screen order: bands, then rows, then left to right, as the set lists its visible columns.
    const std::vector<int> &order = set.visibleColumns();
    // m_columns was built band by band; each comparison ranks both columns by where they stand in
    // visibleColumns.
    std::stable_sort(m_columns.begin(), m_columns.end(),
                     [&order](const ColumnGeometry &a, const ColumnGeometry &b) {
                         return std::find(order.begin(), order.end(), a.column) <
                                std::find(order.begin(), order.end(), b.column);
                     });
}

const ColumnGeometry *GridLayout::geometryOf(int column) const
{
    for (const ColumnGeometry &g : m_columns) {
        if (g.column == column)
            return &g;
    }
    return nullptr;
}

const BandGeometry *GridLayout::bandGeometryOf(int band) const
{
    for (const BandGeometry &g : m_bands) {
        if (g.band == band)
            return &g;
    }
    return nullptr;
}

int GridLayout::columnAt(int x, int line) const
{
    for (const ColumnGeometry &g : m_columns) {
        // Both axes are half-open, so a point in a gap between columns or past the width gives -1.
        if (x >= g.left && x < g.right && line >= g.firstLine && line < g.firstLine + g.lineCount)
            return g.column;
    }
    return -1;
}

QString GridLayout::check() const
{
    int x = 0;
    for (const BandGeometry &b : m_bands) {
        // Bands must tile from 0 with no gap, each starting where the previous one ended.
        if (b.left != x || b.right < b.left)
            return QStringLiteral("band %1 spans %2..%3 after %4")
                .arg(b.band)
                .arg(b.left)
                .arg(b.right)
                .arg(x);
        x = b.right;
    }
    if (x != m_width)
        return QStringLiteral("bands end at %1, not at the width %2").arg(x).arg(m_width);
    for (const ColumnGeometry &c : m_columns) {
        const BandGeometry *b = bandGeometryOf(c.band);
        if (!b || c.left < b->left || c.right > b->right || c.right < c.left)
            return QStringLiteral("column %1 lies outside its band").arg(c.column);
        if (c.firstLine < 0 || c.lineCount < 1 || c.firstLine + c.lineCount > m_lines)
            return QStringLiteral("column %1 lies outside the record's lines").arg(c.column);
        // Every pair of columns in the same band is compared on half-open lines and pixels, so
        // columns whose edges only touch do not count as overlapping.
        for (const ColumnGeometry &o : m_columns) {
            const bool linesMeet =
                c.firstLine < o.firstLine + o.lineCount && o.firstLine < c.firstLine + c.lineCount;
            if (&o != &c && o.band == c.band && linesMeet && c.left < o.right && o.left < c.right)
                return QStringLiteral("columns %1 and %2 overlap").arg(c.column).arg(o.column);
        }
    }
    return {};
}

} // namespace pensilio::grid
