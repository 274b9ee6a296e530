// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/DateTimeText.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Error.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace pensilio {

namespace {

// Writes the digits into buf in reverse, pads with zeros up to minDigits, then appends them back
// to front after an optional minus; e.g. 7 with minDigits 2 gives "07", and -5 with 3 gives
// "-005". minDigits must fit in the 12-byte buffer.
void appendNumber(QByteArray &out, int value, int minDigits)
{
    char buf[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < minDigits)
        buf[n++] = '0';
    if (value < 0)
        out.append('-');
    while (n)
        out.append(buf[--n]);
}

char separatorByte(QChar c)
{
    const char b = cp1252::encode(c);
    return b ? b : '\x01'; // a separator the code page lacks can never match
}

// Qt numbers the weekdays 1 to 7 from Monday, the order in which the constructor filled the name
// arrays from QLocale::dayName(1..7).
int dayOfWeek(const WallDateTime::Parts &p)
{
    return WallDateTime::fromParts(p.year, p.month, p.day).date().dayOfWeek(); // 1 = Monday
}

} // namespace

// Compiles a Qt-style pattern into a token list once, so that formatting a value only walks the
// tokens. Month and day names come from the system locale, and the AM and PM texts come from the
// regional settings. All are converted to the code page, where characters it lacks become '?'.
DateTimePattern::DateTimePattern(const QString &pattern, const RegionalSettings &settings)
    : m_am(cp1252::fromUnicode(settings.amMarker)), m_pm(cp1252::fromUnicode(settings.pmMarker))
{
    const QLocale c = QLocale::system();
    for (int i = 0; i < 12; ++i) {
        m_monthShort[i] = cp1252::fromUnicode(c.monthName(i + 1, QLocale::ShortFormat));
        m_monthLong[i] = cp1252::fromUnicode(c.monthName(i + 1, QLocale::LongFormat));
    }
    for (int i = 0; i < 7; ++i) {
        m_dayShort[i] = cp1252::fromUnicode(c.dayName(i + 1, QLocale::ShortFormat));
        m_dayLong[i] = cp1252::fromUnicode(c.dayName(i + 1, QLocale::LongFormat));
    }
    // Adjacent literal pieces merge into the last Literal token, e.g. "'on' d" gives one literal
    // "on " and then Day1.
    auto literal = [this](const QString &text) {
        if (!m_tokens.empty() && m_tokens.back().kind == Kind::Literal)
            m_tokens.back().literal += cp1252::fromUnicode(text);
        else
            m_tokens.push_back({Kind::Literal, cp1252::fromUnicode(text)});
    };
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar ch = pattern.at(i);
        // A quote starts a literal that runs to the next quote. Two quotes in a row stand for one
        // quote character, and a quote that is never closed takes the rest of the pattern.
        if (ch == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('\''), i + 1);
            if (close == i + 1) {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            // With no closing quote, end is n, so i becomes n + 1 and the loop ends.
            const qsizetype end = close < 0 ? n : close;
            literal(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // The length of a run of one letter picks the field's width, e.g. "MMM" gives run 3 and
        // MonthShort; d and M treat runs longer than four as four.
        qsizetype run = 1;
        while (i + run < n && pattern.at(i + run) == ch)
            ++run;
        const char16_t u = ch.unicode();
        auto add = [this](Kind k) { m_tokens.push_back({k, {}}); };
        if (u == 'd') {
            static constexpr Kind k[] = {Kind::Day1, Kind::Day2, Kind::DayShort, Kind::DayLong};
            add(k[std::min<qsizetype>(run, 4) - 1]);
        } else if (u == 'M') {
            static constexpr Kind k[] = {Kind::Month1, Kind::Month2, Kind::MonthShort,
                                         Kind::MonthLong};
            add(k[std::min<qsizetype>(run, 4) - 1]);
        } else if (u == 'y') {
            // 'y' and 'yy' give a two-digit year; three or more give four digits.
            add(run >= 3 ? Kind::Year4 : Kind::Year2);
        } else if (u == 'H') {
            add(run >= 2 ? Kind::Hour24_2 : Kind::Hour24_1);
        } else if (u == 'h') {
            add(run >= 2 ? Kind::Hour12_2 : Kind::Hour12_1);
        } else if (u == 'm') {
            add(run >= 2 ? Kind::Minute2 : Kind::Minute1);
        } else if (u == 's') {
            add(run >= 2 ? Kind::Second2 : Kind::Second1);
        } else if (u == 'z') {
            // 'z' and 'zz' print milliseconds without padding; three or more pad to three digits.
            add(run >= 3 ? Kind::Msec3 : Kind::Msec1);
        } else if ((u == 'A' || u == 'a') && i + 1 < n &&
                   (pattern.at(i + 1) == QLatin1Char('P') ||
                    pattern.at(i + 1) == QLatin1Char('p'))) {
            // "AP" or "ap" is one marker: run is set to 2, so the P is consumed with it whatever
            // its case. The case of the first letter picks upper- or lower-case output.
            add(u == 'A' ? Kind::AmPmUpper : Kind::AmPmLower);
            m_twelveHour = true;
            run = 2;
        } else if (u == 'A' || u == 'a') {
            add(u == 'A' ? Kind::AmPmUpper : Kind::AmPmLower);
            m_twelveHour = true;
        } else {
            // Any other character, including letters that mean nothing here, is copied as literal
            // text.
            literal(pattern.mid(i, run));
        }
        i += run;
    }
    // Qt's 'h' means a 24-hour value unless the pattern shows AM/PM.
    if (!m_twelveHour) {
        for (Token &t : m_tokens) {
            if (t.kind == Kind::Hour12_1)
                t.kind = Kind::Hour24_1;
            else if (t.kind == Kind::Hour12_2)
                t.kind = Kind::Hour24_2;
        }
    }
}

void DateTimePattern::appendTo(QByteArray &out, const WallDateTime::Parts &p) const
{
    // Hours 0 and 12 both show as 12, and 13..23 as 1..11, e.g. 15 gives 3.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    for (const Token &t : m_tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out.append(t.literal);
            break;
        case Kind::Day1:
            appendNumber(out, p.day, 1);
            break;
        case Kind::Day2:
            appendNumber(out, p.day, 2);
            break;
        case Kind::DayShort:
            // Weekday and month names index 0-based arrays, so p.month must lie in 1..12.
            out.append(m_dayShort[dayOfWeek(p) - 1]);
            break;
        case Kind::DayLong:
            out.append(m_dayLong[dayOfWeek(p) - 1]);
            break;
        case Kind::Month1:
            appendNumber(out, p.month, 1);
            break;
        case Kind::Month2:
            appendNumber(out, p.month, 2);
            break;
        case Kind::MonthShort:
            out.append(m_monthShort[p.month - 1]);
            break;
        case Kind::MonthLong:
            out.append(m_monthLong[p.month - 1]);
            break;
        case Kind::Year2:
            // Only the last two digits are kept, e.g. 2024 gives "24" and 2005 gives "05".
            appendNumber(out, p.year % 100, 2);
            break;
        case Kind::Year4:
            // Padded to four digits, so year 987 prints as "0987".
            appendNumber(out, p.year, 4);
            break;
        case Kind::Hour24_1:
            appendNumber(out, p.hour, 1);
            break;
        case Kind::Hour24_2:
            appendNumber(out, p.hour, 2);
            break;
        case Kind::Hour12_1:
            appendNumber(out, hour12, 1);
            break;
        case Kind::Hour12_2:
            appendNumber(out, hour12, 2);
            break;
        case Kind::Minute1:
            appendNumber(out, p.minute, 1);
            break;
        case Kind::Minute2:
            appendNumber(out, p.minute, 2);
            break;
        case Kind::Second1:
            appendNumber(out, p.second, 1);
            break;
        case Kind::Second2:
            appendNumber(out, p.second, 2);
            break;
        case Kind::Msec1:
            appendNumber(out, p.msec, 1);
            break;
        case Kind::Msec3:
            appendNumber(out, p.msec, 3);
            break;
        case Kind::AmPmUpper:
            // Hours 0..11 take the AM text and 12..23 the PM text.
            out.append((p.hour < 12 ? m_am : m_pm).toUpper());
            break;
        case Kind::AmPmLower:
            out.append((p.hour < 12 ? m_am : m_pm).toLower());
            break;
        }
    }
}

// Dates use the short date format and times use the long time format of the same settings.
DateTimeFormatter::DateTimeFormatter(const RegionalSettings &settings)
    : m_date(settings.shortDateFormat, settings), m_time(settings.longTimeFormat, settings)
{}

void DateTimeFormatter::appendTo(QByteArray &out, WallDateTime value) const
{
    // A null value appends nothing.
    if (value.isNull())
        return;
    const WallDateTime::Parts p = value.parts();
    m_date.appendTo(out, p);
    // The time is written only when hour, minute or second is non-zero, so a value at midnight
    // prints as a bare date; milliseconds alone, as in 00:00:00.500, do not bring the time in.
    if (p.hour || p.minute || p.second) {
        out.append(' ');
        m_time.appendTo(out, p);
    }
}

QByteArray DateTimeFormatter::format(WallDateTime value) const
{
    QByteArray out;
    appendTo(out, value);
    return out;
}

// The bytes go back through the code page, so a character that became '?' when the pattern was
// compiled stays '?'.
QString DateTimeFormatter::toString(WallDateTime value) const
{
    return cp1252::toUnicode(format(value));
}

// With EarlierForms accepted, the reader also takes ':' as a time separator, dates with month
// names, blanks after a date separator, and what a dropped time-zone part left behind. The markers
// are held upper-case because startsWithCaseless upper-cases only the input.
DateTimeReader::DateTimeReader(const RegionalSettings &settings, int currentYear,
                               EarlierForms earlier)
    : m_order(settings.dateOrder()), m_earlier(earlier == EarlierForms::Accepted),
      m_dateSep(separatorByte(settings.dateSeparator)),
      m_timeSep(separatorByte(settings.timeSeparator)),
      m_decimalSep(separatorByte(settings.decimalSeparator)),
      m_am(cp1252::fromUnicode(settings.amMarker).toUpper()),
      m_pm(cp1252::fromUnicode(settings.pmMarker).toUpper()), m_currentYear(currentYear)
{}

// A reader for one given date form. Its order and separator replace the regional ones, '.' is
// taken as a further time separator, and the AM and PM markers of every locale are recognised.
DateTimeReader::DateTimeReader(const RegionalSettings &settings, int currentYear, DateForm form)
    : DateTimeReader(settings, currentYear)
{
    m_order = form.order;
    m_dateSep = form.separator;
    m_otherTimeSep = '.';
    m_otherMarkers = true;
}

QString DateTimeReader::invalidMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid date and time").arg(text);
}

// Throws an Error in the invalidMessage wording when the text cannot be read.
WallDateTime DateTimeReader::readOrThrow(const QByteArray &text) const
{
    WallDateTime value;
    if (!read(text, value))
        throw Error(invalidMessage(cp1252::toUnicode(text)));
    return value;
}

namespace {

// Only the space is a blank here; a tab or other white space is never skipped.
bool isBlank(char c)
{
    return c == ' ';
}

void skipBlanks(const char *&p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
}

// At most nine digits, so that no value overflows; 'digits' tells how many were read.
bool readNumber(const char *&p, const char *end, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // A tenth digit makes the read fail rather than stop, so "1234567890" is refused outright;
        // a read with no digits at all fails too.
        if (digits == 9)
            return false;
        value = value * 10 + (*p - '0');
        ++digits;
        ++p;
    }
    return digits > 0;
}

// Compares the input, upper-cased in ASCII, with 'word', which must already be upper-case. An
// empty word never matches, so an empty marker is never taken.
bool startsWithCaseless(const char *p, const char *end, const QByteArray &word)
{
    if (word.isEmpty() || end - p < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char c = p[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word.at(i))
            return false;
    }
    return true;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Upper case as startsWithCaseless compares: ASCII letters only.
QByteArray asciiUpper(QByteArray bytes)
{
    for (char &c : bytes) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return bytes;
}

// Month names as earlier runs may have written them: English, as under the C locale, and the
// system language's, each long and short; upper-case, the longest first.
const std::vector<std::pair<QByteArray, int>> &monthNames()
{
    // Built once on first use. The C locale comes first, so among names of equal length the stable
    // sort keeps its entries ahead. Names that start with a digit, hold a space or hold a
    // character outside the code page are skipped.
    static const std::vector<std::pair<QByteArray, int>> names = [] {
        std::vector<std::pair<QByteArray, int>> out;
        for (const QLocale &locale : {QLocale::c(), QLocale::system()}) {
            for (int month = 1; month <= 12; ++month) {
                for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    const QString name = locale.monthName(month, format);
                    const bool usable = !name.isEmpty() && !name.at(0).isDigit() &&
                                        std::all_of(name.begin(), name.end(), [](QChar c) {
                                            return c != QLatin1Char(' ') && cp1252::encode(c) != 0;
                                        });
                    if (usable)
                        out.emplace_back(asciiUpper(cp1252::fromUnicode(name)), month);
                }
            }
        }
        // Longest first, so a full name is tried before any shorter name that is a prefix of it.
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return a.first.size() > b.first.size();
        });
        return out;
    }();
    return names;
}

// A name matches only when no ASCII letter follows it, e.g. "MAYBE" does not match "MAY"; on
// success p moves past the name.
bool matchMonthName(const char *&p, const char *end, int &month)
{
    for (const auto &[name, number] : monthNames()) {
        if (startsWithCaseless(p, end, name) &&
            (end - p == name.size() || !isAsciiLetter(p[name.size()]))) {
            p += name.size();
            month = number;
            return true;
        }
    }
    return false;
}

// The AM and PM markers of every locale that the code page can write, upper-case, the longest
// first, each with 1 for AM and 2 for PM; a text that one locale uses for AM and another for PM
// is left out.
const std::vector<std::pair<QByteArray, int>> &worldMarkers()
{
    // Built once from every locale Qt knows; i + 1 records whether the text is that locale's AM
    // (1) or PM (2) text.
    static const std::vector<std::pair<QByteArray, int>> markers = [] {
        std::vector<std::pair<QByteArray, int>> out;
        const auto usable = [](const QString &text) {
            return !text.isEmpty() && !text.at(0).isDigit() &&
                   std::all_of(text.begin(), text.end(),
                               [](QChar c) { return cp1252::encode(c) != 0; });
        };
        for (const QLocale &locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString texts[2] = {locale.amText(), locale.pmText()};
            for (int i = 0; i < 2; ++i) {
                if (usable(texts[i]))
                    out.emplace_back(asciiUpper(cp1252::fromUnicode(texts[i])), i + 1);
            }
        }
        // Sorting by text and meaning and then removing exact duplicates leaves each text at most
        // twice. A text that is still present twice carries both meanings, and the loop drops it.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        std::vector<std::pair<QByteArray, int>> kept;
        for (size_t i = 0; i < out.size(); ++i) {
            const bool twoMeanings = (i > 0 && out[i - 1].first == out[i].first) ||
                                     (i + 1 < out.size() && out[i + 1].first == out[i].first);
            if (!twoMeanings)
                kept.push_back(out[i]);
        }
        // Longest first, because matchMarker stops at the first world marker that is no longer
        // than its regional match.
        std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
            return a.first.size() > b.first.size();
        });
        return kept;
    }();
    return markers;
}

// What a dropped time-zone part of an earlier long time format left behind.
void skipLeftovers(const char *&p, const char *end)
{
    // Skips a comma and the blanks after it, then an empty "()" or "[]" and its blanks, in that
    // order only; e.g. "10:00, ()" is used up completely.
    if (p < end && *p == ',') {
        ++p;
        skipBlanks(p, end);
    }
    if (end - p >= 2 && ((p[0] == '(' && p[1] == ')') || (p[0] == '[' && p[1] == ']'))) {
        p += 2;
        skipBlanks(p, end);
    }
}

} // namespace

bool DateTimeReader::matchMarker(const char *&p, const char *end, int &ampm) const
{
    // A marker never starts with a digit.
    if (p >= end || (*p >= '0' && *p <= '9'))
        return false;
    // Even indices are AM texts and odd ones PM texts, the regional markers ahead of the English
    // ones.
    const QByteArray candidates[4] = {m_am, m_pm, QByteArrayLiteral("AM"), QByteArrayLiteral("PM")};
    // Longer markers first, so that "A" never shadows "AM".
    int best = -1;
    // Of the candidates that match, the longest wins. On equal length the earlier one wins, so the
    // regional marker beats the English one.
    for (int i = 0; i < 4; ++i) {
        if (startsWithCaseless(p, end, candidates[i]) &&
            (best < 0 || candidates[i].size() > candidates[best].size()))
            best = i;
    }
    // With no match, length is 0 and 'which' means nothing unless a world marker sets both.
    qsizetype length = best < 0 ? 0 : candidates[best].size();
    int which = (best % 2 == 0) ? 1 : 2;
    // World markers are tried only when they are longer than the match so far. The list is longest
    // first, so the first entry that is not longer ends the search.
    if (m_otherMarkers) {
        for (const auto &[marker, meaning] : worldMarkers()) {
            if (marker.size() <= length)
                break;
            if (startsWithCaseless(p, end, marker)) {
                length = marker.size();
                which = meaning;
                break;
            }
        }
    }
    if (length == 0)
        return false;
    p += length;
    ampm = which;
    return true;
}

// Years of one or two digits fall into the hundred years that start 50 years before currentYear.
// With currentYear 2024, first is 1974: 24 gives 2024, 80 gives 1980 and 73 gives 1973 + 100 =
// 2073. Three or more digits are taken as written, so "024" is year 24.
int DateTimeReader::fullYear(int year, int digits) const
{
    if (digits > 2)
        return year;
    const int first = m_currentYear - 50;
    year += first - first % 100;
    if (year < first)
        year += 100;
    return year;
}

bool DateTimeReader::isTimeSeparator(char c) const
{
    // The check against '\0' keeps a NUL byte from ever matching the further separator.
    return c == m_timeSep || (m_earlier && c == ':') || (c == m_otherTimeSep && c != '\0');
}

bool DateTimeReader::readDate(const char *&p, const char *end, int &year, int &month,
                              int &day) const
{
    // In the earlier forms, a date that starts with a letter is read with a month name, e.g. "Feb
    // 1, 2024".
    if (m_earlier && p < end && !(*p >= '0' && *p <= '9'))
        return readDateWithMonthName(p, end, year, month, day);
    const char *const start = p;
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    if (!readNumber(p, end, n[0], digits[0]))
        return false;
    count = 1;
    // Up to three numbers joined by the date separator; in the earlier forms, blanks may follow
    // each separator.
    while (count < 3 && p < end && *p == m_dateSep) {
        ++p;
        if (m_earlier)
            skipBlanks(p, end);
        if (!readNumber(p, end, n[count], digits[count]))
            return false;
        ++count;
    }
    // A lone number is no date. The earlier forms retry from the start with a month name, e.g. "1
    // Feb 2024".
    if (count < 2) {
        if (!m_earlier)
            return false;
        p = start;
        return readDateWithMonthName(p, end, year, month, day);
    }
    // A trailing date separator ("9/12/") is tolerated as the regional short format may end in one.
    if (p < end && *p == m_dateSep)
        ++p;

    // Two numbers are day and month in the current year. YearMonthDay reads them as month and then
    // day, as MonthDayYear does.
    if (count == 2) {
        year = m_currentYear;
        if (m_order == DateOrder::DayMonthYear) {
            day = n[0];
            month = n[1];
        } else {
            month = n[0];
            day = n[1];
        }
        return true;
    }
    // E.g. "3/4/24" with currentYear 2024: MonthDayYear gives 4 March 2024, DayMonthYear gives 3
    // April 2024, and YearMonthDay gives 24 April 2003, since fullYear(3) is 2003.
    switch (m_order) {
    case DateOrder::MonthDayYear:
        month = n[0], day = n[1], year = fullYear(n[2], digits[2]);
        break;
    case DateOrder::DayMonthYear:
        day = n[0], month = n[1], year = fullYear(n[2], digits[2]);
        break;
    case DateOrder::YearMonthDay:
        year = fullYear(n[0], digits[0]), month = n[1], day = n[2];
        break;
    }
    return true;
}

// "1 Feb 2024", "Feb 1, 2024", "2024 Feb 1": a day, a month name and a year, apart by blanks,
// the date separator or a comma. A number of more than two digits is the year.
bool DateTimeReader::readDateWithMonthName(const char *&p, const char *end, int &year, int &month,
                                           int &day) const
{
    // Reads up to three items: at most one month name and at most two numbers. A comma, the date
    // separator or blanks stand between them, but a blank between two numbers ends the date and
    // leaves the rest to be read as the time.
    int numbers[2] = {0, 0}, digits[2] = {0, 0};
    int numberCount = 0, namePosition = -1;
    for (int item = 0; item < 3; ++item) {
        if (item > 0) {
            // Between the parts: the date separator, or blanks next to the month name.
            const char *q = p;
            bool separated = false;
            if (q < end && *q == ',')
                ++q, separated = true;
            if (q < end && *q == m_dateSep)
                ++q, separated = true;
            const char *afterBlanks = q;
            skipBlanks(afterBlanks, end);
            const bool nextIsName =
                afterBlanks < end && !(*afterBlanks >= '0' && *afterBlanks <= '9');
            // With neither a separator nor a blank, the date ends here.
            if (!separated && afterBlanks == q)
                break;
            if (!separated && namePosition != item - 1 && !nextIsName)
                break; // a blank after a number and before another one begins the time
            // p moves only after a whole item was read, so a separator with nothing after it is
            // left in place.
            if (afterBlanks >= end)
                break;
            q = afterBlanks;
            int value = 0, d = 0;
            // Only the first name is taken as the month; a second item that starts with a letter
            // ends the date.
            if (namePosition < 0 && nextIsName) {
                if (!matchMonthName(q, end, value))
                    break;
                namePosition = item;
                month = value;
            } else if (numberCount < 2 && readNumber(q, end, value, d)) {
                numbers[numberCount] = value;
                digits[numberCount] = d;
                ++numberCount;
            } else {
                break;
            }
            p = q;
            continue;
        }
        int value = 0, d = 0;
        // The first item is a month name or a number; anything else is no date.
        if (matchMonthName(p, end, value)) {
            namePosition = 0;
            month = value;
        } else if (readNumber(p, end, value, d)) {
            numbers[0] = value;
            digits[0] = d;
            numberCount = 1;
        } else {
            return false;
        }
    }
    // A month name and at least one number are needed, so "Feb" alone is refused.
    if (namePosition < 0 || numberCount == 0)
        return false;
    // A single number is the day in the current year, e.g. "1 Feb".
    if (numberCount == 1) {
        day = numbers[0];
        year = m_currentYear;
        return true;
    }
    // Of two numbers, one with more than two digits is the year when the other has at most two.
    // Two short numbers come year first only for a middle month name under YearMonthDay, e.g. "24
    // Feb 1". "Feb 1, 2024" gives day 1 and year 2024; "2024 Feb 1" is read year first.
    const bool yearFirst =
        digits[0] > 2 ? digits[1] <= 2
                      : (digits[1] <= 2 && namePosition == 1 && m_order == DateOrder::YearMonthDay);
    day = numbers[yearFirst ? 1 : 0];
    year = fullYear(numbers[yearFirst ? 0 : 1], digits[yearFirst ? 0 : 1]);
    return true;
}

// Reads a date, then optionally a blank and a time, with an AM/PM marker before or after the time.
// The whole text must be used, or the read fails.
bool DateTimeReader::read(const char *text, qsizetype size, WallDateTime &out) const
{
    const char *p = text;
    const char *end = text + size;
    skipBlanks(p, end);

    int year = 0, month = 0, day = 0;
    // Day ranges are checked against the month before any time is read, so 31 April fails here.
    if (!readDate(p, end, year, month, day) || !WallDateTime::isValidDate(year, month, day))
        return false;

    int hour = 0, minute = 0, second = 0, msec = 0, ampm = 0;
    if (p < end) {
        // Only a blank may follow the date, so "1/2/2024x" is refused.
        if (!isBlank(*p))
            return false;
        skipBlanks(p, end);
        bool markerFirst = false;
        // A marker may lead the time, as in "PM 3:15".
        if (p < end && matchMarker(p, end, ampm)) {
            markerFirst = true;
            skipBlanks(p, end);
        }
        if (p < end) {
            int d = 0;
            if (!readNumber(p, end, hour, d))
                return false;
            if (p < end && isTimeSeparator(*p)) {
                ++p;
                if (!readNumber(p, end, minute, d))
                    return false;
                if (p < end && isTimeSeparator(*p)) {
                    ++p;
                    if (!readNumber(p, end, second, d))
                        return false;
                    // The decimal separator counts only after seconds and only when a digit
                    // follows it. The digits are read as a count of milliseconds, e.g. "12.5"
                    // gives 5.
                    if (p + 1 < end && *p == m_decimalSep && p[1] >= '0' && p[1] <= '9') {
                        ++p;
                        if (!readNumber(p, end, msec, d))
                            return false;
                    }
                }
            }
            skipBlanks(p, end);
            // A marker after the time is taken only when none came before it.
            if (!markerFirst && p < end && matchMarker(p, end, ampm))
                skipBlanks(p, end);
            if (m_earlier)
                skipLeftovers(p, end);
        } else if (markerFirst) {
            return false; // a marker without a time
        }
        if (p != end)
            return false;
    }
    // From 12-hour to 24-hour time: 12 AM gives 0, 12 PM gives 12, 3 PM gives 15 and 0 PM gives
    // 12. An hour above 12 with a marker is refused.
    if (ampm) {
        if (hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        if (ampm == 2)
            hour += 12;
    }
    // The ranges are checked only after the marker has been applied.
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    out = WallDateTime::fromParts(year, month, day, hour, minute, second, msec);
    // fromParts can still give a null value, and that is reported as a failure.
    return !out.isNull();
}

} // namespace pensilio
