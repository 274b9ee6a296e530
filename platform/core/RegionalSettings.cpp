// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/RegionalSettings.h"

#include "platform/core/Cp1252.h"
#include "platform/core/DateTimeText.h"

#include <QLocale>

#include <algorithm>

namespace pensilio {

namespace {

QString widenYear(const QString &format)
{
    QString out;
    qsizetype i = 0;
    bool quoted = false;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (!quoted && c == QLatin1Char('y')) {
            qsizetype n = 0;
            while (i + n < format.size() && format.at(i + n) == QLatin1Char('y'))
                ++n;
            out += QStringLiteral("yyyy");
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString dropTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

// The first character between pattern letters that is neither a letter nor a blank.
QChar firstSeparator(const QString &format, QChar fallback)
{
    bool quoted = false;
    bool seenLetter = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c.isLetter())
            seenLetter = true;
        else if (seenLetter && c != QLatin1Char(' '))
            return c;
    }
    return fallback;
}

// Runs of a pattern letter outside quotes: the longest, or 0 when the letter is absent.
qsizetype longestRun(const QString &format, QChar letter)
{
    qsizetype longest = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (!quoted && i + run < format.size() && format.at(i + run) == letter)
            ++run;
        longest = std::max(longest, run);
        i += run ? run : 1;
    }
    return longest;
}

bool twelveHour(const QString &format)
{
    return longestRun(format, QLatin1Char('A')) || longestRun(format, QLatin1Char('a'));
}

QChar plainSeparator(QChar candidate, const char *plain)
{
    for (const char *c = plain; *c; ++c) {
        if (candidate == QLatin1Char(*c))
            return candidate;
    }
    return QLatin1Char(plain[0]);
}

// Values that a format must write and read back unchanged: the ends of the calendar, a leap day,
// days that cannot pass for months, and the hours where a 12-hour clock turns.
bool roundTrips(const RegionalSettings &s)
{
    const DateTimeFormatter formatter(s);
    // Read as the settings give, without the forms of earlier runs, so that a format whose text
    // only those tolerate is not kept.
    const DateTimeReader reader(s, 2000, EarlierForms::Refused);
    static const int dates[][3] = {
        {1, 1, 1}, {9999, 12, 31}, {2024, 2, 29}, {2024, 12, 31}, {1999, 10, 23}};
    static const int times[][4] = {{0, 0, 0, 0},  {0, 0, 1, 0},     {0, 30, 0, 0},
                                   {12, 0, 0, 0}, {13, 30, 0, 250}, {23, 59, 59, 999}};
    for (const auto &d : dates) {
        for (const auto &t : times) {
            const WallDateTime value =
                WallDateTime::fromParts(d[0], d[1], d[2], t[0], t[1], t[2], t[3]);
            WallDateTime back;
            if (!reader.read(formatter.format(value), back) || back != value.addMSecs(-t[3]))
                return false;
        }
    }
    return true;
}

// The date in numbers alone, in the format's order: day and month as wide as the format shows
// them (two digits where it named the month), a four-digit year, and its separator when that is
// plain punctuation.
QString numericDate(const RegionalSettings &s)
{
    const bool named = longestRun(s.shortDateFormat, QLatin1Char('M')) > 2 ||
                       longestRun(s.shortDateFormat, QLatin1Char('d')) > 2;
    const QString day = named || longestRun(s.shortDateFormat, QLatin1Char('d')) != 1
                            ? QStringLiteral("dd")
                            : QStringLiteral("d");
    const QString month = named || longestRun(s.shortDateFormat, QLatin1Char('M')) != 1
                              ? QStringLiteral("MM")
                              : QStringLiteral("M");
    const QString year = QStringLiteral("yyyy");
    const QChar sep = plainSeparator(s.dateSeparator, "/.-");
    switch (s.dateOrder()) {
    case DateOrder::MonthDayYear:
        return month + sep + day + sep + year;
    case DateOrder::YearMonthDay:
        return year + sep + month + sep + day;
    case DateOrder::DayMonthYear:
        break;
    }
    return day + sep + month + sep + year;
}

QString numericTime(const RegionalSettings &s, bool twelve)
{
    const qsizetype hours = std::max(longestRun(s.longTimeFormat, QLatin1Char('h')),
                                     longestRun(s.longTimeFormat, QLatin1Char('H')));
    const QChar sep = plainSeparator(s.timeSeparator, ":.");
    QString hour = QString(hours == 1 ? 1 : 2, twelve ? QLatin1Char('h') : QLatin1Char('H'));
    return hour + sep + QStringLiteral("mm") + sep + QStringLiteral("ss") +
           (twelve ? QStringLiteral(" AP") : QString());
}

// What these settings write must read back to the same value. Where the short date or the long
// time would not (month names, text the reader does not take, markers the code page cannot hold
// or that are equal), the numeric form takes its place; settings that round-trip stay as they are.
RegionalSettings readableBack(RegionalSettings s)
{
    if (roundTrips(s))
        return s;
    RegionalSettings numeric = s;
    numeric.longTimeFormat = QStringLiteral("HH:mm:ss");
    numeric.timeSeparator = QLatin1Char(':');
    const bool named = longestRun(s.shortDateFormat, QLatin1Char('M')) > 2 ||
                       longestRun(s.shortDateFormat, QLatin1Char('d')) > 2;
    if (named || !roundTrips(numeric)) {
        s.shortDateFormat = numericDate(s);
        s.dateSeparator = plainSeparator(s.dateSeparator, "/.-");
        if (roundTrips(s))
            return s;
    }
    const bool twelve = twelveHour(s.longTimeFormat);
    s.longTimeFormat = numericTime(s, twelve);
    s.timeSeparator = plainSeparator(s.timeSeparator, ":.");
    if (twelve && !roundTrips(s))
        s.longTimeFormat = numericTime(s, false);
    return s;
}

// A marker the code page cannot hold whole is written with '?' in it: distinct enough to read
// back here, meaningless on any other machine.
bool writable(const QString &marker)
{
    return std::all_of(marker.begin(), marker.end(),
                       [](QChar c) { return cp1252::encode(c) != 0; });
}

} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings s;
    s.shortDateFormat = widenYear(locale.dateFormat(QLocale::ShortFormat));
    s.longTimeFormat = dropTimeZone(locale.timeFormat(QLocale::LongFormat));
    s.dateSeparator = firstSeparator(s.shortDateFormat, QLatin1Char('/'));
    s.timeSeparator = firstSeparator(s.longTimeFormat, QLatin1Char(':'));
    const QString decimal = locale.decimalPoint();
    s.decimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0);
    s.amMarker = locale.amText();
    s.pmMarker = locale.pmText();
    if (twelveHour(s.longTimeFormat) && !(writable(s.amMarker) && writable(s.pmMarker))) {
        s.longTimeFormat = numericTime(s, false);
        s.timeSeparator = plainSeparator(s.timeSeparator, ":.");
    }
    return readableBack(s);
}

RegionalSettings RegionalSettings::system()
{
    return fromLocale(QLocale::system());
}

DateOrder RegionalSettings::dateOrder() const
{
    const qsizetype d = shortDateFormat.indexOf(QLatin1Char('d'));
    const qsizetype m = shortDateFormat.indexOf(QLatin1Char('M'));
    const qsizetype y = shortDateFormat.indexOf(QLatin1Char('y'));
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return DateOrder::YearMonthDay;
    if (m >= 0 && d >= 0 && m < d)
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

} // namespace pensilio
