// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MemoGrid.h"

#include "platform/grid/model/GridSummaries.h"
#include "platform/grid/model/GridViewModel.h"

namespace pensilio {

using namespace grid;

namespace {

// Builds one cell style: background and text each take either a palette role or a fixed colour, as
// the looks below use both, and the size is in pixels, not points.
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

// The look the form gives its parts: named as the form names them, so the columns below read
// like the form's own declaration.
struct MemoGridLook
{
    // cxStyle1 serves the view's header and indicator and cxStyle3 its footer; the other three go
    // to single columns.
    GridStyle cxStyle1 = style(QPalette::Light, QPalette::WindowText, "MS Sans Serif", 11, false);
    GridStyle cxStyle3 = style(QPalette::Light, QColor(0x00, 0x80, 0x00), "Tahoma", 12, true);
    GridStyle cxStyle10 = style(QPalette::Base, darkBlue(), "HE_TERMINAL", 12, false);
    GridStyle cxStyle13 = style(QPalette::ToolTipBase, darkBlue(), "Tahoma", 12, true);
    GridStyle cxStyle14 = style(QPalette::ToolTipBase, darkBlue(), "HE_TERMINAL", 12, false);

    static QColor darkBlue() { return QColor(0x00, 0x00, 0x8A); }
};

GridColumnSet memoColumns(const MemoGridLook &look)
{
    GridColumnSet set;
    // Band 0 is fixed at the left, 382 pixels wide, and holds the date and subject plus the hidden
    // key columns; band 1 holds only the note column and is not fixed.
    set.addBand(GridBand{QString(), 382, BandFixing::Left, Qt::AlignCenter});
    set.addBand(GridBand{QStringLiteral("Note"), 0, BandFixing::None, Qt::AlignCenter});

    // The date and note columns share these options: no filtering, no filter history list and no
    // grouping by them; the subject column keeps the defaults.
    ColumnOptions noFilterNoGroup;
    noFilterNoGroup.filtering = false;
    noFilterNoGroup.filterMruList = false;
    noFilterNoGroup.grouping = false;

    GridColumn recId;
    recId.name = QStringLiteral("cxGrid1DBTableView1RecId");
    recId.fieldName = QStringLiteral("RecId");
    // RecId is bound but not shown; it still takes position 0 in band 0.
    recId.band = 0, recId.colIndex = 0, recId.lineCount = 1, recId.visible = false;
    set.addColumn(recId);

    GridColumn dataOra;
    dataOra.name = QStringLiteral("cxGrid1DBTableView1DataOra");
    dataOra.fieldName = QStringLiteral("DataOra");
    dataOra.band = 0, dataOra.colIndex = 1, dataOra.lineCount = 2, dataOra.width = 90;
    dataOra.headerAlignment = Qt::AlignCenter;
    dataOra.options = noFilterNoGroup;
    dataOra.contentStyle = look.cxStyle14;
    dataOra.headerStyle = look.cxStyle13;
    set.addColumn(dataOra);

    GridColumn numScad;
    numScad.name = QStringLiteral("cxGrid1DBTableView1NumScad");
    numScad.fieldName = QStringLiteral("NumScad");
    // NumScad is hidden but not idle: configureMemoGrid makes it the view's key field and the
    // column the summary counts.
    numScad.band = 0, numScad.colIndex = 2, numScad.lineCount = 1, numScad.visible = false;
    set.addColumn(numScad);

    GridColumn oggetto;
    oggetto.name = QStringLiteral("cxGrid1DBTableView1Oggetto");
    oggetto.fieldName = QStringLiteral("Oggetto");
    oggetto.band = 0, oggetto.colIndex = 3, oggetto.lineCount = 2, oggetto.width = 194;
    oggetto.headerAlignment = Qt::AlignHCenter | Qt::AlignTop;
    oggetto.contentStyle = look.cxStyle14;
    oggetto.headerStyle = look.cxStyle13;
    set.addColumn(oggetto);

    // Bound as "Note" to the field the table calls "note": names match ignoring case.
    GridColumn note;
    note.name = QStringLiteral("cxGrid1DBTableView1Note");
    note.fieldName = QStringLiteral("Note");
    note.band = 1, note.colIndex = 0, note.lineCount = 2, note.width = 668;
    note.headerAlignment = Qt::AlignHCenter | Qt::AlignTop;
    note.options = noFilterNoGroup;
    note.contentStyle = look.cxStyle10;
    note.headerStyle = look.cxStyle13;
    set.addColumn(note);
    return set;
}

// One summary group counts NumScad in the group footer, but its fourteen links are all empty:
// it serves no grouping, so every group footer stays empty.
GridSummaries memoSummaries(int numScadColumn)
{
    GridSummaries summaries;
    SummaryGroup count;
    // Fourteen entries of -1: the group is linked to no column.
    count.linkedColumns.assign(14, -1);
    count.footerItems.push_back(
        SummaryItem{numScadColumn, SummaryKind::Count, QStringLiteral("#####")});
    summaries.groups.push_back(std::move(count));
    return summaries;
}

// The options turn on the group-by box, band and column headers, the row indicator, row deletion
// and a footer for every group, and let the columns fit the view's width.
GridViewOptions memoViewOptions()
{
    GridViewOptions options;
    options.groupByBox = true;
    options.bandHeaders = true;
    options.columnHeaders = true;
    options.indicator = true;
    options.columnAutoWidth = true;
    options.hideSelection = true;
    options.deleting = true;
    options.groupFooters = GroupFooterMode::Always;
    return options;
}

GridViewStyles memoViewStyles(const MemoGridLook &look)
{
    GridViewStyles styles;
    styles.header = look.cxStyle1;
    styles.indicator = look.cxStyle1;
    styles.footer = look.cxStyle3;
    return styles;
}

} // namespace

void configureMemoGrid(GridViewModel &view)
{
    // One look serves both the columns and the view's own styles, so a style changed in
    // MemoGridLook reaches both.
    const MemoGridLook look;
    GridColumnSet columns = memoColumns(look);
    // The index is taken before the set is moved into the view, since the moved-from set can no
    // longer be searched.
    const int numScadColumn = columns.findColumn(u"NumScad");
    view.setColumns(std::move(columns));
    // Rows are told apart by NumScad, the same hidden column the summary counts.
    view.setKeyFieldName(QStringLiteral("NumScad"));
    view.setSummaries(memoSummaries(numScadColumn));
    view.setOptions(memoViewOptions());
    view.setStyles(memoViewStyles(look));
}

} // namespace pensilio
