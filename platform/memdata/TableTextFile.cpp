// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a table as TAB-separated text in the Windows-1252 code page.

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp1252.h"
#include "platform/core/RegularFile.h"
#include "platform/memdata/DateFormSurvey.h"
#include "platform/memdata/Table.h"
#include "platform/memdata/TextFileContent.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace pensilio::memdata {

namespace {

// What a streamed save gathers before it writes.
constexpr qsizetype kSpillSize = 1024 * 1024;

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
// empty last piece and an empty line gives no piece at all. A taker that returns false ends
// the splitting.
template <typename F> void splitPieces(const char *p, const char *end, F &&take)
{
    int k = 0;
    while (p < end) {
        const void *tab = std::memchr(p, '\t', static_cast<size_t>(end - p));
        const char *stop = tab ? static_cast<const char *>(tab) : end;
        if (!take(k++, Piece{p, stop - p}))
            return;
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

void Table::buildContent(QByteArray &out, const std::function<bool(QByteArray &)> &spill) const
{
    std::vector<int> stored;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_fields[static_cast<size_t>(f)].computed())
            stored.push_back(f);
    }
    if (spill) {
        out.reserve(kSpillSize + 64 * 1024);
    } else {
        // One pass, in storage order, to size the buffer, so that a million rows are written
        // without reallocating; deleted rows make it a little larger than needed.
        qsizetype estimate = 64;
        for (int f : stored) {
            estimate += m_fields[static_cast<size_t>(f)].name.size() + 1;
            for (const TextRef &t : m_columns[static_cast<size_t>(f)].texts)
                estimate += std::max<qint32>(t.size, 0);
        }
        estimate += static_cast<qsizetype>(m_order.size()) * (stored.size() * 2 + 40);
        out.reserve(estimate);
    }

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
    RowOrder::const_iterator at = m_order.begin();
    RowOrder::const_iterator soon = m_order.iteratorAt(kAhead / 2);
    RowOrder::const_iterator ahead = m_order.iteratorAt(kAhead);
    for (size_t n = 0; n < rowCount; ++n, ++at) {
        if (n + kAhead < rowCount) {
            const size_t far = static_cast<size_t>(*ahead++);
            for (int f : stored) {
                const Column &c = m_columns[static_cast<size_t>(f)];
                if (m_fields[static_cast<size_t>(f)].type == FieldType::Text)
                    __builtin_prefetch(&c.texts[far]);
                else
                    __builtin_prefetch(&c.dates[far]);
            }
        }
        if (n + kAhead / 2 < rowCount) {
            const RowId next = *soon++;
            for (int f : stored) {
                if (m_fields[static_cast<size_t>(f)].type == FieldType::Text)
                    __builtin_prefetch(text(next, f).data);
            }
        }
        const RowId row = *at;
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
        if (spill && out.size() >= kSpillSize && !spill(out))
            return;
    }
    if (spill && !out.isEmpty())
        spill(out);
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
    UpdateGuard guard(*this);
    const std::optional<Bookmark> mark = bookmark();
    first();
    try {
        streamContent(fileName);
    } catch (...) {
        if (mark)
            gotoBookmark(mark);
        throw;
    }
    if (mark)
        gotoBookmark(mark);
}

void Table::saveStoredRows(const QString &fileName) const
{
    if (isOpen())
        streamContent(fileName);
}

// The content goes to the file a megabyte at a time, so that it never lies in memory whole beside
// the table; the file is replaced only once all of it is on the disk.
void Table::streamContent(const QString &fileName) const
{
    AtomicFileWriter writer(fileName);
    if (writer.result().ok()) {
        QByteArray buffer;
        buildContent(buffer, [&writer](QByteArray &pending) {
            const bool written = writer.write(pending.constData(), pending.size());
            pending.resize(0);
            return written;
        });
        if (writer.result().ok())
            writer.commit();
    }
    throwWriteFailure(fileName, writer.result());
}

void Table::writeTextFile(const QString &fileName, const QByteArray &content)
{
    throwWriteFailure(fileName, writeFileAtomically(fileName, content));
}

void Table::throwWriteFailure(const QString &fileName, const AtomicWriteResult &result)
{
    if (result.failure == AtomicWriteResult::Failure::Create)
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, result.cause));
    if (result.failure == AtomicWriteResult::Failure::Write)
        throw Error(QStringLiteral("Stream write error"));
}

// One load: the header binds the file's columns to fields, then each further line becomes a row.
// The rows refer to their texts inside the file's buffer, which the table keeps. A line that
// cannot be read gives no row and the load reads on; the report lists it.
class Table::TextLoader
{
public:
    TextLoader(Table &table, const char *data, qsizetype size, TextFileReport &told)
        : m_table(table), m_told(told), m_p(data), m_end(data + size),
          m_currentYear(table.m_clock ? table.m_clock->now().parts().year : 2000),
          m_regional(table.m_settings, m_currentYear)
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
        m_dataStart = m_p;
        m_dataLine = m_line;
        // Columns sized once for every line: growing them by doubling would hold the old and the
        // new copy at once, beside the whole file.
        size_t lines = 1;
        for (const char *p = m_p; (p = static_cast<const char *>(
                                       std::memchr(p, '\n', static_cast<size_t>(m_end - p))));
             ++p)
            ++lines;
        m_table.reserveRows(lines);
        try {
            while (m_p < m_end) {
                if (!readLine())
                    restart();
            }
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }

private:
    enum class Evidence
    {
        Unread,          // the regional settings do not read a date
        WrittenOtherwise // they read it, but would not have written it so
    };

    const FieldDef &field(int f) const { return m_table.m_fields[static_cast<size_t>(f)]; }

    void bindHeader()
    {
        const char *const stop = lineEnd(m_p, m_end);
        splitPieces(m_p, stop, [&](int, Piece piece) {
            m_columnNames << cp1252::toUnicode(piece.data, piece.size);
            const int f = m_table.findField(m_columnNames.back());
            m_binding.push_back(f >= 0 && !field(f).computed() ? f : -1);
            return true;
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
                return false;
            }
            const FieldDef &def = field(m_stored[static_cast<size_t>(k++)]);
            if (piece.size > 0 && def.type == FieldType::DateTime && !readsAsDate(piece))
                row = false;
            valued += piece.size > 0 ? 1 : 0;
            return row;
        });
        return row && valued > 0;
    }

    // As a date, under the regional settings or as other settings may have written it.
    bool readsAsDate(Piece piece) const
    {
        WallDateTime ignored;
        if (m_regional.read(piece.data, piece.size, ignored))
            return true;
        DateFormSurvey survey(m_table.m_settings, m_currentYear);
        survey.add(piece.data, piece.size);
        return survey.outcome().found;
    }

    // False when the dates turned out to be written in another form: the file is then read
    // again from its first row.
    bool readLine()
    {
        ++m_line;
        const char *const stop = lineEnd(m_p, m_end);
        std::fill(m_given.begin(), m_given.end(), 0);
        m_givenCount = 0;
        m_lineCuts = 0;
        m_surplus = -1;
        m_badDate = Piece{nullptr, 0};
        m_readAgain = false;
        splitPieces(m_p, stop, [&](int k, Piece piece) { return takePiece(k, piece); });
        if (m_readAgain)
            return false;
        if (m_surplus >= 0 || m_badDate.data)
            leaveOut();
        else
            storeRow();
        m_p = nextLine(stop, m_end);
        return true;
    }

    // False ends the line: it cannot be read, or it must be read again.
    bool takePiece(int k, Piece piece)
    {
        if (k >= static_cast<int>(m_binding.size())) {
            m_surplus = k;
            return false;
        }
        const int f = m_binding[static_cast<size_t>(k)];
        if (piece.size == 0)
            return true;
        if (f < 0) {
            m_dropped[static_cast<size_t>(k)] = 1;
            return true;
        }
        const size_t fi = static_cast<size_t>(f);
        if (field(f).type == FieldType::DateTime) {
            if (!readDate(piece, m_dates[fi]))
                return false;
        } else {
            m_texts[fi] = readText(f, piece);
        }
        if (m_given[fi])
            m_repeated[fi] = 1;
        else
            ++m_givenCount;
        m_given[fi] = 1;
        return true;
    }

    bool readDate(Piece piece, qint64 &raw)
    {
        WallDateTime value;
        if (!m_reader->read(piece.data, piece.size, value)) {
            if (!m_surveyed && chooseDateForm(Evidence::Unread)) {
                m_readAgain = true;
                return false;
            }
            m_badDate = piece;
            return false;
        }
        // The file's first date tells whether these settings wrote it; only then can a day and
        // a month that both read as either be taken without a word. The time is not looked at:
        // its form says nothing of the order of a date.
        if (!m_firstDateChecked) {
            m_firstDateChecked = true;
            const WallDateTime::Parts p = value.parts();
            const QByteArray date =
                m_table.m_formatter->format(WallDateTime::fromParts(p.year, p.month, p.day));
            const QByteArrayView text(piece.data, piece.size);
            const bool writtenHere = text.startsWith(date) &&
                                     (text.size() == date.size() || text.at(date.size()) == ' ');
            if (!m_surveyed && !writtenHere && chooseDateForm(Evidence::WrittenOtherwise)) {
                m_readAgain = true;
                return false;
            }
        }
        raw = value.raw();
        return true;
    }

    // Looks at every date of the file for the form it was written in; true when that is not the
    // regional one, and the file must be read again in it.
    bool chooseDateForm(Evidence evidence)
    {
        m_surveyed = true;
        DateFormSurvey survey(m_table.m_settings, m_currentYear);
        for (const char *p = m_dataStart; p < m_end;) {
            const char *const stop = lineEnd(p, m_end);
            splitPieces(p, stop, [&](int k, Piece piece) {
                if (k >= static_cast<int>(m_binding.size()))
                    return false;
                const int f = m_binding[static_cast<size_t>(k)];
                if (f >= 0 && piece.size > 0 && field(f).type == FieldType::DateTime)
                    survey.add(piece.data, piece.size);
                return true;
            });
            p = nextLine(stop, m_end);
        }
        const DateFormSurvey::Outcome found = survey.outcome();
        // Without evidence that other settings wrote the file, dates that read either way are
        // read as these settings say, as every file of this machine is.
        const bool ambiguous =
            found.ambiguous && (found.otherSettings || evidence == Evidence::WrittenOtherwise);
        if (!found.found || (!found.otherSettings && !ambiguous))
            return false;
        m_told.otherSettings = found.otherSettings;
        m_told.ambiguousDates = ambiguous;
        m_told.dateForm = found.form;
        m_told.dateFormIsRegional = found.regionalOrder;
        if (ambiguous) {
            m_told.alternativeForm = found.alternative;
            m_told.exampleDate = cp1252::toUnicode(found.ambiguousExample);
            m_told.exampleValue = found.formValue;
            m_told.exampleAlternative = found.alternativeValue;
        } else {
            m_told.exampleDate = cp1252::toUnicode(found.otherExample);
            m_told.exampleValue = found.otherValue;
        }
        if (!found.otherSettings)
            return false;
        m_formReader.emplace(m_table.m_settings, m_currentYear, found.form);
        m_reader = &*m_formReader;
        return true;
    }

    // The rows read so far go, and reading starts again at the first row.
    void restart()
    {
        Table &t = m_table;
        for (Column &c : t.m_columns) {
            c.dates.clear();
            c.texts.clear();
        }
        t.m_slotCount = 0;
        t.m_order.clear();
        m_told.cutValues = 0;
        m_told.firstCutLine = 0;
        m_told.firstCutField.clear();
        m_told.leftOut.clear();
        m_told.leftOutLines = 0;
        std::fill(m_repeated.begin(), m_repeated.end(), 0);
        std::fill(m_dropped.begin(), m_dropped.end(), 0);
        m_standIns.clear();
        m_p = m_dataStart;
        m_line = m_dataLine;
    }

    // The cause is put into words for the lines listed alone: a file of garbage has many.
    void leaveOut()
    {
        if (m_told.leftOutLines++ >= TextFileReport::kLeftOutListed)
            return;
        m_told.leftOut.push_back(
            {m_line, m_surplus >= 0 ? QStringLiteral("List index out of bounds (%1)").arg(m_surplus)
                                    : DateTimeReader::invalidMessage(
                                          cp1252::toUnicode(m_badDate.data, m_badDate.size))});
    }

    TextRef readText(int f, Piece piece)
    {
        char *bytes = const_cast<char *>(piece.data);
        // Mapped back at the end of the load: until then the buffer holds the file as it is,
        // so that it can be read again.
        if (hasStandIn(bytes, piece.size))
            m_standIns.push_back({bytes, piece.size});
        const int limit = field(f).size;
        qsizetype kept = piece.size;
        if (limit > 0 && kept > limit) {
            kept = limit;
            if (m_lineCuts++ == 0)
                m_lineCutField = f;
        }
        return TextRef{bytes, static_cast<qint32>(kept)};
    }

    static bool hasStandIn(const char *p, qsizetype size)
    {
        for (const char *const end = p + size; p < end; ++p) {
            if (static_cast<unsigned char>(*p - kCarriageReturnStandIn) <= 2)
                return true;
        }
        return false;
    }

    // A line that fills every field needs no defaults; any other starts from them.
    void storeRow()
    {
        Table &t = m_table;
        if (m_lineCuts > 0) {
            if (m_told.cutValues == 0) {
                m_told.firstCutLine = m_line;
                m_told.firstCutField = field(m_lineCutField).name;
            }
            m_told.cutValues += m_lineCuts;
        }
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
        for (const auto &[bytes, size] : m_standIns)
            unescapeInPlace(bytes, size);
        m_standIns.clear();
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
    const int m_currentYear;
    const DateTimeReader m_regional;
    std::optional<DateTimeReader> m_formReader; // the form the file's dates were written in
    const DateTimeReader *m_reader = &m_regional;
    bool m_surveyed = false; // the file's dates were looked at for the form they are in
    bool m_firstDateChecked = false;
    std::vector<int> m_stored;  // the fields a file holds, in the table's order
    std::vector<int> m_binding; // per column: its field, or -1 when it is not read
    QStringList m_columnNames;
    int m_line = 0; // of the line being read, the header being line 1
    const char *m_dataStart = nullptr;
    int m_dataLine = 0;

    // The line being read: the values it gives, by field, and what keeps it from being read.
    std::vector<qint64> m_dates;
    std::vector<TextRef> m_texts;
    std::vector<char> m_given;
    int m_givenCount = 0;
    int m_lineCuts = 0;
    int m_lineCutField = 0;
    int m_surplus = -1;
    Piece m_badDate{nullptr, 0};
    bool m_readAgain = false;

    bool m_haveDefaults = false;
    std::vector<qint64> m_defaultDates; // by field
    std::vector<TextRef> m_defaultTexts;

    std::vector<char> m_repeated;                         // by field
    std::vector<char> m_dropped;                          // by column
    std::vector<std::pair<char *, qsizetype>> m_standIns; // texts to map back at the end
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
    // A caller that asked for no report still hears of the lines that gave no row.
    if (!report && !told.leftOut.empty())
        throw TextFileLineError(told.leftOut.front().cause);
}

} // namespace pensilio::memdata
