// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes of a table's stored rows as journal records, and their replay. A record carries the
// row's position, the row count and the values before the change, so that replaying it onto a
// table that is not the one it was made on is noticed instead of doing harm.

#include "platform/memdata/Table.h"

#include <QByteArray>
#include <vector>

namespace pensilio::journal {

// Made in the table's change hook, before the table applies the change.
QByteArray encodeRowChange(const memdata::Table &table, const memdata::RowChange &change);

enum class ReplayResult
{
    Applied,
    Malformed, // the record cannot be read as a change of this table's fields
    DoesNotFit // the table is not the one the change was made on: it was left as it was
};

// Applies one record as the table's own append, edit and delete would.
ReplayResult replayRowChange(memdata::Table &table, const QByteArray &record);

// For a table just read from a file: a hash of the given fields of every row, with the row
// count. Two such tables that agree on it, the sort field among the fields, read the same in
// those fields and hold their rows in the same order.
quint64 tableFingerprint(const memdata::Table &table, const std::vector<int> &fields);

} // namespace pensilio::journal
