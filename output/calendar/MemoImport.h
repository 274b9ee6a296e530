// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking the events and to-dos of a calendar file in as memos. The file is read and judged
// whole first (the plan: what would be added, what is already there, what had to change);
// only then are the new memos added, one by one through the memo table as the edit dialog adds
// them, so each reaches the journal. A file that cannot be taken whole changes nothing.

#include "platform/core/WallDateTime.h"
#include "platform/memdata/Table.h"
#include "store/MemoFields.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <vector>

namespace pensilio {

class TDM1;

struct MemoImportPlan
{
    struct Memo
    {
        WallDateTime when;
        QByteArray subject; // Windows-1252, upper case, at most 50 characters
        QByteArray note;    // Windows-1252, CR LF line breaks, at most 1000 characters
        QByteArray numScad; // empty: the table gives the new memo its key as for any insert
    };
    std::vector<Memo> toAdd;
    int entries = 0;      // events and to-dos in the file
    int alreadyThere = 0; // by identity or by equal values, in the table or earlier in the file
    int recurring = 0;    // of those to add: only their first occurrence is taken
    int withoutDate = 0;  // to-dos without a due date, entries without a readable start
    int refusedCharacters = 0; // left out: the code page cannot hold them
    int cut = 0;               // subjects or notes longer than a memo holds
};

// Reads and judges a calendar file. A file that cannot be read, is not iCalendar, is too large
// or is damaged throws the message the user sees, naming the file.
MemoImportPlan planMemoImport(const QString &fileName, const TDM1 &dm1, const QTimeZone &local);
MemoImportPlan planMemoImportOf(const QByteArray &document, const QString &fileName,
                                const memdata::Table &table, const MemoFields &fields,
                                const QTimeZone &local);

// What the plan would do, for the box that asks before adding (Italian, several lines).
QString memoImportSummary(const MemoImportPlan &plan);

// Adds the plan's memos; the table's current memo stays current. Throws when the table is
// busy with a change of its own (a memo being inserted or modified), before adding anything.
// Returns how many memos were added.
int applyMemoImport(const MemoImportPlan &plan, TDM1 &dm1);
int applyMemoImport(const MemoImportPlan &plan, memdata::Table &table, const MemoFields &fields);

// One memo through the table as the edit dialog adds it.
void addMemo(memdata::Table &table, const MemoFields &fields, const MemoImportPlan::Memo &memo);

// A subject and a note as the editors would have taken them: characters the code page cannot
// hold are left out (and counted), the subject in upper case without line breaks, both cut to
// what the fields hold (counted in 'cut').
QByteArray admittedSubject(const QString &text, int &refused, int &cut);
QByteArray admittedNote(const QString &text, int &refused, int &cut);

} // namespace pensilio
