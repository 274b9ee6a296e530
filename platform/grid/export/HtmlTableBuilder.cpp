/*
 * Turns a view and its on-screen look into an HtmlPage, which is a grid of layout cells plus the
 * styles they use. build sizes everything first: the layout columns come from the edges of the
 * column geometry, and the row count comes from the view's rows. It then fills the rows from top
 * to bottom: the band header row, the column header rows, and each exported row, with a group's
 * footer written when that group closes. Private holds the shared state. Its StyleSlot members add
 * a style to the page's table only when a cell first needs it, and setBorder caches the one-sided
 * border variants it derives so that repeated grid lines reuse one style.
 */
#include "platform/grid/export/HtmlTableBuilder.h"

#include "platform/core/Cp1252.h"
#include "platform/grid/export/HtmlViewSource.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace pensilio::grid {

namespace {

// Alpha is dropped, because the writer emits colours as rgb() only.
QRgb rgbOf(const QColor &color)
{
    return qRgb(color.red(), color.green(), color.blue());
}

// Horizontal centring is tested first, so Qt::AlignCenter yields Center; anything neither centred
// nor right-aligned, justified included, goes out as Left.
HtmlAlignment horizontal(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return HtmlAlignment::Center;
    if (alignment & Qt::AlignRight)
        return HtmlAlignment::Right;
    return HtmlAlignment::Left;
}

// Font sizes go out in whole points at 96 dots per inch.
int pointsOf(const QFont &font)
{
    // A pixel-sized font converts at 72/96, so 12 px gives 9 pt; otherwise the point size is
    // rounded, so 10.4 pt gives 10.
    if (font.pixelSize() > 0)
        return qRound(font.pixelSize() * 72.0 / 96.0);
    return qRound(font.pointSizeF());
}

enum class Borders
{
    All,       // 1 pixel on every side
    None,      // background: 0 on every side
    GridLines, // 1 pixel where the view draws grid lines
    Sides      // indents: the vertical grid lines only
};

// A lazily numbered style: it takes its number when a cell first uses it.
struct StyleSlot
{
    HtmlCellStyle style;
    // Stays -1 until the first get; after that it is the style's index in the table it was added
    // to, so a slot must keep being used with that one table.
    int index = -1;
    int get(HtmlStyleTable &table)
    {
        if (index < 0)
            index = table.add(style);
        return index;
    }
};

} // namespace

HtmlSystemColors HtmlSystemColors::fromPalette(const QPalette &palette)
{
    // The braces follow the field order of HtmlSystemColors: the palette's Dark role becomes the
    // button shadow, Button the button face and Base the window colour.
    return {rgbOf(palette.color(QPalette::ButtonText)), rgbOf(palette.color(QPalette::Dark)),
            rgbOf(palette.color(QPalette::Button)), rgbOf(palette.color(QPalette::Base))};
}

HtmlCellStyle baseCellStyle(const HtmlSystemColors &system)
{
    HtmlCellStyle s;
    s.alignment = HtmlAlignment::Center;
    s.fontName = QByteArrayLiteral("Tahoma");
    s.fontStyle = 0;
    s.fontColor = system.buttonText;
    s.fontSize = 8;
    s.charset = 0;
    // The borders are not marked default, so the writer emits their width and colour instead of 0
    // and black.
    for (HtmlBorder &b : s.borders)
        b = {false, 1, system.buttonShadow};
    s.brushStyle = 0;
    s.background = system.window;
    s.foreground = 0;
    return s;
}

// The state of one build: the page being filled, with cells and styles bound to its two tables,
// and what the passes share.
struct HtmlTableBuilder::Private
{
    const HtmlViewSource &view;
    const HtmlExportLook &look;
    HtmlPage page;
    HtmlCellTable &cells = page.cells;
    HtmlStyleTable &styles = page.styles;

    // Sorted, distinct x positions; layout column c runs from edges[c] to edges[c + 1].
    std::vector<int> edges;
    // The number of group levels; the first 'levels' layout columns are the indent columns.
    int levels = 0;
    // Rows per record in a multi-line layout; each record, each footer and the column header block
    // take this many rows.
    int lines = 1;
    // The first column header row: 1 under a band header row, otherwise 0.
    int headerTop = 0;

    // Styles of the parts that repeat on every row, numbered on first use.
    StyleSlot headerBackground, contentBackground, footerBackground, groupIndent, groupText,
        expandButton, emptyFooter;
    std::vector<StyleSlot> headerStyles;      // by layout column entry
    std::vector<StyleSlot> contentStyles;     // by layout column entry
    std::vector<StyleSlot> footerStyles;      // by layout column entry, for footers with a text
    std::unordered_map<qint64, int> bordered; // (style, side) -> the style with a 1-pixel side

    Private(const HtmlViewSource &v, const HtmlExportLook &l) : view(v), look(l) {}

    // Returns the index of the first edge at or past x. A left edge gives the layout column that
    // starts there, and a right edge gives the column just after it, so c1 - c0 is the span. With
    // edges {0, 16, 100, 180}, x = 16 gives 1 and x = 180 gives 3, a span of two columns.
    int columnOf(int x) const
    {
        return int(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    }

    HtmlCellStyle styleOf(const GridStyle *style, QPalette::ColorRole background,
                          QPalette::ColorRole text, Qt::Alignment alignment, Borders borders) const
    {
        // Without a style, the part takes the view's font and the palette's colours for the given
        // roles.
        const QFont font = style ? style->font(look.font) : look.font;
        const QColor bg = look.palette.color(background);
        const QColor fg = look.palette.color(text);
        HtmlCellStyle s = baseCellStyle(look.system);
        s.alignment = horizontal(alignment);
        // The name is truncated to kMaxFontName bytes after conversion to Windows-1252.
        s.fontName = cp1252::fromUnicode(font.family()).left(HtmlCellStyle::kMaxFontName);
        s.fontStyle =
            quint8((font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) |
                   (font.underline() ? FontUnderline : 0) | (font.strikeOut() ? FontStrikeOut : 0));
        s.fontSize = pointsOf(font);
        // Colours from a style are resolved with the palette, and the role's colour is passed in
        // alongside it.
        s.fontColor = rgbOf(style ? style->textColor.resolve(look.palette, fg) : fg);
        s.background = rgbOf(style ? style->background.resolve(look.palette, bg) : bg);
        const int horizontalLine = look.horizontalGridLines ? 1 : 0;
        const int verticalLine = look.verticalGridLines ? 1 : 0;
        // Only the widths change here, so every side keeps the base's shadow colour; a grid line
        // switched off in the look gives width 0.
        switch (borders) {
        case Borders::All:
            break;
        case Borders::None:
            // Backgrounds also lose bold, italic and underline, while strike-out is left as it is.
            s.fontStyle &= quint8(~(FontBold | FontItalic | FontUnderline));
            for (HtmlBorder &b : s.borders)
                b.width = 0;
            break;
        case Borders::GridLines:
            s.borders[SideLeft].width = s.borders[SideRight].width = verticalLine;
            s.borders[SideTop].width = s.borders[SideBottom].width = horizontalLine;
            break;
        case Borders::Sides:
            s.borders[SideLeft].width = s.borders[SideRight].width = verticalLine;
            s.borders[SideTop].width = s.borders[SideBottom].width = 0;
            break;
        }
        return s;
    }

    static const GridStyle *pick(const std::optional<GridStyle> &own,
                                 const std::optional<GridStyle> &viewWide)
    {
        // A column's own style wins over the view-wide one; with neither, styleOf falls back to
        // the look's font and palette.
        return own ? &*own : (viewWide ? &*viewWide : nullptr);
    }

    // Only fills in the slots' styles and numbers none of them, so a part that no cell uses never
    // reaches the style table.
    void prepareStyles()
    {
        const GridViewStyles &vs = view.styles();
        const GridColumnSet &set = view.columns();
        const GridStyle *none = nullptr;
        headerBackground.style =
            styleOf(none, QPalette::Button, QPalette::ButtonText, Qt::AlignLeft, Borders::None);
        contentBackground.style = styleOf(pick(std::nullopt, vs.content), QPalette::Base,
                                          QPalette::Text, Qt::AlignLeft, Borders::None);
        footerBackground.style = styleOf(pick(std::nullopt, vs.footer), QPalette::Button,
                                         QPalette::ButtonText, Qt::AlignLeft, Borders::None);
        const GridStyle *group = pick(std::nullopt, vs.group);
        groupIndent.style =
            styleOf(group, QPalette::Button, QPalette::ButtonText, Qt::AlignLeft, Borders::Sides);
        groupText.style = styleOf(group, QPalette::Button, QPalette::ButtonText, Qt::AlignLeft,
                                  Borders::GridLines);
        expandButton.style = baseCellStyle(look.system);
        expandButton.style.background = look.system.buttonFace;
        emptyFooter.style = styleOf(pick(std::nullopt, vs.footer), QPalette::Button,
                                    QPalette::ButtonText, Qt::AlignCenter, Borders::All);
        // The three vectors grow in the order of the layout's columns, so index i matches
        // geometry[i] in the header, record and footer passes.
        for (const ColumnGeometry &g : look.layout.columns()) {
            const GridColumn &c = set.column(g.column);
            headerStyles.push_back(
                {styleOf(pick(c.headerStyle, vs.header), QPalette::Button, QPalette::ButtonText,
                         c.headerAlignment, Borders::All)});
            contentStyles.push_back(
                {styleOf(pick(c.contentStyle, vs.content), QPalette::Base, QPalette::Text,
                         c.contentAlignment, Borders::GridLines)});
            // Footers with a text take the view-wide footer style with the column's content
            // alignment.
            footerStyles.push_back(
                {styleOf(pick(std::nullopt, vs.footer), QPalette::Button, QPalette::ButtonText,
                         c.contentAlignment, Borders::All)});
        }
    }

    // The cell's style with a 1-pixel border on one side.
    void setBorder(HtmlCell &cell, HtmlSide side)
    {
        // The side takes the two low bits, so each style and side pair gets its own key. A derived
        // style can be bordered again under its own key: a top and then a bottom border on a
        // one-line record makes a third style.
        const qint64 key = (qint64(cell.style) << 2) | side;
        const auto it = bordered.find(key);
        if (it != bordered.end()) {
            cell.style = it->second;
            return;
        }
        // A copy is changed, so the old style stays in the table for the other cells still using
        // it.
        HtmlCellStyle s = styles.at(cell.style);
        s.borders[side] = {false, 1, look.system.buttonShadow};
        const int index = styles.add(s);
        bordered.emplace(key, index);
        cell.style = index;
    }

    void fill(int firstRow, int rowCount, int style)
    {
        // Gives every layout column of these rows the part's background style; place and indents
        // then override the cells they cover.
        for (int r = firstRow; r < firstRow + rowCount; ++r) {
            for (int c = 0; c < cells.columnCount(); ++c)
                cells.at(c, r).style = style;
        }
    }

    void place(int column, int row, int columns, int rows, int style, qint32 source,
               qint16 viewColumn)
    {
        // unite merges the area into one span, and the style, source and column go on its top-left
        // cell.
        cells.unite(column, row, columns, rows);
        HtmlCell &cell = cells.at(column, row);
        cell.style = style;
        // For a data cell, the source is a view row index and viewColumn a view column; for
        // kLiteral, the source is an index into the table's texts.
        cell.source = source;
        cell.column = viewColumn;
        // Owned makes record's grid-line pass leave this cell alone.
        cell.flags |= HtmlCell::Owned;
    }

    // Stores the text in Windows-1252 in the cell table and returns its index for place.
    qint32 literal(const QString &text) { return cells.addText(cp1252::fromUnicode(text)); }

    void indents(int row, int rows, int level)
    {
        for (int r = row; r < row + rows; ++r) {
            // The first 'level' layout columns are the indents, since layoutColumns puts an edge
            // at each multiple of kIndentWidth; the count check covers a grid narrower than its
            // indents.
            for (int c = 0; c < level && c < cells.columnCount(); ++c) {
                HtmlCell &cell = cells.at(c, r);
                cell.style = groupIndent.get(styles);
                cell.flags |= HtmlCell::Owned;
            }
        }
    }

    void layoutColumns()
    {
        // The edges are 0, one per indent level, each column's right edge inside its band, and
        // then the band's right edge.
        edges.push_back(0);
        for (int l = 1; l <= levels; ++l)
            edges.push_back(l * kIndentWidth);
        for (const BandGeometry &b : look.layout.bands()) {
            for (const ColumnGeometry &g : look.layout.columns()) {
                if (g.band == b.band)
                    edges.push_back(g.right);
            }
            edges.push_back(b.right);
        }
        // An indent wider than a very narrow grid would open a column no band covers.
        const int width = look.layout.width();
        edges.erase(
            std::remove_if(edges.begin(), edges.end(), [width](int x) { return x > width; }),
            edges.end());
        // With two levels and one 200-wide band whose columns end at 100 and 200, the edges {0,
        // 16, 32, 100, 200, 200} become {0, 16, 32, 100, 200}, giving widths 16, 16, 68 and 100.
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        edges.erase(std::remove_if(edges.begin(), edges.end(), [](int x) { return x < 0; }),
                    edges.end());
        // With no edge left, the count is zero rather than -1.
        const int count = std::max(0, int(edges.size()) - 1);
        cells.setColumnCount(count);
        for (int c = 0; c < count; ++c)
            cells.setColumnWidth(c, edges[size_t(c) + 1] - edges[size_t(c)]);
    }

    bool footerShown(int groupRow) const
    {
        // A value outside the three modes shows no footer.
        switch (view.options().groupFooters) {
        case GroupFooterMode::Never:
            return false;
        case GroupFooterMode::WhenExpanded:
            return view.isGroupExpanded(groupRow);
        case GroupFooterMode::Always:
            return true;
        }
        return false;
    }

    void bandHeaders()
    {
        const GridViewStyles &vs = view.styles();
        for (const BandGeometry &b : look.layout.bands()) {
            const int c0 = columnOf(b.left), c1 = columnOf(b.right);
            // A band whose edges fall into one layout column has no cell to span and is left out.
            if (c1 <= c0)
                continue;
            const GridBand &band = view.columns().band(b.band);
            // Each band adds a style of its own with its caption alignment; unlike the slots,
            // these styles are not shared.
            const int style =
                styles.add(styleOf(pick(std::nullopt, vs.header), QPalette::Button,
                                   QPalette::ButtonText, band.captionAlignment, Borders::All));
            // Row 0 is the band header row.
            place(c0, 0, c1 - c0, 1, style, literal(band.caption), HtmlCell::kLiteral);
        }
    }

    void columnHeaders()
    {
        // Header rows that no caption covers keep the header background.
        fill(headerTop, lines, headerBackground.get(styles));
        const std::vector<ColumnGeometry> &geometry = look.layout.columns();
        for (size_t i = 0; i < geometry.size(); ++i) {
            const ColumnGeometry &g = geometry[i];
            const int c0 = columnOf(g.left), c1 = columnOf(g.right);
            if (c1 <= c0)
                continue;
            // A caption starts at its own line within the record and spans its lineCount rows, so
            // a multi-line layout stacks its headers like its cells.
            place(c0, headerTop + g.firstLine, c1 - c0, g.lineCount, headerStyles[i].get(styles),
                  literal(view.columns().caption(g.column)), HtmlCell::kLiteral);
        }
    }

    void record(int row, int viewRow, int level)
    {
        fill(row, lines, contentBackground.get(styles));
        const std::vector<ColumnGeometry> &geometry = look.layout.columns();
        for (size_t i = 0; i < geometry.size(); ++i) {
            const ColumnGeometry &g = geometry[i];
            // c0 is clamped to the level, so a column starting inside the indents leaves the
            // indent columns to indents.
            const int c0 = std::max(columnOf(g.left), level), c1 = columnOf(g.right);
            if (c1 <= c0)
                continue;
            // The source is the view row and the column is the view's own, so the writer fetches
            // the text with cellText at write time.
            place(c0, row + g.firstLine, c1 - c0, g.lineCount, contentStyles[i].get(styles),
                  viewRow, qint16(g.column));
        }
        indents(row, lines, level);
        // What no cell covers shows the grid lines around the record and between the bands.
        auto background = [this](int c, int r) -> HtmlCell * {
            HtmlCell &cell = cells.at(c, r);
            return cell.flags & (HtmlCell::Owned | HtmlCell::Hidden) ? nullptr : &cell;
        };
        const int columns = cells.columnCount();
        // Puts a top border on the first row of the record and a bottom border on its last, on
        // each uncovered cell; with one line, both land on the same row.
        if (look.horizontalGridLines) {
            for (int c = 0; c < columns; ++c) {
                if (HtmlCell *cell = background(c, row))
                    setBorder(*cell, SideTop);
                if (HtmlCell *cell = background(c, row + lines - 1))
                    setBorder(*cell, SideBottom);
            }
        }
        if (look.verticalGridLines) {
            const std::vector<BandGeometry> &bands = look.layout.bands();
            // Only the boundaries between bands are drawn here; the last band's right edge is left
            // to lastRowAndColumn.
            for (size_t b = 0; b + 1 < bands.size(); ++b) {
                const int boundary = columnOf(bands[b].right);
                for (int r = row; r < row + lines; ++r) {
                    // The cells on both sides of a boundary get the line, each checked against the
                    // ends of the table.
                    if (boundary > 0)
                        if (HtmlCell *cell = background(boundary - 1, r))
                            setBorder(*cell, SideRight);
                    if (boundary < columns)
                        if (HtmlCell *cell = background(boundary, r))
                            setBorder(*cell, SideLeft);
                }
            }
        }
    }

    void groupRow(int row, int viewRow, int level)
    {
        const int columns = cells.columnCount();
        indents(row, 1, level);
        // A level at or past the column count leaves room for the indents only.
        if (level >= columns)
            return;
        // The button shows '-' for an expanded group and '+' for a collapsed one.
        const qint32 sign = cells.addText(view.isGroupExpanded(viewRow) ? QByteArrayLiteral("-")
                                                                        : QByteArrayLiteral("+"));
        place(level, row, 1, 1, expandButton.get(styles), sign, HtmlCell::kLiteral);
        // The button's layout column gets the fixed width for the whole table, replacing what
        // layoutColumns gave it; an indent of 16 becomes 17.
        cells.setColumnWidth(level, kExpandButtonWidth);
        // With no column after the button, the group text has no place.
        if (level + 1 >= columns)
            return;
        const int groupColumn = view.groupColumn(viewRow);
        // The text is the caption, then ' : ', the value, and the summary after a space if there
        // is one. A grouping column captioned City with the value Paris gives "City : Paris"; with
        // no grouping column, the caption is empty and the text is " : Paris".
        QByteArray text = groupColumn >= 0
                              ? cp1252::fromUnicode(view.columns().caption(groupColumn))
                              : QByteArray();
        text += " : ";
        text += view.groupValueText(viewRow);
        const QByteArray summary = view.groupSummaryText(viewRow);
        if (!summary.isEmpty())
            text += ' ' + summary;
        // The group text spans from after the button to the last column.
        place(level + 1, row, columns - level - 1, 1, groupText.get(styles),
              cells.addText(std::move(text)), HtmlCell::kLiteral);
    }

    void groupFooter(int row, int groupViewRow, int level)
    {
        fill(row, lines, footerBackground.get(styles));
        indents(row, lines, level);
        const std::vector<ColumnGeometry> &geometry = look.layout.columns();
        for (size_t i = 0; i < geometry.size(); ++i) {
            const ColumnGeometry &g = geometry[i];
            const int c0 = std::max(columnOf(g.left), level), c1 = columnOf(g.right);
            if (c1 <= c0)
                continue;
            QByteArray text = view.groupFooterText(groupViewRow, g.column);
            // An empty footer text gets the centred, all-bordered emptyFooter style and kNoText,
            // so the writer writes a blank cell.
            const bool empty = text.isEmpty();
            place(c0, row + g.firstLine, c1 - c0, g.lineCount,
                  empty ? emptyFooter.get(styles) : footerStyles[i].get(styles),
                  empty ? 0 : cells.addText(std::move(text)),
                  empty ? HtmlCell::kNoText : HtmlCell::kLiteral);
        }
    }

    void lastRowAndColumn()
    {
        const int columns = cells.columnCount(), rows = cells.rowCount();
        if (columns == 0 || rows == 0)
            return;
        // Walks the last row from the left, giving each styled cell a bottom border, and stops at
        // the first cell whose style already has one.
        for (int c = 0; c < columns; ++c) {
            HtmlCell &cell = cells.at(c, rows - 1);
            if (cell.style >= 0 && styles.at(cell.style).borders[SideBottom].width > 0)
                break;
            if (cell.style >= 0)
                setBorder(cell, SideBottom);
        }
        // Each styled cell in the rightmost column gets a right border.
        if (look.verticalGridLines) {
            for (int r = 0; r < rows; ++r) {
                HtmlCell &cell = cells.at(columns - 1, r);
                if (cell.style >= 0)
                    setBorder(cell, SideRight);
            }
        }
    }
};

HtmlTableBuilder::HtmlTableBuilder(const HtmlViewSource &view, const HtmlExportLook &look)
    : d(std::make_unique<Private>(view, look))
{}

HtmlTableBuilder::~HtmlTableBuilder() = default;

HtmlPage HtmlTableBuilder::build(Rows which)
{
    Private &p = *d;
    const HtmlViewSource &view = p.view;
    const GridViewOptions &options = view.options();
    // levels must be set before layoutColumns, which puts one indent edge per level.
    p.levels = view.groupLevelCount();
    p.lines = p.look.layout.linesPerRecord();
    p.layoutColumns();
    p.prepareStyles();

    // The rows that go out; footers are not taken from the view but follow from its groups.
    std::vector<int> exported;
    // Exports only the focused row, if it is in range and not a footer; a group row brings its
    // footer with it through closeGroups.
    if (which == Rows::Focused) {
        const int focused = view.focusedRow();
        if (focused >= 0 && focused < view.rowCount() &&
            view.rowAt(focused).kind != RowKind::GroupFooter)
            exported.push_back(focused);
    }
    // viewRowAt maps an export position to a view row: the position itself for All, the kept row
    // for Focused.
    const int viewRows = which == Rows::All ? view.rowCount() : int(exported.size());
    auto viewRowAt = [&](int i) { return which == Rows::All ? i : exported[size_t(i)]; };

    // Counted in 64 bits before the table exists. Data rows add 'lines', group rows add 1 plus
    // 'lines' when footerShown, and other kinds add nothing. The placement loop below uses the
    // same tests, so row stays within this count.
    qint64 rows = (options.bandHeaders ? 1 : 0) + (options.columnHeaders ? p.lines : 0);
    p.headerTop = options.bandHeaders ? 1 : 0;
    for (int i = 0; i < viewRows; ++i) {
        const int index = viewRowAt(i);
        const GridRow r = view.rowAt(index);
        if (r.kind == RowKind::Data)
            rows += p.lines;
        else if (r.kind == RowKind::Group)
            rows += 1 + (p.footerShown(index) ? p.lines : 0);
    }
    // Rows times columns must fit an int, so 1,000 layout columns allow at most 2,147,483 rows.
    if (rows > std::numeric_limits<int>::max() / std::max(1, p.cells.columnCount()))
        throw Error(QStringLiteral("Invalid column or row count"));
    p.cells.setRowCount(int(rows));

    if (options.bandHeaders)
        p.bandHeaders();
    if (options.columnHeaders)
        p.columnHeaders();
    // The first row below the headers.
    int row = p.headerTop + (options.columnHeaders ? p.lines : 0);

    // The groups still open, with the deepest last.
    struct Open
    {
        int level;
        int viewRow;
    };
    std::vector<Open> open;
    // Closes every open group at 'level' or deeper, deepest first, writing each group's footer
    // where footerShown allows. For group A at level 0, B at 1, a record, then C at 1: opening C
    // closes B, and the final closeGroups(0) writes C's footer and then A's.
    auto closeGroups = [&](int level) {
        while (!open.empty() && open.back().level >= level) {
            if (p.footerShown(open.back().viewRow)) {
                p.groupFooter(row, open.back().viewRow, open.back().level);
                row += p.lines;
            }
            open.pop_back();
        }
    };
    for (int i = 0; i < viewRows; ++i) {
        const int index = viewRowAt(i);
        const GridRow r = view.rowAt(index);
        if (r.kind == RowKind::Data) {
            // A record's indent is clamped to the number of group levels.
            p.record(row, index, std::min(r.level, p.levels));
            row += p.lines;
        } else if (r.kind == RowKind::Group) {
            closeGroups(r.level);
            p.groupRow(row, index, r.level);
            open.push_back({r.level, index});
            row += 1;
        }
    }
    // Writes the footers of the groups still open at the end.
    closeGroups(0);
    p.lastRowAndColumn();
    // The page is moved out of Private.
    return std::move(p.page);
}

} // namespace pensilio::grid
