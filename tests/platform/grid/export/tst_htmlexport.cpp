// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's HTML export: whole pages byte for byte on small grids, the cell texts, the style
// records, the cell table's own checks, the exporter's errors and a protected output file.

#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/core/Error.h"
#include "platform/grid/export/HtmlCellStyle.h"
#include "platform/grid/export/HtmlCellTable.h"
#include "platform/grid/export/HtmlExport.h"
#include "platform/grid/export/HtmlViewSource.h"
#include "platform/grid/export/HtmlWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;
using pensilio::testing::memoColumns;

namespace {

// Default width in pixels passed to the layout; kOggetto is the subject column, used here as the
// sort key and the group column.
constexpr int kGridWidth = 778;
constexpr int kOggetto = 3;

// Fills the five fields of a GridStyle that the tests vary; the rest keep their defaults.
GridStyle style(ColorSpec background, ColorSpec text, const char *family, int pixels, bool bold)
{
    GridStyle s;
    s.background = background;
    s.textColor = text;
    s.fontFamily = QLatin1String(family);
    s.pixelSize = pixels;
    s.bold = bold;
    return s;
}

// The memo grid's styles and switches, with a band caption of its own so the band header row
// shows both an empty and a written caption.
void configure(GridViewModel &model)
{
    // The text colour is given as an explicit colour while backgrounds are palette roles, so the
    // page shows both kinds of colour source.
    const QColor darkBlue(0x00, 0x00, 0x8A);
    GridColumnSet set;
    // The first band is fixed to the left with an empty caption; the second is captioned and left
    // to fill the rest, so the header row has one empty and one written caption.
    set.addBand({QString(), 382, BandFixing::Left, Qt::AlignCenter});
    set.addBand({QStringLiteral("Note"), 0, BandFixing::None, Qt::AlignCenter});
    const GridColumnSet memo = memoColumns();
    for (int c = 0; c < memo.columnCount(); ++c) {
        GridColumn column = memo.column(c);
        column.headerAlignment = Qt::AlignHCenter | Qt::AlignTop;
        // Columns 1 and kOggetto take the tooltip background and column 4 the base background; the
        // other columns keep the content style from memoColumns.
        if (c == 1 || c == kOggetto)
            column.contentStyle = style(QPalette::ToolTipBase, darkBlue, "HE_TERMINAL", 12, false);
        if (c == 4)
            column.contentStyle = style(QPalette::Base, darkBlue, "HE_TERMINAL", 12, false);
        // Every column's header gets the same bold style, whatever its content style.
        column.headerStyle = style(QPalette::ToolTipBase, darkBlue, "Tahoma", 12, true);
        set.addColumn(column);
    }
    model.setColumns(std::move(set));
    GridViewOptions options;
    options.columnAutoWidth = true;
    // Footers always on: every group ends in a footer row, which the export must leave out as a
    // row of its own.
    options.groupFooters = GroupFooterMode::Always;
    model.setOptions(options);
    GridViewStyles styles;
    styles.header = style(QPalette::Light, QPalette::WindowText, "MS Sans Serif", 11, false);
    styles.indicator = styles.header;
    // The footer's green is an explicit colour rather than a palette role.
    styles.footer = style(QPalette::Light, QColor(0x00, 0x80, 0x00), "Tahoma", 12, true);
    model.setStyles(std::move(styles));
}

// A desktop scheme with colours of its own, so every colour on the page says where it came from.
QPalette scheme()
{
    // Every role used by the styles above gets a distinct colour, so each colour in a fixture can
    // be traced back to one role.
    QPalette p;
    p.setColor(QPalette::Button, QColor(0xEC, 0xE9, 0xD8));
    p.setColor(QPalette::ButtonText, QColor(0x01, 0x02, 0x03));
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFE));
    p.setColor(QPalette::Text, QColor(0x04, 0x05, 0x06));
    p.setColor(QPalette::Light, QColor(0xF1, 0xEF, 0xE2));
    p.setColor(QPalette::WindowText, QColor(0x07, 0x08, 0x09));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::Dark, QColor(0xAC, 0xA8, 0x99));
    return p;
}

HtmlExportLook lookFor(const GridViewModel &model, int width = kGridWidth)
{
    HtmlExportLook look;
    // FillWidth stretches the columns to the given width, so the page's widths depend on the width
    // argument.
    look.layout = GridLayout(model.columns(), width, GridLayout::Fit::FillWidth);
    look.palette = scheme();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    look.font = font;
    // The system colours come from the same palette as the look, so the two never disagree.
    look.system = HtmlSystemColors::fromPalette(look.palette);
    return look;
}

// A view grouped by subject, as the grid lists it: each group row, then its memos when it is
// expanded, then its footer row, which the export must not take for a row of its own.
class GroupedSource final : public HtmlViewSource
{
public:
    // Rows are grouped by the field's raw text in a std::map, so groups come out in ascending byte
    // order: BANCA, ALFA, BANCA gives ALFA as group 0 and BANCA as group 1, all collapsed.
    GroupedSource(GridViewModel &model, int field) : m_model(model), m_inner(model), m_field(field)
    {
        std::map<QByteArray, std::vector<memdata::RowId>> groups;
        for (memdata::RowId row : model.table()->order())
            groups[model.table()->text(row, field).toByteArray()].push_back(row);
        for (auto &[value, rows] : groups)
            m_groups.push_back({value, rows, false});
        relist();
    }
    // Changes one group and rebuilds the row list, so indices held from before are stale.
    void setExpanded(int group, bool on)
    {
        m_groups[size_t(group)].expanded = on;
        relist();
    }
    // Counts expandAllGroups calls; the grouped test expects the exporter to make exactly one.
    int expandCalls = 0;

    const GridColumnSet &columns() const override { return m_model.columns(); }
    const GridViewOptions &options() const override { return m_model.options(); }
    const GridViewStyles &styles() const override { return m_model.styles(); }
    int rowCount() const override { return int(m_rows.size()); }
    GridRow rowAt(int index) const override { return m_rows[size_t(index)]; }
    // -1: no row has focus.
    int focusedRow() const override { return -1; }
    // Group and footer rows, and columns not bound to a field, have no text; for data rows the
    // text is stored in scratch and the view points into it, so it lasts only until scratch is
    // next changed.
    std::string_view cellText(int index, int column, QByteArray &scratch) const override
    {
        const GridRow r = m_rows[size_t(index)];
        const int field = m_model.columns().fieldOf(column);
        if (r.kind != RowKind::Data || field < 0)
            return {};
        scratch = m_model.table()->displayText(r.row, field);
        return std::string_view(scratch.constData(), size_t(scratch.size()));
    }
    // One group level, and every level groups by the subject column.
    int groupLevelCount() const override { return 1; }
    bool isGroupExpanded(int index) const override
    {
        return m_groups[size_t(m_rows[size_t(index)].group)].expanded;
    }
    void expandAllGroups() override
    {
        ++expandCalls;
        for (Group &g : m_groups)
            g.expanded = true;
        relist();
    }
    int groupColumn(int) const override { return kOggetto; }
    // Any row of a group, header or footer, answers with that group's raw value.
    QByteArray groupValueText(int index) const override
    {
        return m_groups[size_t(m_rows[size_t(index)].group)].value;
    }

    // "g:ALFA+,r,f" for the rows as listed, to check the expansion afterwards.
    QString describe() const
    {
        QStringList out;
        for (const GridRow &r : m_rows) {
            if (r.kind == RowKind::Group)
                out << QStringLiteral("g:%1%2").arg(
                    QString::fromLatin1(m_groups[size_t(r.group)].value),
                    m_groups[size_t(r.group)].expanded ? QStringLiteral("-") : QStringLiteral("+"));
            else
                out << (r.kind == RowKind::Data ? QStringLiteral("r") : QStringLiteral("f"));
        }
        return out.join(QLatin1Char(','));
    }

private:
    struct Group
    {
        QByteArray value;
        std::vector<memdata::RowId> rows;
        bool expanded;
    };
    // Lists each group row, then its memos only if it is expanded, then its footer row, so a
    // collapsed group still takes two rows.
    void relist()
    {
        m_rows.clear();
        for (size_t g = 0; g < m_groups.size(); ++g) {
            // Group and footer rows carry no table row, only the group index; data rows under a
            // group get 1 in the last field, the others 0.
            m_rows.push_back({RowKind::Group, memdata::kNoRow, int(g), 0});
            if (m_groups[g].expanded) {
                for (memdata::RowId row : m_groups[g].rows)
                    m_rows.push_back({RowKind::Data, row, int(g), 1});
            }
            m_rows.push_back({RowKind::GroupFooter, memdata::kNoRow, int(g), 0});
        }
    }

    GridViewModel &m_model;
    GridViewModelHtmlSource m_inner;
    int m_field;
    std::vector<Group> m_groups;
    std::vector<GridRow> m_rows;
};

// As in the other tests, a file that cannot be opened reads as "<missing>".
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The page with its title's path put back to a placeholder, so a fixture holds no temp folder.
QByteArray pageOf(const QString &path)
{
    // Every occurrence of the encoded path is replaced, so a fixture compares equal whatever
    // temporary folder the run used.
    QByteArray page = readFile(path);
    return page.replace(QFile::encodeName(path), QByteArrayLiteral("@PATH@"));
}

// Compares a page with its fixture; a difference leaves the page beside the test for a look.
void compareWithFixture(const QByteArray &page, const char *name)
{
    // A missing fixture reads as "<missing>" and so fails; on any mismatch the page is also
    // written as name.actual in the current folder.
    const QString fixture = QStringLiteral(PENSILIO_FIXTURES "/html/") + QLatin1String(name);
    const QByteArray expected = readFile(fixture);
    if (page != expected) {
        QFile out(QDir::current().filePath(QLatin1String(name) + QStringLiteral(".actual")));
        if (out.open(QIODevice::WriteOnly))
            out.write(page);
    }
    QVERIFY2(page == expected, name);
}

// Members are built in declaration order: the checker takes the model by reference, so the model
// must come before it, and memos before the model that reads its table.
struct Export
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    QTemporaryDir dir;
    QString path;

    Export()
    {
        configure(model);
        // The model is configured before its table is set, so columns and styles are in place when
        // the rows arrive.
        model.setTable(&memos.table);
        path = dir.filePath(QStringLiteral("MemoLst.html"));
    }
    void run(HtmlViewSource &source, int width = kGridWidth)
    {
        // The first field says the grid level exists; exporterErrors varies it. The request keeps
        // its default kind.
        ExportGrid grid{true, &source, lookFor(model, width)};
        ExportRequest request;
        request.fileName = path;
        exportGrid(grid, request);
    }
    void run()
    {
        // Exports the model itself, in the model's own order and grouping.
        GridViewModelHtmlSource source(model);
        run(source);
    }
};

} // namespace

class tst_HtmlExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ungroupedMemosInTheGridsOrder();
    void filterHidingEveryMemoLeavesTheHeaders();
    void markupAndLineBreaksInTexts();
    void groupedViewIsExpandedAndFooted();
    void groupedGridIsExpandedAndFooted();
    void cellText_data();
    void cellText();
    void titleIsThePathEscaped();
    void stylesAreNumberedByFirstUseAndKeptOnce();
    void cellTableChecksItsBounds();
    void exporterErrors_data();
    void exporterErrors();
    void protectedPageKeepsItsContent();
    void extension_data();
    void extension();
};

void tst_HtmlExport::ungroupedMemosInTheGridsOrder()
{
    Export e;
    // Memos are added out of subject order so the fixture shows the view's order, not the
    // insertion order.
    e.memos.add(9, "RIUNIONE", "Sala 2");
    e.memos.add(GridMemos::at(0, 0), "BANCA", "Bonifico");
    e.memos.add(14, "DENTISTA", "");
    // The grid's order is the view's, not the table's: sorted by subject.
    e.model.setSortKeys({{kOggetto, Qt::AscendingOrder}});
    e.run();
    compareWithFixture(pageOf(e.path), "ungrouped.html");
}

void tst_HtmlExport::filterHidingEveryMemoLeavesTheHeaders()
{
    Export e;
    e.memos.add(9, "RIUNIONE", "Sala 2");
    // A filter that rejects every row leaves no data rows at all.
    e.model.setRowFilter([](const memdata::Table &, memdata::RowId) { return false; });
    e.run();
    compareWithFixture(pageOf(e.path), "filtered_empty.html");
}

void tst_HtmlExport::markupAndLineBreaksInTexts()
{
    Export e;
    // Covers the four escaped characters and an empty subject.
    e.memos.add(8, "", "a<b>c & \"d\"");
    // The note carries CR LF, a lone LF and a lone CR, so the fixture shows each line-break form.
    e.memos.add(9, "R&D <X>", "riga1\r\nriga2\nriga3\rriga3bis");
    e.run();
    compareWithFixture(pageOf(e.path), "escapes.html");
}

void tst_HtmlExport::groupedViewIsExpandedAndFooted()
{
    Export e;
    e.memos.add(9, "BANCA", "Bonifico");
    e.memos.add(10, "ALFA", "Uno");
    e.memos.add(11, "BANCA", "Estratto");
    GroupedSource source(e.model, e.memos.oggetto);
    // Group 1 is BANCA after the map's ordering; ALFA stays collapsed, so its row list is only
    // group and footer.
    source.setExpanded(1, true);
    QCOMPARE(source.describe(), QStringLiteral("g:ALFA+,f,g:BANCA-,r,r,f"));
    e.run(source);
    // The export expands all groups once itself, and afterwards ALFA is expanded too, as describe
    // shows.
    QCOMPARE(source.expandCalls, 1);
    QCOMPARE(source.describe(), QStringLiteral("g:ALFA-,r,f,g:BANCA-,r,r,f"));
    compareWithFixture(pageOf(e.path), "grouped.html");

    // A grid narrower than its indent still makes a whole page.
    e.run(source, 10);
    // With a width of 10 the page is still complete, from the group caption text to the closing
    // tag.
    QVERIFY(readFile(e.path).contains(">Oggetto : BANCA</TD>"));
    QVERIFY(readFile(e.path).endsWith("</HTML>"));
}

void tst_HtmlExport::groupedGridIsExpandedAndFooted()
{
    Export e;
    e.memos.add(9, "BANCA", "Bonifico");
    e.memos.add(10, "ALFA", "Uno");
    e.memos.add(11, "BANCA", "Estratto");
    e.memos.add(12, "", "Senza oggetto");
    // groupByColumn returns false when grouping cannot be done; the memo with an empty subject
    // makes a group whose value is empty, listed first.
    QVERIFY(e.model.groupByColumn(kOggetto));
    auto groups = [&e] {
        QStringList out;
        for (int i = 0; i < e.model.rowCount(); ++i) {
            if (e.model.rowAt(i).kind == RowKind::Group)
                out << QString::fromLatin1(e.model.groupValueText(i)) +
                           (e.model.isGroupExpanded(i) ? QLatin1Char('-') : QLatin1Char('+'));
        }
        return out.join(QLatin1Char(','));
    };
    // Only BANCA is expanded here, so the export has both a collapsed and an expanded group to
    // handle.
    for (int i = 0; i < e.model.rowCount(); ++i) {
        if (e.model.rowAt(i).kind == RowKind::Group && e.model.groupValueText(i) == "BANCA")
            e.model.expandGroup(i);
    }
    QCOMPARE(groups(), QStringLiteral("+,ALFA+,BANCA-"));
    e.run();
    // Every group stays expanded afterwards, and the page lists every memo under its group.
    QCOMPARE(groups(), QStringLiteral("-,ALFA-,BANCA-"));
    compareWithFixture(pageOf(e.path), "grouped_grid.html");
}

void tst_HtmlExport::cellText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Empty text becomes a non-breaking space written without its semicolon; a blank is already
    // text and stays.
    QTest::newRow("empty has no semicolon") << QByteArray() << QByteArray("&nbsp");
    QTest::newRow("blank stays") << QByteArray(" ") << QByteArray(" ");
    QTest::newRow("four escapes") << QByteArray("<a href=\"x\">&</a>")
                                  << QByteArray("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    QTest::newRow("apostrophe and accents stay")
        << QByteArray("l'\xE8 \x80") << QByteArray("l'\xE8 \x80");
    // Only LF breaks a line; a CR directly before it is swallowed into that break, and any other
    // CR is copied as it is.
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb") << QByteArray("a<BR>b");
    QTest::newRow("lone LF breaks") << QByteArray("a\nb") << QByteArray("a<BR>b");
    QTest::newRow("lone CR stays") << QByteArray("a\rb") << QByteArray("a\rb");
    QTest::newRow("CR at the end stays") << QByteArray("a\r") << QByteArray("a\r");
    // Traced: the first CR has no LF after it and stays; the second CR plus LF make one <BR>.
    QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r<BR>");
    QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArray("<BR>\r");
    QTest::newRow("only breaks") << QByteArray("\r\n\n") << QByteArray("<BR><BR>");
    // Bytes pass through one by one, so a NUL inside the text does not end it.
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
}

void tst_HtmlExport::cellText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    std::string out;
    // appendCellText adds to the end of out, which starts empty here.
    appendCellText(out, std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), expected);
}

void tst_HtmlExport::titleIsThePathEscaped()
{
    Export e;
    // The folder name holds all four characters that need escaping, plus a space that does not.
    const QString folder = e.dir.filePath(QStringLiteral("a<b>&\"c\" d"));
    QVERIFY(QDir().mkpath(folder));
    e.path = folder + QStringLiteral("/MemoLst.html");
    e.run();
    const QByteArray page = readFile(e.path);
    // The title is the full path with the same escapes as cell text, ending in CR LF like the rest
    // of the page.
    const QByteArray title = "<TITLE>" + QFile::encodeName(e.dir.path()) +
                             "/a&lt;b&gt;&amp;&quot;c&quot; d/MemoLst.html</TITLE>\r\n";
    QVERIFY2(page.contains(title), page.left(300).constData());
    // No unescaped form of the path appears anywhere in the page.
    QVERIFY(!page.contains("a<b>"));
}

void tst_HtmlExport::stylesAreNumberedByFirstUseAndKeptOnce()
{
    HtmlStyleTable table;
    HtmlCellStyle a;
    a.fontName = "Tahoma";
    HtmlCellStyle b = a;
    b.borders[SideBottom].width = 0;
    HtmlCellStyle c = a;
    c.background = qRgb(1, 2, 3);
    // add returns an index in order of first addition: b is 0, a is 1, and adding b again returns
    // 0 without a new entry.
    QCOMPARE(table.add(b), 0);
    QCOMPARE(table.add(a), 1);
    QCOMPARE(table.add(b), 0);
    QCOMPARE(table.add(c), 2);
    // Built separately from a concatenated name, but equal in value to a, so it is found as style
    // 1: styles are matched by content.
    HtmlCellStyle aAgain;
    aAgain.fontName = QByteArray("Tah") + "oma";
    QCOMPARE(table.add(aAgain), 1);
    // Three distinct styles despite five adds.
    QCOMPARE(table.count(), 3);
    QCOMPARE(table.at(2).background, qRgb(1, 2, 3));
    // An index past the last style throws Error with the index in its message.
    try {
        table.at(3);
        QFAIL("no error");
    } catch (const Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid style index 3"));
    }

    // The properties' order and forms: a default side goes out as 0 and black, underline
    // wins over strike-out, and the background ends without a semicolon.
    HtmlCellStyle s;
    s.fontName = "Arial";
    s.fontStyle = FontBold | FontItalic | FontUnderline | FontStrikeOut;
    s.fontSize = 9;
    s.charset = 238;
    s.fontColor = qRgb(0, 0, 0x8A);
    s.background = qRgb(255, 255, 225);
    // Borders are listed left, top, right, bottom, the order the properties come out in; the top
    // one is the default side.
    s.borders = {HtmlBorder{false, 1, qRgb(1, 2, 3)}, HtmlBorder{true, 5, qRgb(9, 9, 9)},
                 HtmlBorder{false, 0, qRgb(4, 5, 6)}, HtmlBorder{false, 2, qRgb(7, 8, 9)}};
    std::string out;
    appendStyleProperties(out, s);
    // Traced: left 1, top default so 0 and black, right 0, bottom 2; with all four flags, bold and
    // italic are written and underline alone as the decoration.
    QCOMPARE(QByteArray::fromStdString(out),
             QByteArray(" border-style: solid; padding: 3; border-left-width: 1;"
                        " border-top-width: 0; border-right-width: 0; border-bottom-width: 2;"
                        " border-left-color: rgb(1,2,3); border-top-color: rgb(0,0,0);"
                        " border-right-color: rgb(4,5,6); border-bottom-color: rgb(7,8,9);"
                        " font-family: 'Arial'; mso-font-charset: 238; font-weight: bold;"
                        " font-style: italic; text-decoration: underline; font-size: 9pt;"
                        " color: rgb(0,0,138); background-color: rgb(255,255,225)"));
    // With strike-out alone the decoration becomes line-through, placed between the charset and
    // the size.
    s.fontStyle = FontStrikeOut;
    out.clear();
    appendStyleProperties(out, s);
    QVERIFY(QByteArray::fromStdString(out).contains(
        " mso-font-charset: 238; text-decoration: line-through; font-size: 9pt;"));
}

void tst_HtmlExport::cellTableChecksItsBounds()
{
    HtmlCellTable t;
    t.setColumnCount(3);
    t.setRowCount(2);
    // Returns the Error message a call throws, or an empty string when it throws nothing.
    auto message = [&t](auto call) {
        try {
            call(t);
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    };
    // A column start of 1 plus a span of 3 passes the 3 columns; the next case does the same with
    // the rows.
    QCOMPARE(message([](HtmlCellTable &x) { x.unite(1, 0, 3, 1); }),
             QStringLiteral("Incorrect union of cells"));
    QCOMPARE(message([](HtmlCellTable &x) { x.unite(0, 1, 1, 2); }),
             QStringLiteral("Incorrect union of cells"));
    QCOMPARE(message([](HtmlCellTable &x) { x.cell(3, 0); }),
             QStringLiteral("The column index 3 out of bounds"));
    QCOMPARE(message([](HtmlCellTable &x) { x.cell(0, -1); }),
             QStringLiteral("The row index -1 out of bounds"));
    QCOMPARE(message([](HtmlCellTable &x) { x.setColumnWidth(0, -1); }),
             QStringLiteral("Illegal width of the column"));
    // A negative row count is refused with the same message used for columns.
    QCOMPARE(message([](HtmlCellTable &x) { x.setRowCount(-1); }),
             QStringLiteral("Invalid column or row count"));

    // A 2 by 2 union from column 1, row 0: the start cell holds both spans and the three other
    // cells are hidden, while column 0 stays visible.
    t.unite(1, 0, 2, 2);
    QVERIFY(t.cell(1, 0).flags & HtmlCell::SpanStart);
    QCOMPARE(t.cell(1, 0).colSpan, quint16(2));
    QCOMPARE(t.cell(1, 0).rowSpan, quint16(2));
    QVERIFY(t.cell(2, 0).hidden() && t.cell(1, 1).hidden() && t.cell(2, 1).hidden());
    QVERIFY(!t.cell(0, 0).hidden() && !t.cell(0, 1).hidden());
}

void tst_HtmlExport::exporterErrors_data()
{
    QTest::addColumn<bool>("level");
    QTest::addColumn<bool>("view");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // Rows give whether the level exists, whether there is a view, the export kind, and the
    // expected message; the level check comes first, then the view, then the kind.
    QTest::newRow("no level") << false << true << 2 << "Active grid level does not exist";
    QTest::newRow("no view") << true << false << 2 << "Grid view does not exist";
    QTest::newRow("spreadsheet") << true << true << 1 << "Unsupported export type: 1";
    QTest::newRow("unknown") << true << true << 7 << "Unsupported export type: 7";
}

void tst_HtmlExport::exporterErrors()
{
    QFETCH(bool, level);
    QFETCH(bool, view);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    Export e;
    e.memos.add(9, "A");
    GridViewModelHtmlSource source(e.model);
    // Without a view the grid gets a null source.
    ExportGrid grid{level, view ? &source : nullptr, lookFor(e.model)};
    ExportRequest request;
    request.fileName = e.path;
    request.kind = kind;
    try {
        exportGrid(grid, request);
        QFAIL("no error");
    } catch (const Error &error) {
        QCOMPARE(error.message(), expected);
    }
    // No file is created for any of these errors.
    QVERIFY(!QFile::exists(e.path));
}

void tst_HtmlExport::protectedPageKeepsItsContent()
{
    Export e;
    e.memos.add(9, "A");
    {
        QFile old(e.path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    // Read-only for the owner and group, so replacing the page is refused.
    QVERIFY(QFile::setPermissions(e.path, QFile::ReadOwner | QFile::ReadGroup));
    // The refusal surfaces as an Error naming the file and the system's reason.
    try {
        e.run();
        QFAIL("no error");
    } catch (const Error &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot create file \"%1\". Permission denied").arg(e.path));
    }
    // The old page is intact and no temporary file is left beside it.
    QCOMPARE(readFile(e.path), QByteArray("old page"));
    QCOMPARE(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("MemoLst.html")});

    // Once the user allows it again, the page is replaced and keeps its permissions.
    QVERIFY(QFile::setPermissions(e.path, QFile::ReadOwner | QFile::WriteOwner));
    e.run();
    QVERIFY(readFile(e.path).startsWith("<HTML>\r\n"));
    // The replaced page has the owner's write bit and still lacks group read, matching the old
    // file's bits.
    QCOMPARE(QFile::permissions(e.path) & (QFile::ReadGroup | QFile::WriteOwner),
             QFile::Permissions(QFile::WriteOwner));
}

void tst_HtmlExport::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Only the last suffix of the file name is replaced or added; a dot in a folder name does not
    // count, and in a.b.txt only .txt is replaced.
    QTest::newRow("same") << "/p/MemoLst.html"
                          << "/p/MemoLst.html";
    QTest::newRow("other") << "/p/MemoLst.htm"
                           << "/p/MemoLst.html";
    QTest::newRow("none") << "/p/MemoLst"
                          << "/p/MemoLst.html";
    QTest::newRow("dot in the folder") << "/p.q/MemoLst"
                                       << "/p.q/MemoLst.html";
    QTest::newRow("two dots") << "/p/a.b.txt"
                              << "/p/a.b.html";
}

void tst_HtmlExport::extension()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The extension is passed without its leading dot.
    QCOMPARE(withExtension(name, QStringLiteral("html")), expected);
}

QTEST_MAIN(tst_HtmlExport)
#include "tst_htmlexport.moc"
