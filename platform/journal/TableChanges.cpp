// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/journal/TableChanges.h"

#include "platform/core/LittleEndian.h"
#include "platform/journal/Checksum.h"

#include <optional>
#include <vector>

namespace pensilio::journal {

using memdata::FieldType;
using memdata::RowChange;
using memdata::RowId;
using memdata::Table;

namespace {

constexpr qint64 kEndOfYear9999 = 3'652'059 * WallDateTime::kMsPerDay;

enum Tag : quint8
{
    kInsert = 1,
    kChange = 2,
    kDelete = 3
};

struct Value
{
    bool null = true;
    qint64 date = 0;
    QByteArray text;
    bool operator==(const Value &) const = default;
};

using Values = std::vector<Value>; // one per field; computed fields stay null

void putValue(QByteArray &out, FieldType type, bool null, qint64 date, std::string_view text)
{
    out.append(char(null ? 1 : 0));
    if (null)
        return;
    if (type == FieldType::DateTime) {
        le::putI64(out, date);
    } else {
        le::putU32(out, static_cast<quint32>(text.size()));
        out.append(text.data(), static_cast<qsizetype>(text.size()));
    }
}

void putStored(QByteArray &out, const Table &table, RowId row)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        const FieldType type = table.field(f).type;
        if (table.field(f).computed())
            continue;
        putValue(out, type, table.isNull(row, f),
                 type == FieldType::DateTime ? table.dateTime(row, f).raw() : 0,
                 type == FieldType::Text ? table.text(row, f).view() : std::string_view());
    }
}

void putPending(QByteArray &out, const Table &table)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        const FieldType type = table.field(f).type;
        if (table.field(f).computed())
            continue;
        const QByteArray text = type == FieldType::Text ? table.fieldText(f) : QByteArray();
        putValue(out, type, table.fieldIsNull(f),
                 type == FieldType::DateTime ? table.fieldDateTime(f).raw() : 0,
                 std::string_view(text.constData(), static_cast<size_t>(text.size())));
    }
}

class Reader : public le::Reader
{
public:
    using le::Reader::Reader;
    std::optional<Values> values(const Table &table)
    {
        Values out(static_cast<size_t>(table.fieldCount()));
        for (int f = 0; f < table.fieldCount(); ++f) {
            const memdata::FieldDef &def = table.field(f);
            if (def.computed())
                continue;
            const auto null = u8();
            if (!null || *null > 1)
                return std::nullopt;
            Value &v = out[static_cast<size_t>(f)];
            v.null = *null == 1;
            if (v.null)
                continue;
            if (def.type == FieldType::DateTime) {
                const auto date = i64();
                if (!date)
                    return std::nullopt;
                v.date = *date;
                // Years 1 to 9999, the range every date of the program lies in.
                if (v.date < 0 || v.date >= kEndOfYear9999)
                    return std::nullopt;
            } else {
                const auto size = u32();
                if (!size || (def.size > 0 && *size > quint32(def.size)))
                    return std::nullopt;
                const auto text = bytes(*size);
                if (!text || text->contains('\0'))
                    return std::nullopt;
                v.text = text->toByteArray();
            }
        }
        return out;
    }
};

Values storedValues(const Table &table, RowId row)
{
    Values out(static_cast<size_t>(table.fieldCount()));
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.field(f).computed())
            continue;
        Value &v = out[static_cast<size_t>(f)];
        v.null = table.isNull(row, f);
        if (v.null)
            continue;
        if (table.field(f).type == FieldType::DateTime)
            v.date = table.dateTime(row, f).raw();
        else
            v.text = table.text(row, f).toByteArray();
    }
    return out;
}

void setPending(Table &table, const Values &values)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.field(f).computed())
            continue;
        const Value &v = values[static_cast<size_t>(f)];
        if (v.null)
            table.clearField(f);
        else if (table.field(f).type == FieldType::DateTime)
            table.setFieldDateTime(f, WallDateTime::fromRaw(v.date));
        else
            table.setFieldText(f, v.text);
    }
}

} // namespace

QByteArray encodeRowChange(const Table &table, const RowChange &change)
{
    QByteArray out;
    out.reserve(64);
    const quint8 tag = change.kind == RowChange::Kind::Insert   ? kInsert
                       : change.kind == RowChange::Kind::Change ? kChange
                                                                : kDelete;
    out.append(char(tag));
    le::putU32(out, static_cast<quint32>(table.recordCount()));
    le::putU32(out, static_cast<quint32>(change.position));
    if (change.kind != RowChange::Kind::Insert)
        putStored(out, table, table.rowAt(change.position));
    if (change.kind != RowChange::Kind::Delete)
        putPending(out, table);
    return out;
}

ReplayResult replayRowChange(Table &table, const QByteArray &record)
{
    Reader in(record);
    const auto tag = in.u8();
    const auto count = in.u32();
    const auto position = in.u32();
    if (!tag || !count || !position || *tag < kInsert || *tag > kDelete)
        return ReplayResult::Malformed;
    std::optional<Values> before;
    std::optional<Values> after;
    if (*tag != kInsert && !(before = in.values(table)))
        return ReplayResult::Malformed;
    if (*tag != kDelete && !(after = in.values(table)))
        return ReplayResult::Malformed;
    if (!in.atEnd())
        return ReplayResult::Malformed;

    const int rows = table.recordCount();
    if (!table.isOpen() || *count != quint32(rows))
        return ReplayResult::DoesNotFit;
    if (*tag == kInsert) {
        if (*position > quint32(rows))
            return ReplayResult::DoesNotFit;
        table.append();
        setPending(table, *after);
        table.post();
        if (table.currentPosition() != int(*position)) {
            // Not where the lost run put it: the rows it ties with are not the same.
            table.deleteCurrent();
            return ReplayResult::DoesNotFit;
        }
        return ReplayResult::Applied;
    }
    if (*position >= quint32(rows) || storedValues(table, table.rowAt(int(*position))) != *before)
        return ReplayResult::DoesNotFit;
    table.setCurrentPosition(int(*position));
    if (*tag == kDelete) {
        table.deleteCurrent();
        return ReplayResult::Applied;
    }
    table.edit();
    setPending(table, *after);
    table.post();
    return ReplayResult::Applied;
}

quint64 tableFingerprint(const Table &table, const std::vector<int> &fields)
{
    quint64 h = contentHash(nullptr, 0) ^ static_cast<quint64>(table.recordCount());
    auto mix = [&h](quint64 value) {
        h = (h ^ value) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    };
    // In the order the rows were stored, which walks the columns front to back; right after a
    // file was read that order and the rows' dates fix the table's order too.
    for (RowId row = 0; row < table.recordCount(); ++row) {
        for (const int f : fields) {
            if (table.isNull(row, f)) {
                mix(0xFFFF'FFFF'FFFF'FFFFull);
            } else if (table.field(f).type == FieldType::DateTime) {
                mix(static_cast<quint64>(table.dateTime(row, f).raw()));
            } else if (table.field(f).type == FieldType::Text) {
                const std::string_view v = table.text(row, f).view();
                mix(contentHash(v.data(), static_cast<qsizetype>(v.size())));
            }
        }
    }
    return h;
}

} // namespace pensilio::journal
