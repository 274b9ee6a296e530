// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/journal/TableChanges.h"

#include "platform/core/DateTimeText.h"
#include "platform/core/LittleEndian.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <limits>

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

void putValue(QByteArray &out, FieldType type, const FieldValue &v)
{
    out.append(char(v.null ? 1 : 0));
    if (v.null)
        return;
    if (type == FieldType::DateTime) {
        le::putI64(out, v.date);
    } else {
        le::putU32(out, static_cast<quint32>(v.text.size()));
        out.append(v.text);
    }
}

void putValues(QByteArray &out, const Table &table, const RowValues &values)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!table.field(f).computed())
            putValue(out, table.field(f).type, values[static_cast<size_t>(f)]);
    }
}

RowValues storedValues(const Table &table, RowId row)
{
    RowValues out(static_cast<size_t>(table.fieldCount()));
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.field(f).computed())
            continue;
        FieldValue &v = out[static_cast<size_t>(f)];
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

RowValues pendingValues(const Table &table)
{
    RowValues out(static_cast<size_t>(table.fieldCount()));
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.field(f).computed())
            continue;
        FieldValue &v = out[static_cast<size_t>(f)];
        v.null = table.fieldIsNull(f);
        if (v.null)
            continue;
        if (table.field(f).type == FieldType::DateTime)
            v.date = table.fieldDateTime(f).raw();
        else
            v.text = table.fieldText(f);
    }
    return out;
}

void setPending(Table &table, const RowValues &values)
{
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.field(f).computed())
            continue;
        const FieldValue &v = values[static_cast<size_t>(f)];
        if (v.null)
            table.clearField(f);
        else if (table.field(f).type == FieldType::DateTime)
            table.setFieldDateTime(f, WallDateTime::fromRaw(v.date));
        else
            table.setFieldText(f, v.text);
    }
}

// The current year, for reading back two-number years. Reading the wall clock goes through the
// time-zone file each time, and every posted change is encoded: the year is read again only once
// a minute has gone by.
int currentYear()
{
    using Steady = std::chrono::steady_clock;
    static int year = 0;
    static Steady::time_point readAt;
    const Steady::time_point now = Steady::now();
    if (year == 0 || now - readAt > std::chrono::minutes(1)) {
        year = QDate::currentDate().year();
        readAt = now;
    }
    return year;
}

// A date as the table's text file holds it: what writing it and reading it back gives (the
// regional formats may keep no milliseconds, or no seconds). Rows are compared this way, so a
// row the run made compares equal to the same row read back from the file the run saved.
class FileForm
{
public:
    FileForm(const Table &table, int sortField)
        : m_table(table), m_sortField(sortField),
          m_reader(table.regionalSettings(), currentYear())
    {}

    qint64 date(qint64 raw) const
    {
        const WallDateTime value = WallDateTime::fromRaw(raw);
        if (value.isNull())
            return raw;
        WallDateTime back;
        return m_reader.read(m_table.dateTimeFormatter().format(value), back) ? back.raw() : raw;
    }

    // The values as one comparable string of bytes.
    QByteArray key(const RowValues &values) const
    {
        QByteArray out;
        for (int f = 0; f < m_table.fieldCount(); ++f) {
            const memdata::FieldDef &def = m_table.field(f);
            if (def.computed())
                continue;
            FieldValue v = values[static_cast<size_t>(f)];
            if (def.type == FieldType::DateTime && !v.null)
                v.date = date(v.date);
            // The file writes an empty text and none alike.
            if (def.type == FieldType::Text && !v.null && v.text.isEmpty())
                v = FieldValue{};
            putValue(out, def.type, v);
        }
        return out;
    }

    // The key's date in the sort field, which the rows ascend by; none without a sort field.
    std::optional<qint64> sortDate(const RowValues &values) const
    {
        const int s = m_sortField;
        if (s < 0)
            return std::nullopt;
        const FieldValue &v = values[static_cast<size_t>(s)];
        return v.null ? WallDateTime::kNull : date(v.date);
    }

    // Calls 'visit' with every stored row that may hold values whose sort date reads as
    // 'sortDate' in the file: the rows from the first at that date on, while theirs reads so.
    template <typename Visit> void rowsAt(std::optional<qint64> sortDate, Visit &&visit) const
    {
        const memdata::RowOrder &order = m_table.order();
        const int s = m_sortField;
        if (!sortDate) {
            for (RowId row : order)
                visit(row);
            return;
        }
        const qint64 first = *sortDate;
        auto it = order.iteratorAt(order.partitionPoint(
            [this, s, first](RowId row) { return m_table.dateTime(row, s).raw() < first; }));
        for (; it != order.end(); ++it) {
            const qint64 raw = m_table.dateTime(*it, s).raw();
            if (raw != *sortDate && date(raw) != *sortDate)
                break;
            visit(*it);
        }
    }

    int count(const QByteArray &key, std::optional<qint64> sortDate) const
    {
        int n = 0;
        rowsAt(sortDate, [&](RowId row) {
            if (this->key(storedValues(m_table, row)) == key)
                ++n;
        });
        return n;
    }

private:
    const Table &m_table;
    int m_sortField;
    DateTimeReader m_reader;
};

class Reader : public le::Reader
{
public:
    using le::Reader::Reader;
    std::optional<RowValues> values(const Table &table)
    {
        RowValues out(static_cast<size_t>(table.fieldCount()));
        for (int f = 0; f < table.fieldCount(); ++f) {
            const memdata::FieldDef &def = table.field(f);
            if (def.computed())
                continue;
            const auto null = u8();
            if (!null || *null > 1)
                return std::nullopt;
            FieldValue &v = out[static_cast<size_t>(f)];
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
    std::optional<int> count()
    {
        const auto n = u32();
        if (!n || *n > quint32(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(*n);
    }
};

} // namespace

QByteArray encodeRowChange(const Table &table, const RowChange &change, int sortField)
{
    const FileForm form(table, sortField);
    ContentChange c;
    c.kind = change.kind;
    if (change.kind != RowChange::Kind::Insert) {
        c.before = storedValues(table, table.rowAt(change.position));
        c.beforeCount = form.count(form.key(c.before), form.sortDate(c.before));
    }
    if (change.kind != RowChange::Kind::Delete) {
        c.after = pendingValues(table);
        c.afterCount = form.count(form.key(c.after), form.sortDate(c.after));
    }

    QByteArray out;
    out.reserve(96);
    out.append(char(change.kind == RowChange::Kind::Insert   ? kInsert
                    : change.kind == RowChange::Kind::Change ? kChange
                                                             : kDelete));
    if (change.kind != RowChange::Kind::Insert) {
        putValues(out, table, c.before);
        le::putU32(out, static_cast<quint32>(c.beforeCount));
    }
    if (change.kind != RowChange::Kind::Delete) {
        putValues(out, table, c.after);
        le::putU32(out, static_cast<quint32>(c.afterCount));
    }
    return out;
}

std::optional<ContentChange> decodeRowChange(const Table &table, const QByteArray &record,
                                             quint32 format)
{
    Reader in(record);
    const auto tag = in.u8();
    if (!tag || *tag < kInsert || *tag > kDelete || format < 1 || format > kRecordFormat)
        return std::nullopt;
    ContentChange c;
    c.kind = *tag == kInsert   ? RowChange::Kind::Insert
             : *tag == kChange ? RowChange::Kind::Change
                               : RowChange::Kind::Delete;
    if (format == 1) {
        // The first format placed a change by the row count and position, which a replay by
        // content does not need.
        if (!in.u32() || !in.u32())
            return std::nullopt;
    }
    if (*tag != kInsert) {
        auto v = in.values(table);
        if (!v)
            return std::nullopt;
        c.before = std::move(*v);
        if (format >= 2) {
            const auto n = in.count();
            if (!n || *n < 1) // the changed or deleted row itself is among them
                return std::nullopt;
            c.beforeCount = *n;
        }
    }
    if (*tag != kDelete) {
        auto v = in.values(table);
        if (!v)
            return std::nullopt;
        c.after = std::move(*v);
        if (format >= 2) {
            const auto n = in.count();
            if (!n)
                return std::nullopt;
            c.afterCount = *n;
        }
    }
    if (!in.atEnd())
        return std::nullopt;
    return c;
}

ReplayOutcome replayByContent(Table &table, const std::vector<ContentChange> &changes,
                              int sortField)
{
    ReplayOutcome outcome;
    if (!table.isOpen() || changes.empty())
        return outcome;
    table.refresh();
    const FileForm form(table, sortField);

    enum class Verdict
    {
        Neutral, // the run left as many such rows as it found
        Applied,
        Already,
        Conflict
    };
    struct Values
    {
        int found = -1; // rows the run found, -1 when no record said
        int delta = 0;  // rows the run added, less those it removed
        RowValues exact; // as the run held them, to add with
        std::optional<qint64> sortDate;
        std::vector<RowId> rows; // those the table holds now
        Verdict verdict = Verdict::Neutral;
        int target = 0;
    };
    QHash<QByteArray, qsizetype> indexOf;
    std::vector<Values> sets;
    auto touch = [&](const RowValues &values, int count, int delta) {
        const QByteArray key = form.key(values);
        auto it = indexOf.constFind(key);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(key, qsizetype(sets.size()));
            Values v;
            v.found = count;
            v.sortDate = form.sortDate(values);
            sets.push_back(std::move(v));
        }
        Values &v = sets[size_t(*it)];
        v.delta += delta;
        if (delta > 0)
            v.exact = values;
        return *it;
    };
    struct Touched
    {
        qsizetype before = -1, after = -1;
    };
    std::vector<Touched> touched(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        const ContentChange &c = changes[i];
        if (c.kind != RowChange::Kind::Insert)
            touched[i].before = touch(c.before, c.beforeCount, -1);
        if (c.kind != RowChange::Kind::Delete)
            touched[i].after = touch(c.after, c.afterCount, +1);
    }

    // What the table holds of each set of values, found by the sort date each reads as.
    QHash<qint64, bool> datesSeen;
    for (const Values &v : sets) {
        const qint64 d = v.sortDate.value_or(std::numeric_limits<qint64>::min());
        if (datesSeen.contains(d))
            continue;
        datesSeen.insert(d, true);
        form.rowsAt(v.sortDate, [&](RowId row) {
            const auto it = indexOf.constFind(form.key(storedValues(table, row)));
            if (it != indexOf.constEnd())
                sets[size_t(*it)].rows.push_back(row);
        });
        if (!v.sortDate)
            break; // every row was seen
    }

    for (Values &v : sets) {
        const int now = int(v.rows.size());
        v.target = now;
        if (v.delta == 0)
            continue;
        if (v.found < 0) {
            // The first format does not say how many the run found: a row that is there is
            // taken for the run's own.
            v.target = v.delta > 0 ? std::max(now, v.delta) : std::max(0, now + v.delta);
            v.verdict = v.target != now ? Verdict::Applied : Verdict::Already;
            continue;
        }
        const int left = std::max(0, v.found + v.delta);
        if (now == left) {
            v.verdict = Verdict::Already;
        } else if (now == v.found) {
            v.target = left;
            v.verdict = Verdict::Applied;
        } else if (v.delta > 0) {
            // Never fewer than the run left: its rows are added beside whatever is there.
            v.target = std::max(now, left);
            v.verdict = now > left ? Verdict::Already
                        : now > v.found ? Verdict::Applied
                                        : Verdict::Conflict;
        } else if (now < v.found) {
            v.target = std::min(now, left);
            v.verdict = now > left ? Verdict::Applied : Verdict::Already;
        } else {
            // More of them than the run found: someone else's, left where they are.
            v.verdict = Verdict::Conflict;
        }
    }

    int neutral = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const Verdict b =
            touched[i].before >= 0 ? sets[size_t(touched[i].before)].verdict : Verdict::Neutral;
        const Verdict a =
            touched[i].after >= 0 ? sets[size_t(touched[i].after)].verdict : Verdict::Neutral;
        if (a == Verdict::Conflict || b == Verdict::Conflict ||
            (a != Verdict::Neutral && b != Verdict::Neutral && a != b))
            ++outcome.metChangedRow;
        else if (a == Verdict::Applied || b == Verdict::Applied)
            ++outcome.applied;
        else if (a == Verdict::Already || b == Verdict::Already)
            ++outcome.alreadyThere;
        else
            ++neutral;
    }
    // A change undone later in the run goes with the rest.
    (outcome.applied > 0 ? outcome.applied : outcome.alreadyThere) += neutral;

    for (Values &v : sets) {
        for (int n = int(v.rows.size()); n > v.target; --n) {
            table.setCurrentPosition(table.positionOf(v.rows[size_t(n - 1)]));
            table.deleteCurrent();
        }
    }
    for (Values &v : sets) {
        for (int n = int(v.rows.size()); n < v.target; ++n) {
            // Every stored field is set from the record: the defaults would only be overwritten.
            table.append(Table::NewRowDefaults::Skip);
            setPending(table, v.exact);
            table.post();
        }
    }
    return outcome;
}

} // namespace pensilio::journal
