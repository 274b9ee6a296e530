// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes of a table's stored rows as journal records, told in terms of the rows' values: the
// row inserted, the row before and after a change, the row deleted. Replay applies them to
// whatever table a file gives, by content, so a file that someone else changed meanwhile still
// takes them, and a replay onto a table that already holds them changes nothing.

#include "platform/memdata/Table.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace pensilio::journal {

// One field's value as a record carries it; a computed field stays null.
struct FieldValue
{
    bool null = true;
    qint64 date = 0;
    QByteArray text;
    bool operator==(const FieldValue &) const = default;
};
using RowValues = std::vector<FieldValue>; // one per field of the table

struct ContentChange
{
    memdata::RowChange::Kind kind = memdata::RowChange::Kind::Insert;
    RowValues before; // of a change or a delete
    RowValues after;  // of an insert or a change
    // How many stored rows held these very values just before the change (the changed or
    // deleted row among them); -1 where the record does not say (the first format). Two rows of
    // equal values thereby stay two: a replay knows how many of them the run saw.
    int beforeCount = -1;
    int afterCount = -1;
};

// The record format that encodeRowChange writes; decodeRowChange reads it and every earlier one.
constexpr quint32 kRecordFormat = 2;

// Made in the table's change hook, before the table applies the change. 'sortField' is the
// DateTime field the table's rows ascend by, -1 for none: rows of equal values are found by it.
QByteArray encodeRowChange(const memdata::Table &table, const memdata::RowChange &change,
                           int sortField);
// None when the record cannot be read as a change of this table's fields.
std::optional<ContentChange> decodeRowChange(const memdata::Table &table, const QByteArray &record,
                                             quint32 format);

// What a replay found, counted in changes.
struct ReplayOutcome
{
    int applied = 0;      // made now
    int alreadyThere = 0; // the table held them already
    // Met rows that someone else changed: the run's own values were added beside theirs, or
    // their rows were left where the run would have removed them.
    int metChangedRow = 0;
    bool operator==(const ReplayOutcome &) const = default;
};

// Applies the changes, as a whole, as the table's own append, edit and delete would: for each
// set of values, the table ends up with as many rows of them as the run left, counted from as
// many as the run found. Rows read from a text file are compared as that file holds them (dates
// as the regional formats write them). Replaying the same changes again changes nothing.
ReplayOutcome replayByContent(memdata::Table &table, const std::vector<ContentChange> &changes,
                              int sortField);

} // namespace pensilio::journal
