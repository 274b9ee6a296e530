// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small memo table and the memo grid's column set, for the grid's tests.

#include "ManualClock.h"
#include "platform/grid/model/GridColumns.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/memdata/Table.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace pensilio::testing {

// Memo table fixture. The constructor builds and opens the table, and the int members keep the
// indices that addField returned, so tests can read and write fields by index.
struct GridMemos
{
    // The clock the table's regional settings are given, and the source of the time stamped on
    // each new memo. Tests move it by hand.
    ManualClock clock;
    memdata::Table table{QStringLiteral("ScadData")};
    // These stay -1 until the constructor assigns them. RecId's index is not kept.
    int dataOra = -1, oggetto = -1, note = -1, numScad = -1;

    GridMemos()
    {
        table.addField({QStringLiteral("RecId"), memdata::FieldType::AutoIncrement, 0, 0});
        dataOra = table.addField({QStringLiteral("DataOra"), memdata::FieldType::DateTime, 0, 0});
        oggetto = table.addField({QStringLiteral("Oggetto"), memdata::FieldType::Text, 50, 0});
        note = table.addField({QStringLiteral("note"), memdata::FieldType::Text, 1000, 0});
        numScad = table.addField({QStringLiteral("NumScad"), memdata::FieldType::Text, 20, 0});
        // DataOra orders the table, and NumScad is its index field.
        table.setSortField(dataOra);
        table.setIndexField(numScad);
        table.setRegionalSettings(RegionalSettings{}, &clock);
        // Runs on each inserted record, before add() or a test overwrites anything, and fills
        // every field except RecId. Every new memo gets the same NumScad text. The lambda captures
        // this, so this GridMemos must stay at its address while the table can still call it.
        table.setAfterInsert([this](memdata::Table &t) {
            t.setFieldDateTime(dataOra, clock.now());
            t.setFieldText(note, QByteArray(""));
            t.setFieldText(oggetto, QByteArray(""));
            t.setFieldText(numScad, QByteArray("251209190733"));
        });
        // Opened last, once the fields, sort field, index field, settings and callback are all in
        // place.
        table.open();
    }

    // Every test time falls on one fixed day, and only the hour and minute vary: at(8, 1) is one
    // minute after at(8).
    static WallDateTime at(int hour, int minute = 0)
    {
        return WallDateTime::fromParts(2025, 12, 9, hour, minute);
    }

    // append() runs the insert callback first, so NumScad keeps its default while DataOra, the
    // subject and the note are overwritten. A note left out is stored as an empty text.
    void add(WallDateTime when, const QByteArray &subject, const QByteArray &text = {})
    {
        table.append();
        table.setFieldDateTime(dataOra, when);
        table.setFieldText(oggetto, subject);
        table.setFieldText(note, text);
        table.post();
    }
    void add(int hour, const QByteArray &subject, const QByteArray &text = {})
    {
        add(at(hour), subject, text);
    }

    // Changes the current memo through the table, as the edit dialog does.
    void editCurrent(int field, const QByteArray &value)
    {
        table.edit();
        table.setFieldText(field, value);
        table.post();
    }
    // Rewrites DataOra, the table's sort field, on the current memo, using the same edit and post
    // steps as editCurrent.
    void moveCurrent(WallDateTime when)
    {
        table.edit();
        table.setFieldDateTime(dataOra, when);
        table.post();
    }
};

// The memo grid as the main window configures it.
inline grid::GridColumnSet memoColumns()
{
    using namespace grid;
    // Band 0 is fixed at the left, 382 wide and centred. Band 1 takes the default band settings.
    GridColumnSet set;
    set.addBand({QString(), 382, BandFixing::Left, Qt::AlignCenter});
    set.addBand({});
    // Returns whatever addColumn returns, which the calls below ignore.
    auto column = [&set](const char *field, int band, int col, int lines, int width, bool shown) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.band = band;
        c.colIndex = col;
        c.lineCount = lines;
        c.width = width;
        c.visible = shown;
        return set.addColumn(c);
    };
    // Added in this order, so the column indices are 0 RecId, 1 DataOra, 2 NumScad, 3 Oggetto and
    // 4 Note. RecId and NumScad are hidden with width 0, and the visible columns are two text
    // lines high.
    column("RecId", 0, 0, 1, 0, false);
    column("DataOra", 0, 1, 2, 90, true);
    column("NumScad", 0, 2, 1, 0, false);
    column("Oggetto", 0, 3, 2, 194, true);
    column("Note", 1, 0, 2, 668, true);
    return set;
}

// The memo grid's columns, each passed to 'adjust' with its index to change what a test needs.
inline grid::GridColumnSet memoColumns(const std::function<void(int, grid::GridColumn &)> &adjust)
{
    // Bands are copied unchanged and columns keep their order, so the index handed to adjust
    // matches the one in memoColumns(): for example, 4 is Note.
    const grid::GridColumnSet all = memoColumns();
    grid::GridColumnSet set;
    for (int b = 0; b < all.bandCount(); ++b)
        set.addBand(all.band(b));
    for (int c = 0; c < all.columnCount(); ++c) {
        grid::GridColumn column = all.column(c);
        adjust(c, column);
        set.addColumn(column);
    }
    return set;
}

// Three plain columns, DataOra, Oggetto and Note, in one band; only the subject filters.
inline grid::GridColumnSet subjectFilterColumns()
{
    // All three columns sit in the single default band, with colIndex 0, 1 and 2 in the order
    // listed.
    grid::GridColumnSet set;
    set.addBand({});
    int col = 0;
    for (const char *field : {"DataOra", "Oggetto", "Note"}) {
        grid::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.colIndex = col++;
        // Filtering is on for Oggetto and off for the other two.
        c.options.filtering = c.fieldName == u"Oggetto";
        set.addColumn(c);
    }
    return set;
}

// The shown rows as their subjects, the focused one marked with '*': "A,*B,C".
inline QString rowList(const grid::GridViewModel &model, int field)
{
    // Walks the rows in the model's display order and reads the field through r.row, the table
    // record behind each shown row, so sorting changes the list. With no rows the result is an
    // empty string.
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i) {
        const grid::GridRow r = model.rowAt(i);
        QString s = QString::fromLatin1(model.table()->text(r.row, field).toByteArray());
        out << (i == model.focusedRow() ? QLatin1Char('*') + s : s);
    }
    return out.join(QLatin1Char(','));
}

} // namespace pensilio::testing
