// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the journal reader and replays what it accepts onto a small memo
// table: it must replay or refuse, never crash, keep the rows in order, and a second replay of
// the same changes must leave the table exactly as the first did.

#include "FuzzMemoTable.h"
#include "platform/journal/JournalFile.h"
#include "platform/journal/TableChanges.h"
#include "platform/memdata/Table.h"

#include <cstdlib>

using namespace pensilio;
using namespace pensilio::fuzzing;

namespace {

int define(memdata::Table &table, Clock *clock)
{
    const MemoFields fields = defineMemoTable(table, clock);
    // Three rows, two of them tied, for changes and deletes to find.
    for (int hour : {10, 11, 11}) {
        table.append();
        table.setFieldDateTime(fields.dataOra, WallDateTime::fromParts(2024, 1, 1, hour));
        table.setFieldText(fields.oggetto, QByteArray::number(hour));
        table.post();
    }
    return fields.dataOra;
}

// Every row, in the table's order, every field: replay must keep the rows in date order and a
// second replay must find nothing to do.
QByteArray dump(const memdata::Table &table)
{
    QByteArray out;
    for (int p = 0; p < table.recordCount(); ++p) {
        const memdata::RowId row = table.rowAt(p);
        for (int f = 1; f < table.fieldCount(); ++f)
            out += (table.isNull(row, f) ? QByteArray("~") : table.displayText(row, f)) + '|';
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const journal::JournalContent content = journal::readJournal(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (content.validLength > qint64(size))
        std::abort();
    FixedClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    const int sortField = define(table, &clock);
    std::vector<journal::ContentChange> changes;
    for (const QByteArray &record : content.records) {
        if (auto c = journal::decodeRowChange(table, record, content.version))
            changes.push_back(std::move(*c));
    }
    journal::replayByContent(table, changes, sortField);
    if (table.state() != memdata::TableState::Browse)
        std::abort();
    for (int p = 1; p < table.recordCount(); ++p) {
        if (table.dateTime(table.rowAt(p - 1), 1) > table.dateTime(table.rowAt(p), 1))
            std::abort();
    }
    const QByteArray once = dump(table);
    const journal::ReplayOutcome again = journal::replayByContent(table, changes, sortField);
    // The first format does not say how many equal rows the run found, so only a journal of
    // the later ones is bound to be idempotent.
    if (content.version >= 2 && (dump(table) != once || again.applied != 0))
        std::abort();
    return 0;
}
