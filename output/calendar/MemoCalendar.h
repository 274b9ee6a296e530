// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memos as calendar events: one event per memo at its wall-clock time (a memo at midnight as a
// whole day), the subject as the title, the note as the description, a reminder at the start,
// and an identity made from the memo's values, so that a calendar that takes the same file
// twice keeps one copy of each memo.

#include "platform/memdata/Table.h"
#include "store/MemoFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace pensilio {

class TDM1;
namespace grid {
class GridRowList;
}

// The name of the calendar property that carries a memo's NumScad, so that a round trip
// through a file gives back the same memo.
inline constexpr char kNumScadProperty[] = "X-PENSILIO-NUMSCAD";

MemoFields memoFieldsOf(const TDM1 &dm1);

// The identity of a memo in a calendar: the same for the same date (to the second), subject,
// note and NumScad, which is what the data file keeps of a memo.
QString memoCalendarUid(const memdata::Table &table, memdata::RowId row, const MemoFields &f);

// The calendar of the given rows, in that order. Rows without a date have no place in a
// calendar and are left out.
QByteArray memoCalendar(const memdata::Table &table, const MemoFields &f,
                        const std::vector<memdata::RowId> &rows, const QDateTime &stamp);

// Every stored memo in table order.
std::vector<memdata::RowId> allMemoRows(const memdata::Table &table);
// The memos a grid's view shows, in its order: filtered and sorted as shown, the rows of
// collapsed groups included.
std::vector<memdata::RowId> memoRowsOfView(const memdata::Table &table,
                                           const grid::GridRowList &rows);

// Replaces the file whole or not at all; a failure throws the program's file-creation error.
void writeMemoCalendar(const QString &fileName, const QByteArray &content);

} // namespace pensilio
