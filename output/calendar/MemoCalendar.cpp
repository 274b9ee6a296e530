// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/calendar/MemoCalendar.h"

#include "platform/calendar/CalendarWriter.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Error.h"
#include "platform/grid/model/GridRowList.h"
#include "store/UDM1.h"

#include <QCryptographicHash>

namespace pensilio {

namespace {

// This drops the milliseconds and rounds toward zero: 1,234,567 gives 1,234,000, and -1,500 gives
// -1,000.
qint64 wholeSeconds(WallDateTime value)
{
    const qint64 raw = value.raw();
    return raw - raw % 1000;
}

} // namespace

// The field indexes are copied from the data module so that the functions below can read the table
// without it.
MemoFields memoFieldsOf(const TDM1 &dm1)
{
    MemoFields f;
    f.recId = dm1.ScadDataRecId;
    f.dataOra = dm1.ScadDataDataOra;
    f.oggetto = dm1.ScadDataOggetto;
    f.note = dm1.ScadDatanote;
    f.numScad = dm1.ScadDataNumScad;
    return f;
}

QString memoCalendarUid(const memdata::Table &table, memdata::RowId row, const MemoFields &f)
{
    const WallDateTime when = table.dateTime(row, f.dataOra);
    const QByteArray numScad = table.text(row, f.numScad).toByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // A null start is hashed as 0. Memos with equal start second, subject, note and NumScad get
    // the same uid.
    const qint64 seconds = when.isNull() ? 0 : wholeSeconds(when);
    // The seconds go in as the raw bytes of a qint64, so the hash depends on the machine's byte
    // order.
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&seconds), sizeof seconds));
    // A NUL follows each text, so subject "ab" with note "c" hashes differently from "a" with
    // "bc".
    for (const int field : {f.oggetto, f.note}) {
        const std::string_view text = table.text(row, field).view();
        hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(numScad);
    // NumScad is digits in every memo the program makes; anything else is left out of the name
    // but still counts through the hash.
    QByteArray key;
    for (const char c : numScad)
        if (c >= '0' && c <= '9')
            key.append(c);
    // NumScad "12A3" gives the key "123", then a dash and the first 20 hex digits of the hash. A
    // number without digits gives "memo" as the key.
    return QString::fromLatin1((key.isEmpty() ? QByteArray("memo") : key) + '-' +
                               hash.result().toHex().left(20) + "@pensilio");
}

QByteArray memoCalendar(const memdata::Table &table, const MemoFields &f,
                        const std::vector<memdata::RowId> &rows, const QDateTime &stamp)
{
    calendar::CalendarWriter writer(QStringLiteral("-//PENSILIO//PENSILIO Memo//IT"), stamp);
    // One event object is reused for every row, so each field it carries is set again for each
    // row.
    calendar::CalendarEvent event;
    for (const memdata::RowId row : rows) {
        const WallDateTime when = table.dateTime(row, f.dataOra);
        // Memos without a date are left out of the calendar.
        if (when.isNull())
            continue;
        event.uid = memoCalendarUid(table, row, f);
        event.start = when;
        // A start at exactly midnight becomes an all-day event.
        event.allDay = when.isMidnight();
        const auto subject = table.text(row, f.oggetto);
        const auto note = table.text(row, f.note);
        // A negative size is treated as an empty text.
        event.summary = cp1252::toUnicode(subject.data, subject.size > 0 ? subject.size : 0);
        // The editors keep CR LF; a calendar's text has bare line feeds.
        event.description = cp1252::toUnicode(note.data, note.size > 0 ? note.size : 0);
        event.description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Clearing extra keeps the previous row's NumScad off a row that has none.
        event.extra.clear();
        const auto numScad = table.text(row, f.numScad);
        if (numScad.size > 0)
            event.extra.append(
                {QByteArray(kNumScadProperty), cp1252::toUnicode(numScad.data, numScad.size)});
        writer.add(event);
    }
    return writer.finish();
}

std::vector<memdata::RowId> allMemoRows(const memdata::Table &table)
{
    return table.order();
}

std::vector<memdata::RowId> memoRowsOfView(const memdata::Table &table,
                                           const grid::GridRowList &rows)
{
    // An identity row list stands for the whole table in its own order; a closed table then gives
    // no rows.
    if (rows.isIdentity())
        return table.isOpen() ? table.order() : std::vector<memdata::RowId>();
    std::vector<memdata::RowId> out;
    out.reserve(rows.indexSize());
    for (size_t i = 0; i < rows.indexSize(); ++i)
        out.push_back(rows.rowAtPosition(i));
    return out;
}

void writeMemoCalendar(const QString &fileName, const QByteArray &content)
{
    const AtomicWriteResult result = writeFileAtomically(fileName, content);
    // A failed write is thrown as an Error carrying the file name and the cause.
    if (!result.ok())
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, result.cause));
}

} // namespace pensilio
