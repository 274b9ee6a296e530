// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the calendar import: it must take the file or refuse it, never
// crash; every memo it takes fits the memo table's fields and holds only admitted characters;
// and what it took, exported again, is found already there by a second import.

#include "FuzzMemoTable.h"
#include "output/calendar/MemoCalendar.h"
#include "output/calendar/MemoImport.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Cp1252Admission.h"
#include "platform/core/Error.h"

#include <cstdlib>

using namespace pensilio;
using namespace pensilio::fuzzing;

namespace {
bool admitted(const QByteArray &bytes, cp1252::LineBreaks breaks)
{
    const QString text = cp1252::toUnicode(bytes);
    return cp1252::admittedText(text, breaks) ==
           QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    static const QTimeZone rome(QByteArrayLiteral("Europe/Rome"));
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    FixedClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    const MemoFields fields = defineMemoTable(table, &clock);
    MemoImportPlan plan;
    try {
        plan = planMemoImportOf(document, QStringLiteral("fuzz.ics"), table, fields, rome);
    } catch (const Error &) {
        return 0;
    }
    for (const MemoImportPlan::Memo &memo : plan.toAdd) {
        if (memo.when.isNull() || memo.subject.size() > 50 || memo.note.size() > 1000 ||
            memo.numScad.size() > 20 || !admitted(memo.subject, cp1252::LineBreaks::Refused) ||
            !admitted(memo.note, cp1252::LineBreaks::Kept))
            std::abort();
    }
    if (applyMemoImport(plan, table, fields) != int(plan.toAdd.size()) ||
        table.recordCount() != int(plan.toAdd.size()))
        std::abort();
    const QByteArray again = memoCalendar(table, fields, allMemoRows(table),
                                          QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    const MemoImportPlan second =
        planMemoImportOf(again, QStringLiteral("again.ics"), table, fields, rome);
    if (!second.toAdd.empty() || second.alreadyThere != table.recordCount())
        std::abort();
    return 0;
}
