/*
 * Saves a filter tree as text and reads it back. The text opens with a magic word and a version. A
 * "group" line names the group operator, its conditions and subgroups follow indented beneath it,
 * and an "end" line closes it. A condition line holds the quoted field name, an operator keyword
 * and the values. write checks the tree and emits this text, read tokenizes each line and rebuilds
 * the tree with a stack of open groups, and load and save add the file access; malformed input
 * ends in the "Can't build filter from source" error.
 */
#include "platform/grid/filter/FilterFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Error.h"
#include "platform/grid/StockTexts.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace pensilio::grid::filterfile {

namespace {
constexpr const char *kMagic = "pensilio-filter";

// File keywords of the operators, in FilterOperator order; they never change with the texts.
constexpr const char *kOperatorWords[kFilterOperatorCount] = {
    "equals",    "not-equals", "less",      "less-or-equal", "greater",    "greater-or-equal",
    "like",      "not-like",   "between",   "not-between",   "in",         "not-in",
    "yesterday", "today",      "tomorrow",  "last-week",     "last-month", "last-year",
    "this-week", "this-month", "this-year", "next-week",     "next-month", "next-year",
    "blank",     "not-blank",
};
// Writing indexes this by the FilterGroupOperator value. Reading casts the index keyword() finds
// back to that enum, so the order must follow the enum.
constexpr const char *kGroupWords[] = {"and", "or", "not-and", "not-or"};

Error cannotBuild()
{
    return Error(stockText(QStringLiteral("Can't build filter from source")));
}

// ---- writing

void appendQuoted(QByteArray &out, const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash get a backslash, and control bytes become \xHH, so a tab is written
        // as \x09. Bytes from 0x80 up pass through as Windows-1252.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValue(QByteArray &out, const FilterValue &value)
{
    switch (value.kind()) {
    case FilterValue::Kind::Null:
        out += "null";
        break;
    case FilterValue::Kind::Text:
        appendQuoted(out, value.textBytes());
        break;
    case FilterValue::Kind::DateTime: {
        const WallDateTime::Parts p = value.dateTimeValue().parts();
        // Years outside 1 to 9999 do not fit the four-digit field that parseDate requires, so they
        // are refused.
        if (p.year < 1 || p.year > 9999)
            throw cannotBuild();
        // Written as "@" and yyyy-MM-ddTHH:mm:ss.zzz, each part zero-padded to its width. This is
        // the exact 23-character form parseDate reads.
        out += QStringLiteral("@%1-%2-%3T%4:%5:%6.%7")
                   .arg(p.year, 4, 10, QLatin1Char('0'))
                   .arg(p.month, 2, 10, QLatin1Char('0'))
                   .arg(p.day, 2, 10, QLatin1Char('0'))
                   .arg(p.hour, 2, 10, QLatin1Char('0'))
                   .arg(p.minute, 2, 10, QLatin1Char('0'))
                   .arg(p.second, 2, 10, QLatin1Char('0'))
                   .arg(p.msec, 3, 10, QLatin1Char('0'))
                   .toLatin1();
        break;
    }
    }
}

void appendNode(QByteArray &out, const FilterNode &node, const FilterColumns &columns, int level)
{
    const QByteArray indent(level * 2, ' ');
    if (!node.isGroup()) {
        const FilterCondition &condition = node.condition();
        out += indent + "condition ";
        // The file names the column by its field name, which read looks up without regard to
        // letter case.
        appendQuoted(out, cp1252::fromUnicode(columns.byId(condition.column)->name));
        out += ' ';
        out += kOperatorWords[static_cast<int>(condition.op)];
        for (const FilterValue &value : condition.values) {
            out += ' ';
            appendValue(out, value);
        }
        out += "\r\n";
        return;
    }
    // Each nesting level indents two more spaces. read ignores the indentation.
    out += indent + "group " + kGroupWords[static_cast<int>(node.groupOperator())] + "\r\n";
    for (const FilterNode &child : node.children())
        appendNode(out, child, columns, level + 1);
    out += indent + "end\r\n";
}

// ---- reading

struct Token
{
    // A quoted token is Text even when it spells null or starts with "@". Only an unquoted null
    // becomes Null and an unquoted @-date becomes Date; any other unquoted run is a Word.
    enum class Kind
    {
        Word,
        Text,
        Null,
        Date
    } kind = Kind::Word;
    QByteArray bytes;
    WallDateTime date;
};

bool isSpace(char c)
{
    // Carriage returns are not spaces, because read strips a line's final CR before tokenizing.
    return c == ' ' || c == '\t';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads a fixed-width decimal number, or -1.
int number(const QByteArray &text, qsizetype at, int width)
{
    // Callers keep 'at + width' inside the text: parseDate has checked the length first.
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<WallDateTime> parseDate(const QByteArray &text)
{
    // yyyy-MM-ddTHH:mm:ss.zzz
    if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != '.')
        return std::nullopt;
    const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    const int hour = number(text, 11, 2), minute = number(text, 14, 2);
    const int second = number(text, 17, 2), msec = number(text, 20, 3);
    // isValidDate covers month and day, and the other fields are range-checked here. Three digits
    // already keep msec within 0 to 999.
    if (year < 1 || !WallDateTime::isValidDate(year, month, day) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0)
        return std::nullopt;
    return WallDateTime::fromParts(year, month, day, hour, minute, second, msec);
}

std::vector<Token> tokenize(const QByteArray &line)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            token.kind = Token::Kind::Text;
            token.bytes = QByteArray(""); // an empty text is still a text
            ++i;
            for (;;) {
                if (i >= n)
                    throw cannotBuild();
                const char c = line[i++];
                if (c == '"')
                    break;
                // Raw control bytes inside quotes are refused; the writer always escapes them.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    throw cannotBuild();
                if (c != '\\') {
                    token.bytes += c;
                    continue;
                }
                if (i >= n)
                    throw cannotBuild();
                const char escaped = line[i++];
                if (escaped == '"' || escaped == '\\') {
                    token.bytes += escaped;
                } else if (escaped == 'x' && i + 1 < n && hexDigit(line[i]) >= 0 &&
                           hexDigit(line[i + 1]) >= 0) {
                    token.bytes +=
                        static_cast<char>(hexDigit(line[i]) * 16 + hexDigit(line[i + 1]));
                    i += 2;
                } else {
                    throw cannotBuild();
                }
            }
            // A closing quote must be followed by a space, a tab or the line's end, so "a"b fails
            // rather than splitting into two tokens.
            if (i < n && !isSpace(line[i]))
                throw cannotBuild();
        } else {
            const qsizetype start = i;
            while (i < n && !isSpace(line[i]))
                ++i;
            token.bytes = line.mid(start, i - start);
            if (token.bytes == "null") {
                token.kind = Token::Kind::Null;
            } else if (token.bytes.startsWith('@')) {
                // A token that starts with "@" must be a complete date; anything else fails the
                // whole read.
                const auto date = parseDate(token.bytes.mid(1));
                if (!date)
                    throw cannotBuild();
                token.kind = Token::Kind::Date;
                token.date = *date;
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

template <size_t N> int keyword(const Token &token, const char *const (&words)[N])
{
    // Only unquoted words match, and case-sensitively, so a quoted "and" is not a keyword.
    if (token.kind != Token::Kind::Word)
        return -1;
    for (size_t i = 0; i < N; ++i) {
        if (token.bytes == words[i])
            return static_cast<int>(i);
    }
    return -1;
}

FilterNode readCondition(const std::vector<Token> &tokens, const FilterColumns &columns)
{
    // Token 0 is the "condition" word. Token 1 must be the quoted field name and token 2 the
    // operator keyword; the values follow.
    if (tokens.size() < 3 || tokens[1].kind != Token::Kind::Text)
        throw cannotBuild();
    const FilterColumn *column = columns.byName(cp1252::toUnicode(tokens[1].bytes));
    const int op = keyword(tokens[2], kOperatorWords);
    if (!column || op < 0)
        throw cannotBuild();
    FilterCondition condition{column->id, static_cast<FilterOperator>(op), {}};
    for (size_t i = 3; i < tokens.size(); ++i) {
        switch (tokens[i].kind) {
        case Token::Kind::Null:
            // The unquoted word null adds a default-constructed value.
            condition.values.emplace_back();
            break;
        case Token::Kind::Text:
            condition.values.push_back(FilterValue::text(tokens[i].bytes));
            break;
        case Token::Kind::Date:
            condition.values.push_back(FilterValue::dateTime(tokens[i].date));
            break;
        case Token::Kind::Word:
            throw cannotBuild();
        }
    }
    // Count and types are checked last, so "between" with a single value is refused here.
    if (!condition.isValid(columns))
        throw cannotBuild();
    return FilterNode::condition(std::move(condition));
}
} // namespace

QByteArray write(const FilterNode &root, const FilterColumns &columns)
{
    // Refuse what could not be read back, rather than leave the user a file that fails later.
    if (!root.isValid(columns) || root.depth() > kMaxDepth)
        throw cannotBuild();
    // The header is the magic word, a space and the version number, ended by CR LF like every
    // other line.
    QByteArray out = QByteArray(kMagic) + ' ' + QByteArray::number(kVersion) + "\r\n";
    // A lone condition is written inside an AND group, the same wrapping FilterCriteria::setRoot
    // applies. read accepts conditions only within a group.
    if (root.isGroup())
        appendNode(out, root, columns, 0);
    else
        appendNode(out, FilterNode::group(FilterGroupOperator::And, {root}), columns, 0);
    return out;
}

FilterNode read(const QByteArray &content, const FilterColumns &columns)
{
    if (content.size() > kMaxSize)
        throw cannotBuild();
    bool versionSeen = false;
    std::vector<FilterNode> open; // the groups being read, the root first
    std::optional<FilterNode> root;
    // Splitting on LF and then dropping a trailing CR accepts files with either line end.
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A line whose first non-blank byte is "#" is a comment. Lines of spaces and tabs give no
        // tokens and are skipped as well.
        if (line.trimmed().startsWith('#'))
            continue;
        const std::vector<Token> tokens = tokenize(line);
        if (tokens.empty())
            continue;
        if (tokens[0].kind != Token::Kind::Word || root)
            throw cannotBuild(); // nothing may follow the root's end
        const QByteArray &statement = tokens[0].bytes;
        // The first statement must be exactly the magic word followed by the version as an
        // unquoted word; any other version is refused.
        if (!versionSeen) {
            if (statement != kMagic || tokens.size() != 2 || tokens[1].kind != Token::Kind::Word ||
                tokens[1].bytes != QByteArray::number(kVersion))
                throw cannotBuild();
            versionSeen = true;
        } else if (statement == "group") {
            const int op = tokens.size() == 2 ? keyword(tokens[1], kGroupWords) : -1;
            // The stack's size is the number of groups already open, so at most kMaxDepth groups
            // can be nested.
            if (op < 0 || static_cast<int>(open.size()) >= kMaxDepth)
                throw cannotBuild();
            open.push_back(FilterNode::group(static_cast<FilterGroupOperator>(op)));
        } else if (statement == "condition") {
            if (open.empty())
                throw cannotBuild();
            // A condition joins the innermost open group, and a condition before any group is
            // refused.
            open.back().append(readCondition(tokens, columns));
        } else if (statement == "end") {
            if (open.empty() || tokens.size() != 1)
                throw cannotBuild();
            FilterNode done = std::move(open.back());
            open.pop_back();
            // Closing the last open group makes it the root. For "group and", a condition, "group
            // or", two conditions, "end", "end": the first end appends the OR group to the AND
            // group, and the second makes the AND group the root.
            if (open.empty())
                root = std::move(done);
            else
                open.back().append(std::move(done));
        } else {
            throw cannotBuild();
        }
    }
    // A file whose outermost group never ends, or that holds only the header, is refused.
    if (!root)
        throw cannotBuild();
    return std::move(*root);
}

FilterNode load(const QString &path, const FilterColumns &columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A failure to open keeps its own message, with the path in native form and the system's
        // reason.
        throw Error(QStringLiteral("Cannot open file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    // A huge file is no filter; do not read it all to find that out.
    if (file.size() > kMaxSize)
        throw cannotBuild();
    // Reading one byte past the limit lets read() refuse a file that grew after the size check.
    return read(file.read(kMaxSize + 1), columns);
}

void save(const QString &path, const FilterNode &root, const FilterColumns &columns)
{
    // write throws before the file is touched when the tree cannot be saved.
    const QByteArray content = write(root, columns);
    const AtomicWriteResult result = writeFileAtomically(path, content);
    if (!result.ok()) {
        // Failing to create the file and failing to write it get different messages, each with the
        // cause the write reports.
        const QString pattern = result.failure == AtomicWriteResult::Failure::Create
                                    ? QStringLiteral("Cannot create file \"%1\". %2")
                                    : QStringLiteral("Cannot write file \"%1\". %2");
        throw Error(pattern.arg(QDir::toNativeSeparators(path), result.cause));
    }
}

} // namespace pensilio::grid::filterfile
