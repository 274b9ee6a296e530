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

void Table::buildContent(QByteArray &out)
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

    // The rows refer to their texts inside the buffer itself, which the table keeps.
    const qsizetype size = content.size();
    char *const data = m_arena.adopt(std::move(content));
    const char *const end = data + size;

    std::vector<int> stored;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_fields[static_cast<size_t>(f)].computed())
            stored.push_back(f);
    }
    const int storedFields = static_cast<int>(stored.size());
    const DateTimeReader reader(m_settings, m_clock ? m_clock->now().parts().year : 2000);

    const char *p = data;
    const char *stop = lineEnd(p, end);
    std::vector<int> binding;
    QStringList columnNames;
    splitPieces(p, stop, [&](int, Piece piece) {
        columnNames << cp1252::toUnicode(piece.data, piece.size);
        const int f = findField(columnNames.back());
        binding.push_back(f >= 0 && !m_fields[static_cast<size_t>(f)].computed() ? f : -1);
    });
    // A first line that names no field but reads as a row is a row of a file that lost its
    // header: read in the field order the table writes, it keeps its values.
    const bool namesAField =
        std::any_of(binding.begin(), binding.end(), [](int f) { return f >= 0; });
    bool firstLineIsRow = false;
    if (!namesAField) {
        int k = 0, valued = 0;
        firstLineIsRow = true;
        splitPieces(p, stop, [&](int, Piece piece) {
            if (k >= storedFields) {
                firstLineIsRow = false;
                return;
            }
            const FieldDef &field = m_fields[static_cast<size_t>(stored[static_cast<size_t>(k++)])];
            WallDateTime ignored;
            if (piece.size > 0 && field.type == FieldType::DateTime &&
                !reader.read(piece.data, piece.size, ignored))
                firstLineIsRow = false;
            valued += piece.size > 0 ? 1 : 0;
        });
        firstLineIsRow = firstLineIsRow && valued > 0;
    }
    if (firstLineIsRow) {
        binding = stored;
        columnNames.clear();
        for (int f : stored)
            columnNames << m_fields[static_cast<size_t>(f)].name;
        told.headerMissing = true;
        told.standardColumns = columnNames;
    } else {
        p = nextLine(stop, end);
    }

    const int headerCount = static_cast<int>(binding.size());
    std::vector<qint64> dates(m_fields.size());
    std::vector<TextRef> texts(m_fields.size());
    std::vector<char> given(m_fields.size());
    std::vector<char> repeated(m_fields.size());
    std::vector<char> dropped(binding.size());
    int line = firstLineIsRow ? 0 : 1;

    auto finish = [&] {
        sortRows();
        invalidateIndex();
        m_current = m_order.empty() ? -1 : 0;
        m_eof = m_order.empty();
        for (size_t k = 0; k < dropped.size(); ++k) {
            if (dropped[k])
                told.droppedColumns << columnNames[static_cast<qsizetype>(k)];
        }
        for (int f : stored) {
            const QString &name = m_fields[static_cast<size_t>(f)].name;
            if (repeated[static_cast<size_t>(f)])
                told.repeatedFields << name;
            if (!m_order.empty() && std::find(binding.begin(), binding.end(), f) == binding.end())
                told.missingFields << name;
        }
    };
    try {
        while (p < end) {
            ++line;
            stop = lineEnd(p, end);
            std::fill(given.begin(), given.end(), 0);
            int givenCount = 0;
            splitPieces(p, stop, [&](int k, Piece piece) {
                if (k >= headerCount)
                    throw TextFileLineError(QStringLiteral("List index out of bounds (%1)").arg(k));
                const int f = binding[static_cast<size_t>(k)];
                if (piece.size == 0)
                    return;
                if (f < 0) {
                    dropped[static_cast<size_t>(k)] = 1;
                    return;
                }
                const size_t fi = static_cast<size_t>(f);
                if (m_fields[fi].type == FieldType::DateTime) {
                    WallDateTime value;
                    if (!reader.read(piece.data, piece.size, value))
                        throw TextFileLineError(DateTimeReader::invalidMessage(
                            cp1252::toUnicode(piece.data, piece.size)));
                    dates[fi] = value.raw();
                } else {
                    char *bytes = const_cast<char *>(piece.data);
                    unescapeInPlace(bytes, piece.size);
                    const int limit = m_fields[fi].size;
                    qsizetype kept = piece.size;
                    if (limit > 0 && kept > limit) {
                        kept = limit;
                        if (told.cutValues++ == 0) {
                            told.firstCutLine = line;
                            told.firstCutField = m_fields[fi].name;
                        }
                    }
                    texts[fi] = TextRef{bytes, static_cast<qint32>(kept)};
                }
                if (given[fi])
                    repeated[fi] = 1;
                else
                    ++givenCount;
                given[fi] = 1;
            });

            // A line that fills every field needs no defaults; any other starts from them.
            RowId row;
            if (givenCount < storedFields && m_afterInsert) {
                beginPending(TableState::Insert);
                m_afterInsert(*this);
                row = newSlot();
                writePendingInto(row);
                endPending();
                m_state = TableState::Browse;
            } else {
                row = newSlot();
            }
            for (size_t f = 0; f < m_fields.size(); ++f) {
                if (!given[f])
                    continue;
                if (m_fields[f].type == FieldType::DateTime)
                    m_columns[f].dates[static_cast<size_t>(row)] = dates[f];
                else
                    m_columns[f].texts[static_cast<size_t>(row)] = texts[f];
            }
            m_order.push_back(row);
            p = nextLine(stop, end);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace pensilio::memdata
