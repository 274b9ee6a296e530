// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/ReportTableSource.h"

#include "output/ReportDateText.h"

#include <algorithm>

namespace pensilio {

namespace {
// How far ahead a row's field slots are read, in batches so that their waits for memory
// overlap, and how far ahead its texts' bytes are fetched.
constexpr int kSlotsAhead = 16;
constexpr int kBatch = 8;
constexpr int kBytesAhead = 8;
} // namespace

ReportTableSource::ReportTableSource(memdata::Table &table)
    : m_table(table), m_dates(std::make_unique<ReportDateText>(table.regionalSettings()))
{}

ReportTableSource::~ReportTableSource() = default;

void ReportTableSource::first()
{
    // The walk copies the row order and remembers the generation. Once the table's generation
    // changes, stored reports every row as gone, so the walk ends.
    m_rows = m_table.order();
    m_generation = m_table.generation();
    m_position = 0;
    follow();
    // The first call touches positions 0 to 23 (kSlotsAhead + kBatch). After that, next touches
    // the batch of 8 that starts 24 past each multiple of 8 it reaches.
    touchSlots(0, kSlotsAhead + kBatch);
    // The texts of rows 0 to 7 are fetched here; each next then fetches the row 8 ahead of its new
    // position.
    for (int i = 0; i < kBytesAhead; ++i)
        fetchBytes(i);
}

void ReportTableSource::next()
{
    if (eof())
        return;
    // The step comes before passGone, so the memo just printed is left behind. Memos deleted after
    // it are skipped before follow moves the current record.
    ++m_position;
    passGone();
    follow();
    if (m_position % kBatch == 0)
        touchSlots(m_position + kSlotsAhead + kBatch, m_position + kSlotsAhead + 2 * kBatch);
    fetchBytes(m_position + kBytesAhead);
}

bool ReportTableSource::stored(int position) const
{
    return m_table.generation() == m_generation &&
           m_table.positionOf(m_rows[static_cast<size_t>(position)]) >= 0;
}

void ReportTableSource::passGone() const
{
    const int count = static_cast<int>(m_rows.size());
    // passGone is const but advances the mutable m_position, which is how eof can skip deleted
    // memos.
    while (m_position < count && !stored(m_position))
        ++m_position;
}

void ReportTableSource::follow()
{
    // A pending insert or edit is the edit dialog's; moving the current record would post it.
    if (eof() || m_table.state() != memdata::TableState::Browse)
        return;
    // eof has just passed over gone rows, so this row is stored and 'at' is a valid position.
    const int at = m_table.positionOf(m_rows[static_cast<size_t>(m_position)]);
    if (at != m_table.currentPosition())
        m_table.setCurrentPosition(at);
}

void ReportTableSource::touchSlots(int from, int to)
{
    if (m_table.generation() != m_generation)
        return;
    to = qMin(to, recordCount());
    for (int position = from; position < to; ++position) {
        const memdata::RowId row = m_rows[static_cast<size_t>(position)];
        for (const int field : m_fields) {
            // Each slot's value is folded into m_touched so that its read has an effect and is
            // kept.
            if (m_table.field(field).type == memdata::FieldType::Text)
                m_touched ^= static_cast<quintptr>(m_table.text(row, field).size);
            else
                m_touched ^= static_cast<quintptr>(m_table.dateTime(row, field).raw());
        }
    }
}

void ReportTableSource::fetchBytes(int position)
{
    if (position >= recordCount() || m_table.generation() != m_generation)
        return;
    const memdata::RowId row = m_rows[static_cast<size_t>(position)];
    for (const int field : m_fields) {
        if (m_table.field(field).type != memdata::FieldType::Text)
            continue;
        const memdata::TextRef text = m_table.text(row, field);
        // One prefetch per 64 bytes: a text of 130 bytes gets prefetches at 0, 64 and 128.
        for (qint32 at = 0; at < text.size; at += 64)
            __builtin_prefetch(text.data + at);
    }
}

bool ReportTableSource::eof() const
{
    // Asked again after events have passed: a memo deleted meanwhile is not printed.
    passGone();
    return m_position >= static_cast<int>(m_rows.size());
}

int ReportTableSource::recordCount() const
{
    return static_cast<int>(m_rows.size());
}

int ReportTableSource::fieldIndex(const QString &name) const
{
    const int field = m_table.findField(name);
    // Each field is recorded once, so the read-ahead covers only fields a report asked for. A name
    // that is not found gives a negative index and is not recorded.
    if (field >= 0 && std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
    return field;
}

std::optional<QByteArrayView> ReportTableSource::fieldText(int field, QByteArray &buffer) const
{
    using memdata::FieldType;
    if (eof())
        return std::nullopt;
    try {
        // The stored values, also of a memo being edited: the report lists confirmed memos.
        const memdata::RowId row = m_rows[static_cast<size_t>(m_position)];
        // Text is returned as a view into the table's storage. A date-time is formatted into the
        // caller's buffer. Auto-increment falls through to displayText.
        switch (m_table.field(field).type) {
        case FieldType::Text:
            return m_table.text(row, field).view();
        case FieldType::DateTime:
            buffer.truncate(0);
            m_dates->appendTo(buffer, m_table.dateTime(row, field));
            return QByteArrayView(buffer);
        case FieldType::AutoIncrement:
            break;
        }
        buffer = m_table.displayText(row, field);
        return QByteArrayView(buffer);
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace pensilio
