// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MemoTable.h"

#include "platform/core/Clock.h"
#include "store/MemoFields.h"

namespace pensilio::bench {

MemoFields defineMemoTable(memdata::Table &table, Clock *clock)
{
    // The table declares its fields itself; only the indices it gives back are copied into the
    // benchmark's names.
    const pensilio::MemoFields declared = declareMemoFields(table);
    MemoFields f;
    f.recId = declared.recId;
    f.date = declared.dataOra;
    f.subject = declared.oggetto;
    f.note = declared.note;
    f.key = declared.numScad;
    table.setRegionalSettings(RegionalSettings{}, clock);
    // f and clock are captured by value; each inserted record gets the clock's present time, an
    // empty note and subject, and a twelve-zero key as wide as the generator's keys.
    table.setAfterInsert([f, clock](memdata::Table &t) {
        t.setFieldDateTime(f.date, clock->now());
        t.setFieldText(f.note, QByteArray(""));
        t.setFieldText(f.subject, QByteArray(""));
        t.setFieldText(f.key, QByteArray("000000000000"));
    });
    return f;
}

} // namespace pensilio::bench
