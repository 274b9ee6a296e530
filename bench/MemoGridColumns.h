// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo grid's columns as the main window shows them, for the benchmarks that walk a grid's
// view without the window.

#include "platform/grid/model/GridColumns.h"

namespace pensilio::bench {

inline grid::GridColumnSet memoGridColumns()
{
    using namespace grid;
    GridColumnSet set;
    set.addBand({QString(), 382, BandFixing::Left, Qt::AlignCenter});
    set.addBand({QStringLiteral("Note"), 0, BandFixing::None, Qt::AlignCenter});
    auto column = [&set](const char *field, int band, int col, int lines, int width, bool shown) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.band = band;
        c.colIndex = col;
        c.lineCount = lines;
        c.width = width;
        c.visible = shown;
        set.addColumn(c);
    };
    column("RecId", 0, 0, 1, 0, false);
    column("DataOra", 0, 1, 2, 90, true);
    column("NumScad", 0, 2, 1, 0, false);
    column("Oggetto", 0, 3, 2, 194, true);
    column("Note", 1, 0, 2, 668, true);
    return set;
}

} // namespace pensilio::bench
