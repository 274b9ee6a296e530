// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo table as the program defines it, on a clock that never moves: the fuzz targets that
// read outside files into a table share it, so they fuzz the same table.

#include "platform/core/Clock.h"
#include "platform/memdata/Table.h"

namespace pensilio::fuzzing {

class FixedClock final : public Clock
{
public:
    WallDateTime now() override { return WallDateTime::fromParts(2025, 12, 9, 19, 7, 33); }
};

struct MemoFields
{
    int date = -1;
    int subject = -1;
    int key = -1;
};

inline MemoFields defineMemoTable(memdata::Table &table, Clock *clock)
{
    using memdata::FieldDef;
    using memdata::FieldType;
    MemoFields fields;
    table.addField(FieldDef{QStringLiteral("RecId"), FieldType::AutoIncrement});
    fields.date = table.addField(FieldDef{QStringLiteral("DataOra"), FieldType::DateTime});
    fields.subject = table.addField(FieldDef{QStringLiteral("Oggetto"), FieldType::Text, 50});
    table.addField(FieldDef{QStringLiteral("note"), FieldType::Text, 1000});
    fields.key = table.addField(FieldDef{QStringLiteral("NumScad"), FieldType::Text, 20});
    table.setSortField(fields.date);
    table.setIndexField(fields.key);
    table.setRegionalSettings(RegionalSettings{}, clock);
    const int date = fields.date;
    const int key = fields.key;
    table.setAfterInsert([=](memdata::Table &t) {
        t.setFieldDateTime(date, clock->now());
        t.setFieldText(key, QByteArray("251209190733"));
    });
    table.open();
    return fields;
}

} // namespace pensilio::fuzzing
