// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memdata/Table.h"

#include "platform/core/Clock.h"
#include "platform/core/Error.h"

#include <algorithm>
#include <cstring>

namespace pensilio::memdata {

namespace {
// Orders byte strings the way memcmp does, then by length, so a proper prefix sorts first: "ab"
// against "abc" compares equal over two bytes and gives -1. The memcmp is skipped when either side
// is empty.
int compareBytes(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    if (n) {
        const int c = std::memcmp(a.data(), b.data(), n);
        if (c)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
} // namespace

// The formatter starts from the default regional settings and is replaced whenever
// setRegionalSettings is called.
Table::Table(QString name)
    : m_name(std::move(name)), m_formatter(std::make_unique<DateTimeFormatter>(m_settings))
{}

Table::~Table() = default;

// Returns the new field's index, which is also its column's index once the table is opened.
int Table::addField(FieldDef field)
{
    m_fields.push_back(std::move(field));
    return fieldCount() - 1;
}

void Table::setSortField(int field)
{
    m_sortField = field;
}
void Table::setIndexField(int field)
{
    m_indexField = field;
}
void Table::setAfterInsert(std::function<void(Table &)> hook)
{
    m_afterInsert = std::move(hook);
}

void Table::setChangeHook(std::function<void(const Table &, const RowChange &)> hook)
{
    m_changeHook = std::move(hook);
}

// Called before each stored-row change, so the hook still sees the table as it was, with the
// pending values in m_pending.
void Table::tellChange(RowChange::Kind kind, int position) const
{
    if (m_changeHook)
        m_changeHook(*this, RowChange{kind, position});
}

void Table::setRegionalSettings(const RegionalSettings &settings, Clock *clock)
{
    m_settings = settings;
    m_clock = clock;
    // A new formatter, so that displayText and fieldText write dates in the new formats from here
    // on. A null clock is allowed; setFieldText then reads two-number years against the year 2000.
    m_formatter = std::make_unique<DateTimeFormatter>(settings);
}

int Table::findField(QStringView name) const
{
    // A linear scan in which the first case-insensitive match wins when two fields share a name.
    for (int i = 0; i < fieldCount(); ++i) {
        if (name.compare(m_fields[static_cast<size_t>(i)].name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Table::fieldByName(QStringView name) const
{
    const int index = findField(name);
    if (index < 0)
        throw Error(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
    return index;
}

QString Table::prefixed(const QString &message) const
{
    return QStringLiteral("%1: %2").arg(m_name, message);
}

void Table::requireOpen() const
{
    if (m_state == TableState::Closed)
        throw Error(prefixed(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

void Table::requireEditing() const
{
    if (m_state != TableState::Insert && m_state != TableState::Edit)
        throw Error(prefixed(QStringLiteral("Dataset not in edit or insert mode")));
}

template <typename F> void Table::notify(F &&call)
{
    // While controls are disabled the change is only recorded and the call is dropped;
    // enableControls later sends a single tableReset in place of all of them.
    if (m_disabled > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // A copy, so that an observer may detach itself while being told.
    const std::vector<TableObserver *> observers = m_observers;
    for (TableObserver *o : observers)
        call(o);
}

void Table::addObserver(TableObserver *observer)
{
    m_observers.push_back(observer);
}

void Table::removeObserver(TableObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void Table::disableControls()
{
    ++m_disabled;
}

void Table::enableControls()
{
    if (m_disabled == 0)
        return;
    // Only the call that brings the counter back to zero resumes the displays; an unmatched call
    // at zero is ignored.
    if (--m_disabled == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notify([](TableObserver *o) { o->tableReset(); });
    }
}

void Table::setState(TableState state)
{
    // Setting the same state again sends no stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    notify([state](TableObserver *o) { o->stateChanged(state); });
}

// Notifies even when the position is unchanged; cancel relies on this to make displays re-read a
// row.
void Table::setCurrent(int position)
{
    m_current = position;
    notify([position](TableObserver *o) { o->currentChanged(position); });
}

// Opening an already open table keeps its rows. Otherwise one empty column per field is made,
// RowIds restart at 0, and the generation is raised so that bookmarks from before no longer match.
void Table::open()
{
    if (isOpen())
        return;
    m_columns.assign(m_fields.size(), Column{});
    m_slotCount = 0;
    m_order.clear();
    m_index.clear();
    m_indexBuilt = false;
    m_arena.clear();
    m_current = -1;
    m_eof = true;
    m_pending.clear();
    m_editing = kNoRow;
    m_pendingSet = false;
    ++m_generation;
    m_state = TableState::Browse;
    notify([](TableObserver *o) { o->tableReset(); });
}

void Table::close()
{
    if (!isOpen())
        return;
    m_columns.clear();
    // release rather than clear, so a closed table gives back the blocks' memory as well.
    m_order.release();
    m_index.release();
    m_indexBuilt = false;
    m_arena.clear();
    m_slotCount = 0;
    m_current = -1;
    m_eof = true;
    m_pending.clear();
    m_editing = kNoRow;
    m_pendingSet = false;
    ++m_generation;
    m_state = TableState::Closed;
    notify([](TableObserver *o) { o->tableReset(); });
}

void Table::beginPending(TableState state)
{
    // Every field starts out null; m_pendingSet stays false until a setter runs, which is what
    // refresh uses to choose between posting and cancelling.
    m_pending.assign(m_fields.size(), PendingValue{});
    m_pendingSet = false;
    if (state == TableState::Edit) {
        // Edit copies the current stored row into the pending values, so that fieldText shows the
        // stored values until they are overwritten. m_current must be a valid position here, which
        // edit ensures.
        m_editing = rowAt(m_current);
        for (int f = 0; f < fieldCount(); ++f) {
            PendingValue &v = m_pending[static_cast<size_t>(f)];
            v.null = isNull(m_editing, f);
            if (m_fields[static_cast<size_t>(f)].type == FieldType::Text)
                v.text = text(m_editing, f).toByteArray();
            else if (m_fields[static_cast<size_t>(f)].type == FieldType::DateTime)
                v.number = dateTime(m_editing, f).raw();
            else
                v.number = integer(m_editing, f);
        }
    } else {
        m_editing = kNoRow;
        for (int f = 0; f < fieldCount(); ++f) {
            if (m_fields[static_cast<size_t>(f)].type == FieldType::AutoIncrement) {
                m_pending[static_cast<size_t>(f)].null = false;
                // Shows the number the row will get: with m_slotCount at 5, newSlot will hand out
                // RowId 5, and integer gives 5 + 1 = 6, the value put here.
                m_pending[static_cast<size_t>(f)].number = m_slotCount + 1;
            }
        }
    }
    // The state changes last, so observers told of it already find the pending values in place.
    setState(state);
}

void Table::endPending()
{
    m_pending.clear();
    m_editing = kNoRow;
    m_pendingSet = false;
}

void Table::append(NewRowDefaults defaults)
{
    requireOpen();
    // Any pending insert or edit is posted or cancelled first, so only one row is ever pending.
    refresh();
    beginPending(TableState::Insert);
    m_eof = false;
    // The hook runs in Insert state, so its setFieldText calls pass requireEditing and mark the
    // row as modified.
    if (m_afterInsert && defaults == NewRowDefaults::Take)
        m_afterInsert(*this);
}

void Table::edit()
{
    requireOpen();
    if (m_state != TableState::Browse)
        return;
    // With no stored row there is nothing to edit, so a new row is begun instead.
    if (m_order.empty()) {
        append();
        return;
    }
    if (m_current < 0)
        setCurrent(0);
    beginPending(TableState::Edit);
}

int Table::placementFor(qint64 date) const
{
    // Without a sort field a new row always goes to the end.
    if (m_sortField < 0)
        return recordCount();
    const std::vector<qint64> &dates = m_columns[static_cast<size_t>(m_sortField)].dates;
    // lower is the first position whose date is not below the given date, upper the first position
    // whose date is above it. With stored dates [1, 2, 2, 5] and a date of 2, lower = 1 and upper
    // = 3, so the row goes to position 1; with [1, 2, 2] upper equals the size and the row goes to
    // 3; with [2, 2] lower is 0 and the row goes to 0.
    const size_t lower = m_order.partitionPoint(
        [&dates, date](RowId row) { return dates[static_cast<size_t>(row)] < date; });
    const size_t upper = m_order.partitionPoint(
        [&dates, date](RowId row) { return dates[static_cast<size_t>(row)] <= date; });
    // Before its ties, except at the end of the table, where it goes behind them; first when
    // every stored row ties with it.
    if (upper == m_order.size() && lower != 0)
        return recordCount();
    return static_cast<int>(lower);
}

void Table::reserveRows(size_t rows)
{
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].type == FieldType::DateTime)
            m_columns[f].dates.reserve(rows);
        else if (m_fields[f].type == FieldType::Text)
            m_columns[f].texts.reserve(rows);
    }
}

// RowIds are handed out in sequence and are not reused by erase, so every column vector keeps one
// entry per RowId ever made since open.
RowId Table::newSlot()
{
    const RowId row = m_slotCount++;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        switch (m_fields[f].type) {
        // An auto-increment field keeps no storage: its value is derived from the RowId by
        // integer.
        case FieldType::AutoIncrement:
            break;
        case FieldType::DateTime:
            m_columns[f].dates.push_back(WallDateTime::kNull);
            break;
        case FieldType::Text:
            m_columns[f].texts.push_back(TextRef{});
            break;
        }
    }
    return row;
}

void Table::writePendingInto(RowId row)
{
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const PendingValue &v = m_pending[f];
        switch (m_fields[f].type) {
        // Nothing is written for an auto-increment field, whose value follows from the RowId.
        case FieldType::AutoIncrement:
            break;
        case FieldType::DateTime:
            m_columns[f].dates[static_cast<size_t>(row)] = v.null ? WallDateTime::kNull : v.number;
            break;
        case FieldType::Text: {
            TextRef &stored = m_columns[f].texts[static_cast<size_t>(row)];
            // An unchanged text keeps its bytes, so editing a memo costs no new copy of it.
            if (v.null)
                stored = TextRef{};
            else if (stored.isNull() ||
                     stored.view() !=
                         std::string_view(v.text.constData(), static_cast<size_t>(v.text.size())))
                stored = m_arena.store(v.text.constData(), v.text.size());
            break;
        }
        }
    }
}

void Table::post()
{
    requireOpen();
    if (m_state == TableState::Browse)
        return;
    // The sort key of the pending row, or WallDateTime::kNull when there is no sort field or the
    // date is null.
    const qint64 date = m_sortField >= 0 && !m_pending[static_cast<size_t>(m_sortField)].null
                            ? m_pending[static_cast<size_t>(m_sortField)].number
                            : WallDateTime::kNull;
    if (m_state == TableState::Insert) {
        // The place is found before the slot is made, among stored rows only, and the hook is told
        // it before anything changes.
        const int position = placementFor(date);
        tellChange(RowChange::Kind::Insert, position);
        const RowId row = newSlot();
        writePendingInto(row);
        m_order.insert(static_cast<size_t>(position), row);
        // The index compares stored text, so the row can join the index only after its values are
        // written.
        indexInsert(row);
        endPending();
        setState(TableState::Browse);
        // Observers hear of the state first, then the new row, then the current position moving
        // onto it.
        notify([position](TableObserver *o) { o->rowInserted(position); });
        setCurrent(position);
        return;
    }
    const RowId row = m_editing;
    const int oldPosition = m_current;
    tellChange(RowChange::Kind::Change, oldPosition);
    // Both tests compare the stored values with the pending ones, so they must run before
    // writePendingInto overwrites the row.
    const bool moved = m_sortField >= 0 && dateTime(row, m_sortField).raw() != date;
    const bool rekeyed = m_indexField >= 0 && (m_pending[static_cast<size_t>(m_indexField)].null !=
                                                   isNull(row, m_indexField) ||
                                               m_pending[static_cast<size_t>(m_indexField)].text !=
                                                   text(row, m_indexField).toByteArray());
    // Removal looks the row up by its old key, so it must happen while the old text is still
    // stored; insertion needs the new text.
    if (rekeyed)
        indexRemove(row);
    writePendingInto(row);
    if (rekeyed)
        indexInsert(row);
    int newPosition = oldPosition;
    if (moved) {
        // The row leaves the order before its new place is found, so that it does not count among
        // its own ties.
        m_order.erase(static_cast<size_t>(oldPosition));
        newPosition = placementFor(date);
        m_order.insert(static_cast<size_t>(newPosition), row);
    }
    endPending();
    setState(TableState::Browse);
    notify([=](TableObserver *o) { o->rowChanged(oldPosition, newPosition); });
    setCurrent(newPosition);
}

void Table::cancel()
{
    requireOpen();
    if (m_state == TableState::Browse)
        return;
    const bool wasInsert = m_state == TableState::Insert;
    endPending();
    setState(TableState::Browse);
    // A cancelled insert leaves the cursor on the last stored row, or -1 when there is none. A
    // cancelled edit re-sends the same position so that displays drop the pending values.
    if (wasInsert)
        setCurrent(recordCount() - 1);
    else
        setCurrent(m_current);
}

void Table::deleteCurrent()
{
    requireOpen();
    // During an insert, deleting only discards the new row. During an edit, the pending change is
    // dropped and the stored row is then deleted.
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    if (m_state == TableState::Edit) {
        endPending();
        setState(TableState::Browse);
    }
    if (m_order.empty())
        throw Error(prefixed(QStringLiteral("Cannot perform this operation on an empty dataset")));
    // Set without notifying; the setCurrent below tells observers of the final position.
    if (m_current < 0)
        m_current = 0;
    const int position = m_current;
    tellChange(RowChange::Kind::Delete, position);
    const RowId row = rowAt(position);
    indexRemove(row);
    m_order.erase(static_cast<size_t>(position));
    notify([=](TableObserver *o) { o->rowRemoved(position, row); });
    // The cursor stays at the same position, which now holds the next row, or moves back one when
    // the last row went: deleting position 2 of 3 rows leaves position 1 current.
    setCurrent(position < recordCount() ? position : recordCount() - 1);
    if (m_order.empty())
        m_eof = true;
}

void Table::refresh()
{
    requireOpen();
    if (m_state == TableState::Browse)
        return;
    // Values set since the pending row began are posted; otherwise the row is discarded.
    if (m_pendingSet)
        post();
    else
        cancel();
}

int Table::positionOf(RowId row) const
{
    // An id in range may still belong to a deleted row; the scan below then finds nothing and -1
    // results.
    if (row < 0 || row >= m_slotCount)
        return -1;
    size_t lower = 0, upper = m_order.size();
    // With a sort field only the run of rows that share this row's date is scanned; without one
    // every position is.
    if (m_sortField >= 0) {
        const std::vector<qint64> &dates = m_columns[static_cast<size_t>(m_sortField)].dates;
        const qint64 date = dates[static_cast<size_t>(row)];
        lower = m_order.partitionPoint(
            [&dates, date](RowId r) { return dates[static_cast<size_t>(r)] < date; });
        upper = m_order.partitionPoint(
            [&dates, date](RowId r) { return dates[static_cast<size_t>(r)] <= date; });
    }
    auto it = m_order.iteratorAt(lower);
    for (size_t p = lower; p < upper; ++p, ++it) {
        if (*it == row)
            return static_cast<int>(p);
    }
    return -1;
}

bool Table::isNull(RowId row, int field) const
{
    const FieldDef &def = m_fields[static_cast<size_t>(field)];
    const Column &c = m_columns[static_cast<size_t>(field)];
    switch (def.type) {
    case FieldType::AutoIncrement:
        return false;
    case FieldType::DateTime:
        return c.dates[static_cast<size_t>(row)] == WallDateTime::kNull;
    case FieldType::Text:
        return c.texts[static_cast<size_t>(row)].isNull();
    }
    // Reached only for a type outside the enumeration.
    return true;
}

QByteArray Table::displayText(RowId row, int field) const
{
    switch (m_fields[static_cast<size_t>(field)].type) {
    case FieldType::AutoIncrement:
        return QByteArray::number(integer(row, field));
    case FieldType::DateTime:
        return m_formatter->format(dateTime(row, field));
    case FieldType::Text:
        return text(row, field).toByteArray();
    }
    return {};
}

RowId Table::currentRow() const
{
    // While inserting, the current record is the pending row, which has no RowId.
    if (m_state == TableState::Insert || m_current < 0)
        return kNoRow;
    return rowAt(m_current);
}

QByteArray Table::fieldText(int field) const
{
    // While inserting or editing, fields read from the pending values, and a null value reads as
    // an empty text.
    if (m_state == TableState::Insert || m_state == TableState::Edit) {
        const PendingValue &v = m_pending[static_cast<size_t>(field)];
        if (v.null)
            return {};
        switch (m_fields[static_cast<size_t>(field)].type) {
        case FieldType::AutoIncrement:
            return QByteArray::number(v.number);
        case FieldType::DateTime:
            return m_formatter->format(WallDateTime::fromRaw(v.number));
        case FieldType::Text:
            return v.text;
        }
    }
    const RowId row = currentRow();
    return row == kNoRow ? QByteArray() : displayText(row, field);
}

WallDateTime Table::fieldDateTime(int field) const
{
    if (m_state == TableState::Insert || m_state == TableState::Edit) {
        const PendingValue &v = m_pending[static_cast<size_t>(field)];
        return v.null ? WallDateTime() : WallDateTime::fromRaw(v.number);
    }
    const RowId row = currentRow();
    return row == kNoRow ? WallDateTime() : dateTime(row, field);
}

bool Table::fieldIsNull(int field) const
{
    if (m_state == TableState::Insert || m_state == TableState::Edit)
        return m_pending[static_cast<size_t>(field)].null;
    const RowId row = currentRow();
    return row == kNoRow || isNull(row, field);
}

QByteArray Table::cutText(const QByteArray &value, int field) const
{
    // Cuts at the first NUL byte and then to the field's size, counted in bytes, where a size of 0
    // sets no limit: "abc\0de" with size 2 gives "ab". An unchanged value is returned as it is.
    qsizetype size = value.size();
    const qsizetype zero = value.indexOf('\0');
    if (zero >= 0)
        size = zero;
    const int limit = m_fields[static_cast<size_t>(field)].size;
    if (limit > 0 && size > limit)
        size = limit;
    return size == value.size() ? value : value.left(size);
}

void Table::setFieldText(int field, const QByteArray &value)
{
    requireEditing();
    PendingValue &v = m_pending[static_cast<size_t>(field)];
    switch (m_fields[static_cast<size_t>(field)].type) {
    // Auto-increment fields ignore writes and leave the row unmarked as modified.
    case FieldType::AutoIncrement:
        return;
    case FieldType::DateTime:
        // An empty text makes the date null. Otherwise the value is read with the regional
        // settings and the clock's current year; a failed read throws before the pending value or
        // the modified flag changes.
        if (value.isEmpty()) {
            v.null = true;
        } else {
            const int year = m_clock ? m_clock->now().parts().year : 2000;
            v.number = DateTimeReader(m_settings, year).readOrThrow(value).raw();
            v.null = false;
        }
        break;
    case FieldType::Text:
        v.text = cutText(value, field);
        // Unlike a date, an empty text is stored as an empty value rather than null.
        v.null = false;
        break;
    }
    m_pendingSet = true;
}

void Table::setFieldDateTime(int field, WallDateTime value)
{
    requireEditing();
    PendingValue &v = m_pending[static_cast<size_t>(field)];
    // No type check is made: the date's raw number and null flag go to the field as given.
    v.null = value.isNull();
    v.number = value.raw();
    m_pendingSet = true;
}

void Table::clearField(int field)
{
    requireEditing();
    PendingValue &v = m_pending[static_cast<size_t>(field)];
    v.null = true;
    v.text.clear();
    m_pendingSet = true;
}

void Table::first()
{
    requireOpen();
    refresh();
    // eof is set only for an empty table; a first row clears it.
    m_eof = m_order.empty();
    setCurrent(m_order.empty() ? -1 : 0);
}

void Table::next()
{
    requireOpen();
    refresh();
    // On the last row the cursor stays put and only eof is set.
    if (m_current + 1 < recordCount())
        setCurrent(m_current + 1);
    else
        m_eof = true;
}

void Table::setCurrentPosition(int position)
{
    requireOpen();
    refresh();
    // A position out of range is ignored without an error.
    if (position < 0 || position >= recordCount() || position == m_current)
        return;
    m_eof = false;
    setCurrent(position);
}

bool Table::indexLess(RowId a, RowId b) const
{
    const int c = compareBytes(text(a, m_indexField).view(), text(b, m_indexField).view());
    // Ties on the text are broken by RowId, so no two rows compare equal and each row has exactly
    // one place in the index, which indexRemove relies on to find it.
    return c < 0 || (c == 0 && a < b);
}

void Table::indexInsert(RowId row)
{
    // Until findKey first builds the index, inserts and removals leave it alone; the build then
    // takes every stored row.
    if (m_indexField < 0 || !m_indexBuilt)
        return;
    m_index.insert(m_index.partitionPoint([this, row](RowId a) { return indexLess(a, row); }),
                   row);
}

void Table::indexRemove(RowId row)
{
    if (m_indexField < 0 || !m_indexBuilt)
        return;
    const size_t at = m_index.partitionPoint([this, row](RowId a) { return indexLess(a, row); });
    // The row is removed only when it sits at the exact place its key and id give.
    if (at < m_index.size() && m_index[at] == row)
        m_index.erase(at);
}

void Table::invalidateIndex()
{
    m_index.clear();
    m_indexBuilt = false;
}

void Table::buildIndex()
{
    // Sorting on an eight-byte prefix first keeps the full comparisons for the few equal prefixes.
    struct Key
    {
        quint64 prefix;
        RowId row;
    };
    std::vector<Key> keys;
    keys.reserve(m_order.size());
    for (RowId row : m_order) {
        const std::string_view v = text(row, m_indexField).view();
        quint64 prefix = 0;
        // The first eight bytes are packed most significant first and padded with zeros, so "ab"
        // gives 0x6162000000000000. Unsigned byte order matches memcmp, so prefix order agrees
        // with compareBytes, and equal prefixes fall back to the full comparison.
        for (size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < v.size() ? static_cast<unsigned char>(v[i]) : 0u);
        keys.push_back({prefix, row});
    }
    std::sort(keys.begin(), keys.end(), [this](const Key &a, const Key &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return indexLess(a.row, b.row);
    });
    std::vector<RowId> index;
    index.reserve(keys.size());
    for (const Key &k : keys)
        index.push_back(k.row);
    m_index.assign(index);
    m_indexBuilt = true;
}

bool Table::findKey(const QByteArray &value)
{
    requireOpen();
    refresh();
    if (m_indexField < 0)
        return false;
    if (!m_indexBuilt)
        buildIndex();
    const std::string_view key(value.constData(), static_cast<size_t>(value.size()));
    // A binary search for the first entry not below the key. A key is found only when that entry's
    // text equals it; otherwise the cursor does not move and false is returned.
    const size_t at = m_index.partitionPoint([this, key](RowId row) {
        return compareBytes(text(row, m_indexField).view(), key) < 0;
    });
    if (at == m_index.size() || text(m_index[at], m_indexField).view() != key)
        return false;
    const RowId found = m_index[at];
    // The index gives the RowId; its display position in the date order is found separately.
    const int position = positionOf(found);
    m_eof = false;
    if (position != m_current)
        setCurrent(position);
    return true;
}

std::optional<Bookmark> Table::bookmark() const
{
    const RowId row = currentRow();
    if (row == kNoRow)
        return std::nullopt;
    // The generation ties the bookmark to this opening, because RowIds restart at 0 on every open.
    return Bookmark{row, m_generation};
}

void Table::gotoBookmark(const std::optional<Bookmark> &bookmark)
{
    // An empty bookmark does nothing, even on a closed table.
    if (!bookmark)
        return;
    requireOpen();
    refresh();
    // A stale generation or a deleted row both end in the same error.
    const int position = bookmark->generation == m_generation ? positionOf(bookmark->row) : -1;
    if (position < 0)
        throw Error(QStringLiteral("Bookmark not found"));
    m_eof = false;
    if (position != m_current)
        setCurrent(position);
}

void Table::sortRows()
{
    if (m_sortField < 0)
        return;
    const std::vector<qint64> &dates = m_columns[static_cast<size_t>(m_sortField)].dates;
    // A file this table wrote is in order already: then there is nothing to sort, and no keys
    // take memory beside the file's bytes.
    if (std::is_sorted(m_order.begin(), m_order.end(), [&dates](RowId a, RowId b) {
            return dates[static_cast<size_t>(a)] < dates[static_cast<size_t>(b)];
        }))
        return;
    // Rows are in creation order here, so the row number breaks ties in the order of appending.
    std::vector<std::pair<qint64, RowId>> keys;
    keys.reserve(m_order.size());
    for (RowId row : m_order)
        keys.emplace_back(dates[static_cast<size_t>(row)], row);
    // Pairs sort by date and then by RowId.
    std::sort(keys.begin(), keys.end());
    std::vector<RowId> sorted;
    sorted.reserve(keys.size());
    for (const auto &key : keys)
        sorted.push_back(key.second);
    // The keys' memory is freed before assign builds the blocks, so the two copies are not held at
    // once.
    keys = {};
    m_order.assign(sorted);
}

} // namespace pensilio::memdata
