// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo table's shape, declared once for the data module and for every tool that builds a
// table like it (benchmarks, fuzz targets, tests), so that none of them drifts from the program.

#include "platform/memdata/Table.h"

namespace pensilio {

// The fields' numbers, in the data file's column order.
struct MemoFields
{
    int recId = -1;
    int dataOra = -1;
    int oggetto = -1;
    int note = -1;
    int numScad = -1;
};

// Adds the five fields to an empty table, orders it by date and time and indexes the key. The
// regional settings, the defaults of a new memo and opening are the caller's.
MemoFields declareMemoFields(memdata::Table &table);

} // namespace pensilio
