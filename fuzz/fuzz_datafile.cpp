// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the data file reader: it must load or refuse, never crash, and what
// it loaded must write and read back whole, to the same content.

#include "FuzzMemoTable.h"
#include "platform/core/Error.h"
#include "platform/memdata/Table.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace pensilio;
using namespace pensilio::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Memodata.dat"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    FixedClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    defineMemoTable(table, &clock);
    memdata::TextFileReport report;
    try {
        table.loadTextFile(name, &report);
    } catch (const Error &) {
    }
    // Whatever was loaded is a table like any other: it saves, and reads back unchanged.
    const QByteArray first = table.textFileContent();
    table.findKey(QByteArray("251209190733"));
    table.saveTextFile(name);
    memdata::Table again(QStringLiteral("ScadData"));
    defineMemoTable(again, &clock);
    memdata::TextFileReport readBack;
    again.loadTextFile(name, &readBack);
    // Whatever the table wrote reads back whole and unchanged, bytes that happen to form UTF-8
    // included.
    if (!readBack.whole() || again.textFileContent() != first)
        std::abort();
    return 0;
}
