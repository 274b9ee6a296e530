// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo table as the program defines it, on a clock that never moves: the fuzz targets that
// read outside files into a table share it, so they fuzz the same table.

#include "platform/core/Clock.h"
#include "platform/memdata/Table.h"
#include "store/MemoFields.h"

namespace pensilio::fuzzing {

class FixedClock final : public Clock
{
public:
    WallDateTime now() override { return WallDateTime::fromParts(2025, 12, 9, 19, 7, 33); }
};

inline MemoFields defineMemoTable(memdata::Table &table, Clock *clock)
{
    const MemoFields fields = declareMemoFields(table);
    table.setRegionalSettings(RegionalSettings{}, clock);
    const int date = fields.dataOra;
    const int key = fields.numScad;
    table.setAfterInsert([=](memdata::Table &t) {
        t.setFieldDateTime(date, clock->now());
        t.setFieldText(key, QByteArray("251209190733"));
    });
    table.open();
    return fields;
}

} // namespace pensilio::fuzzing
