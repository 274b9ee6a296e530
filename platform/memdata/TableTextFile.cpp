// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a table as TAB-separated text in the Windows-1252 code page.

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp1252.h"
#include "platform/core/RegularFile.h"
#include "platform/memdata/Table.h"
#include "platform/memdata/TextFileContent.h"

#include <algorithm>
#include <cstring>

namespace pensilio::memdata {

namespace {

// A line ends at CR LF, at a CR alone or at an LF alone.
const char *lineEnd(const char *p, const char *end)
{
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

const char *nextLine(const char *p, const char *end)
{
    if (p < end && *p == '\r')
        ++p;
    else if (p < end && *p == '\n')
        return p + 1;
    if (p < end && *p == '\n')
        ++p;
    return p;
}

struct Piece
{
    const char *data;
    qsizetype size;
};

// While the rest is not empty, take the text up to the next TAB; so a trailing TAB gives no
// empty last piece and an empty line gives no piece at all.
template <typename F> void splitPieces(const char *p, const char *end, F &&take)
{
    int k = 0;
    while (p < end) {
        const void *tab = std::memchr(p, '\t', static_cast<size_t>(end - p));
        const char *stop = tab ? static_cast<const char *>(tab) : end;
        take(k++, Piece{p, stop - p});
        p = tab ? stop + 1 : end;
    }
}

void appendEscaped(QByteArray &out, std::string_view text)
{
    const size_t start = static_cast<size_t>(out.size());
    out.append(text.data(), static_cast<qsizetype>(text.size()));
    char *p = out.data() + start;
    char *const end = out.data() + out.size();
    for (; p < end; ++p) {
        switch (*p) {
        case '\t':
            *p = Table::kTabStandIn;
            break;
        case '\n':
            *p = Table::kLineFeedStandIn;
            break;
        case '\r':
            *p = Table::kCarriageReturnStandIn;
            break;
        default:
            break;
        }
    }
}

void unescapeInPlace(char *p, qsizetype size)
{
    for (char *const end = p + size; p < end; ++p) {
        switch (*p) {
        case Table::kTabStandIn:
            *p = '\t';
            break;
        case Table::kLineFeedStandIn:
            *p = '\n';
            break;
        case Table::kCarriageReturnStandIn:
            *p = '\r';
            break;
        default:
            break;
        }
    }
}

} // namespace

void Table::buildContent(QByteArray &out) const
{
    std::vector<int> stored;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_fields[static_cast<size_t>(f)].computed())
            stored.push_back(f);
    }
    // One pass, in storage order, to size the buffer, so that a million rows are written without
    // reallocating; deleted rows make it a little larger than needed.
    qsizetype estimate = 64;
    for (int f : stored) {
        estimate += m_fields[static_cast<size_t>(f)].name.size() + 1;
        for (const TextRef &t : m_columns[static_cast<size_t>(f)].texts)
            estimate += std::max<qint32>(t.size, 0);
    }
    estimate += static_cast<qsizetype>(m_order.size()) * (stored.size() * 2 + 40);
    out.reserve(estimate);

    for (size_t i = 0; i < stored.size(); ++i) {
        if (i)
            out.append('\t');
        out.append(cp1252::fromUnicode(m_fields[static_cast<size_t>(stored[i])].name));
    }
    out.append("\r\n", 2);
    // Rows are visited in date order, which after reading an unordered file is far from the
    // order of their storage: fetching a few rows ahead hides most of the memory latency.
    constexpr size_t kAhead = 16;
    const size_t rowCount = m_order.size();
    for (size_t n = 0; n < rowCount; ++n) {
        if (n + kAhead < rowCount) {
            const size_t ahead = static_cast<size_t>(m_order[n + kAhead]);
            for (int f : stored) {
                const Column &c = m_columns[static_cast<size_t>(f)];
                if (m_fields[static_cast<size_t>(f)].type == FieldType::Text)
                    __builtin_prefetch(&c.texts[ahead]);
                else
                    __builtin_prefetch(&c.dates[ahead]);
            }
        }
        if (n + kAhead / 2 < rowCount) {
            const RowId soon = m_order[n + kAhead / 2];
            for (int f : stored) {
                if (m_fields[static_cast<size_t>(f)].type == FieldType::Text)
                    __builtin_prefetch(text(soon, f).data);
            }
        }
        const RowId row = m_order[n];
        for (size_t i = 0; i < stored.size(); ++i) {
            if (i)
                out.append('\t');
            const int f = stored[i];
            if (m_fields[static_cast<size_t>(f)].type == FieldType::DateTime)
                m_formatter->appendTo(out, dateTime(row, f));
            else
                appendEscaped(out, text(row, f).view());
        }
        out.append("\r\n", 2);
    }
}

QByteArray Table::textFileContent()
{
    QByteArray out;
    if (!isOpen())
        return out;
    UpdateGuard guard(*this);
    const std::optional<Bookmark> mark = bookmark();
    first();
    buildContent(out);
    if (mark)
        gotoBookmark(mark);
    return out;
}

QByteArray Table::storedRowsContent() const
{
    QByteArray out;
    if (isOpen())
        buildContent(out);
    return out;
}

void Table::saveTextFile(const QString &fileName)
{
    if (!isOpen())
        return;
    writeTextFile(fileName, textFileContent());
}

void Table::writeTextFile(const QString &fileName, const QByteArray &content)
{
    const AtomicWriteResult result = writeFileAtomically(fileName, content);
    if (result.failure == AtomicWriteResult::Failure::Create)
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, result.cause));
    if (result.failure == AtomicWriteResult::Failure::Write)
        throw Error(QStringLiteral("Stream write error"));
}

// One load: the header binds the file's columns to fields, then each further line becomes a row.
// The rows refer to their texts inside the file's buffer, which the table keeps.
class Table::TextLoader
{
public:
    TextLoader(Table &table, const char *data, qsizetype size, TextFileReport &told)
        : m_table(table), m_told(told), m_p(data), m_end(data + size),
          m_reader(table.m_settings, table.m_clock ? table.m_clock->now().parts().year : 2000)
    {
        for (int f = 0; f < table.fieldCount(); ++f) {
            if (!table.m_fields[static_cast<size_t>(f)].computed())
                m_stored.push_back(f);
        }
        const size_t fields = table.m_fields.size();
        m_dates.resize(fields);
        m_texts.resize(fields);
        m_given.resize(fields);
        m_repeated.resize(fields);
    }

    void run()
    {
        bindHeader();
        try {
            while (m_p < m_end)
                readLine();
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }

private:
    const FieldDef &field(int f) const { return m_table.m_fields[static_cast<size_t>(f)]; }

    void bindHeader()
    {
        const char *const stop = lineEnd(m_p, m_end);
        splitPieces(m_p, stop, [&](int, Piece piece) {
            m_columnNames << cp1252::toUnicode(piece.data, piece.size);
            const int f = m_table.findField(m_columnNames.back());
            m_binding.push_back(f >= 0 && !field(f).computed() ? f : -1);
        });
        if (firstLineIsRow(stop)) {
            m_binding = m_stored;
            m_columnNames.clear();
            for (int f : m_stored)
                m_columnNames << field(f).name;
            m_told.headerMissing = true;
            m_told.standardColumns = m_columnNames;
            m_line = 0;
        } else {
            m_p = nextLine(stop, m_end);
            m_line = 1;
        }
        m_dropped.assign(m_binding.size(), 0);
    }

    // A first line that names no field but reads as a row is a row of a file that lost its
    // header: read in the field order the table writes, it keeps its values.
    bool firstLineIsRow(const char *stop) const
    {
        if (std::any_of(m_binding.begin(), m_binding.end(), [](int f) { return f >= 0; }))
            return false;
        const int storedFields = static_cast<int>(m_stored.size());
        int k = 0, valued = 0;
        bool row = true;
        splitPieces(m_p, stop, [&](int, Piece piece) {
            if (k >= storedFields) {
                row = false;
                return;
            }
            const FieldDef &def = field(m_stored[static_cast<size_t>(k++)]);
            WallDateTime ignored;
            if (piece.size > 0 && def.type == FieldType::DateTime &&
                !m_reader.read(piece.data, piece.size, ignored))
                row = false;
            valued += piece.size > 0 ? 1 : 0;
        });
        return row && valued > 0;
    }

    void readLine()
    {
        ++m_line;
        const char *const stop = lineEnd(m_p, m_end);
        std::fill(m_given.begin(), m_given.end(), 0);
        m_givenCount = 0;
        splitPieces(m_p, stop, [&](int k, Piece piece) { takePiece(k, piece); });
        storeRow();
        m_p = nextLine(stop, m_end);
    }

    void takePiece(int k, Piece piece)
    {
        if (k >= static_cast<int>(m_binding.size()))
            throw TextFileLineError(QStringLiteral("List index out of bounds (%1)").arg(k));
        const int f = m_binding[static_cast<size_t>(k)];
        if (piece.size == 0)
            return;
        if (f < 0) {
            m_dropped[static_cast<size_t>(k)] = 1;
            return;
        }
        const size_t fi = static_cast<size_t>(f);
        if (field(f).type == FieldType::DateTime)
            m_dates[fi] = readDate(piece);
        else
            m_texts[fi] = readText(f, piece);
        if (m_given[fi])
            m_repeated[fi] = 1;
        else
            ++m_givenCount;
        m_given[fi] = 1;
    }

    qint64 readDate(Piece piece) const
    {
        WallDateTime value;
        if (!m_reader.read(piece.data, piece.size, value))
            throw TextFileLineError(
                DateTimeReader::invalidMessage(cp1252::toUnicode(piece.data, piece.size)));
        return value.raw();
    }

    TextRef readText(int f, Piece piece)
    {
        char *bytes = const_cast<char *>(piece.data);
        unescapeInPlace(bytes, piece.size);
        const int limit = field(f).size;
        qsizetype kept = piece.size;
        if (limit > 0 && kept > limit) {
            kept = limit;
            if (m_told.cutValues++ == 0) {
                m_told.firstCutLine = m_line;
                m_told.firstCutField = field(f).name;
            }
        }
        return TextRef{bytes, static_cast<qint32>(kept)};
    }

    // A line that fills every field needs no defaults; any other starts from them.
    void storeRow()
    {
        Table &t = m_table;
        const RowId row = t.newSlot();
        if (m_givenCount < static_cast<int>(m_stored.size()) && t.m_afterInsert)
            giveDefaults(row);
        for (size_t f = 0; f < t.m_fields.size(); ++f) {
            if (!m_given[f])
                continue;
            if (t.m_fields[f].type == FieldType::DateTime)
                t.m_columns[f].dates[static_cast<size_t>(row)] = m_dates[f];
            else
                t.m_columns[f].texts[static_cast<size_t>(row)] = m_texts[f];
        }
        t.m_order.push_back(row);
    }

    // The new-row defaults are taken once per load and shared by every row that needs them: the
    // hook reads the clock, and reading it per row cost half of a large load in time-zone checks.
    void giveDefaults(RowId row)
    {
        Table &t = m_table;
        if (!m_haveDefaults) {
            t.beginPending(TableState::Insert);
            t.m_afterInsert(t);
            t.writePendingInto(row);
            t.endPending();
            t.m_state = TableState::Browse;
            m_defaultDates.resize(t.m_fields.size());
            m_defaultTexts.resize(t.m_fields.size());
            for (size_t f = 0; f < t.m_fields.size(); ++f) {
                if (t.m_fields[f].type == FieldType::DateTime)
                    m_defaultDates[f] = t.m_columns[f].dates[static_cast<size_t>(row)];
                else if (t.m_fields[f].type == FieldType::Text)
                    m_defaultTexts[f] = t.m_columns[f].texts[static_cast<size_t>(row)];
            }
            m_haveDefaults = true;
            return;
        }
        for (size_t f = 0; f < t.m_fields.size(); ++f) {
            if (t.m_fields[f].type == FieldType::DateTime)
                t.m_columns[f].dates[static_cast<size_t>(row)] = m_defaultDates[f];
            else if (t.m_fields[f].type == FieldType::Text)
                t.m_columns[f].texts[static_cast<size_t>(row)] = m_defaultTexts[f];
        }
    }

    // The full ordering, the first row current, and what the report says of the columns.
    void finish()
    {
        Table &t = m_table;
        t.sortRows();
        t.invalidateIndex();
        t.m_current = t.m_order.empty() ? -1 : 0;
        t.m_eof = t.m_order.empty();
        for (size_t k = 0; k < m_dropped.size(); ++k) {
            if (m_dropped[k])
                m_told.droppedColumns << m_columnNames[static_cast<qsizetype>(k)];
        }
        for (int f : m_stored) {
            const QString &name = field(f).name;
            if (m_repeated[static_cast<size_t>(f)])
                m_told.repeatedFields << name;
            if (!t.m_order.empty() &&
                std::find(m_binding.begin(), m_binding.end(), f) == m_binding.end())
                m_told.missingFields << name;
        }
    }

    Table &m_table;
    TextFileReport &m_told;
    const char *m_p;
    const char *const m_end;
    const DateTimeReader m_reader;
    std::vector<int> m_stored;  // the fields a file holds, in the table's order
    std::vector<int> m_binding; // per column: its field, or -1 when it is not read
    QStringList m_columnNames;
    int m_line = 0; // of the line being read, the header being line 1

    // The line being read: the values it gives, by field.
    std::vector<qint64> m_dates;
    std::vector<TextRef> m_texts;
    std::vector<char> m_given;
    int m_givenCount = 0;

    bool m_haveDefaults = false;
    std::vector<qint64> m_defaultDates; // by field
    std::vector<TextRef> m_defaultTexts;

    std::vector<char> m_repeated; // by field
    std::vector<char> m_dropped;  // by column
};

void Table::loadTextFile(const QString &fileName, TextFileReport *report)
{
    TextFileReport unasked;
    TextFileReport &told = report ? *report : unasked;
    told = TextFileReport{};
    FileContent file = readRegularFile(fileName);
    if (!file.ok())
        throw TextFileOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.failure));
    QByteArray content = std::move(file.bytes);

    // A zero byte ends the content; UTF-16 and UTF-8 become the code page.
    prepareTextFileContent(content, told);
    if (content.isEmpty())
        return;
    told.lastLineUnended =
        told.zeroByteLine == 0 && content.back() != '\n' && content.back() != '\r';

    UpdateGuard guard(*this);
    close();
    open();
    const qsizetype size = content.size();
    const char *const data = m_arena.adopt(std::move(content));
    TextLoader(*this, data, size, told).run();
}

} // namespace pensilio::memdata
