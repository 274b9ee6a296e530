// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the journal reader and replays what it accepts onto a small memo
// table: it must replay or refuse, never crash, and a refused record must leave the table as it
// was.

#include "FuzzMemoTable.h"
#include "platform/journal/JournalFile.h"
#include "platform/journal/TableChanges.h"
#include "platform/memdata/Table.h"

#include <cstdlib>

using namespace pensilio;
using namespace pensilio::fuzzing;

namespace {

void define(memdata::Table &table, Clock *clock)
{
    const MemoFields fields = defineMemoTable(table, clock);
    // Three rows, two of them tied, for changes and deletes to find.
    for (int hour : {10, 11, 11}) {
        table.append();
        table.setFieldDateTime(fields.dataOra, WallDateTime::fromParts(2024, 1, 1, hour));
        table.setFieldText(fields.oggetto, QByteArray::number(hour));
        table.post();
    }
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
    define(table, &clock);
    const std::vector<int> fields{1, 2, 3, 4};
    for (const QByteArray &record : content.records) {
        const quint64 before = journal::tableFingerprint(table, fields);
        const journal::ReplayResult result = journal::replayRowChange(table, record);
        if (result != journal::ReplayResult::Applied &&
            journal::tableFingerprint(table, fields) != before)
            std::abort();
        if (table.state() != memdata::TableState::Browse)
            std::abort();
    }
    return 0;
}
