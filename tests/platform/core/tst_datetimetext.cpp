// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing dates and times as the data file and the displays use them.

#include "platform/core/Cp1252.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/Error.h"

#include <QLocale>
#include <QTest>

using namespace pensilio;

namespace {

// Tests DateTimeReader, DateTimeFormatter, RegionalSettings and WallDateTime: reading dates and
// times under regional formats, writing them back, and the round trip between the two. italian,
// american and iso build the three settings most rows use. show prints a WallDateTime as
// fixed-width text, so each row compares a single string. Every reader is built with 2026 as the
// current year, which supplies a missing year and fixes the two-digit year window. The locale
// sweeps go through every QLocale Qt knows, collect the failures and report them all in one
// message.
RegionalSettings italian()
{
    return RegionalSettings{}; // dd/MM/yyyy, HH:mm:ss, '/', ':', ','
}

// A month-first date and a 12-hour clock with an AM/PM marker, with '.' for decimals. The date and
// time separators keep their defaults.
RegionalSettings american()
{
    RegionalSettings s;
    s.shortDateFormat = QStringLiteral("M/d/yyyy");
    s.longTimeFormat = QStringLiteral("h:mm:ss AP");
    s.decimalSeparator = QLatin1Char('.');
    return s;
}

// Year first with '-' between date parts and '.' between time parts. The markers are whole words,
// which the "regional pm marker" row reads.
RegionalSettings iso()
{
    RegionalSettings s;
    s.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    s.longTimeFormat = QStringLiteral("HH.mm.ss");
    s.dateSeparator = QLatin1Char('-');
    s.timeSeparator = QLatin1Char('.');
    s.decimalSeparator = QLatin1Char(',');
    s.amMarker = QStringLiteral("vorm.");
    s.pmMarker = QStringLiteral("nachm.");
    return s;
}

// Fields are zero-padded to fixed widths, so year 999 prints as 0999 and rows compare exactly,
// e.g. 2025-01-09 07:05:00.000.
QString show(const WallDateTime &v)
{
    if (v.isNull())
        return QStringLiteral("invalid");
    const auto p = v.parts();
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'))
        .arg(p.second, 2, 10, QLatin1Char('0'))
        .arg(p.msec, 3, 10, QLatin1Char('0'));
}

} // namespace

class tst_DateTimeText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void invalidTextGivesTheExactMessage();
    void writes_data();
    void writes();
    void writtenTextReadsBack();
    void localeFormatsAreWidenedAndLoseTheZone_data();
    void localeFormatsAreWidenedAndLoseTheZone();
    void wallValuesCompareAsIntegers();
    void datesWrittenUnderAnyLocaleReadBack();
    void unreadableLocaleFormatsFallBackToNumbers_data();
    void unreadableLocaleFormatsFallBackToNumbers();
    void datesWrittenByEarlierRunsLoad_data();
    void datesWrittenByEarlierRunsLoad();
    void filesWrittenUnderTheCLocaleLoadUnderAnyLocale();
};

void tst_DateTimeText::reads_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    const RegionalSettings it = italian(), us = american(), ymd = iso();
    // Current year is 2026 throughout: two-digit years run from 1976 to 2075.
    QTest::newRow("dmy date and time")
        << it << QByteArray("09/12/2025 19:07:33") << "2025-12-09 19:07:33.000";
    QTest::newRow("dmy date alone is midnight")
        << it << QByteArray("09/12/2025") << "2025-12-09 00:00:00.000";
    QTest::newRow("single digits")
        << it << QByteArray("9/1/2025 7:05") << "2025-01-09 07:05:00.000";
    // Minutes and seconds may be left out; a lone hour number gives 07:00:00.
    QTest::newRow("hours alone") << it << QByteArray("9/1/2025 7") << "2025-01-09 07:00:00.000";
    QTest::newRow("milliseconds after the decimal separator")
        << it << QByteArray("9/1/2025 7:05:03,250") << "2025-01-09 07:05:03.250";
    // With only two numbers the year is the current one passed to the reader, 2026.
    QTest::newRow("two numbers take the current year")
        << it << QByteArray("9/1") << "2026-01-09 00:00:00.000";
    QTest::newRow("two-digit year inside the window's start")
        << it << QByteArray("1/1/76") << "1976-01-01 00:00:00.000";
    QTest::newRow("two-digit year before the window wraps")
        << it << QByteArray("1/1/75") << "2075-01-01 00:00:00.000";
    // A one-digit year goes through the same window, so 5 gives 2005. A three-digit year is taken
    // literally.
    QTest::newRow("one-digit year") << it << QByteArray("1/1/5") << "2005-01-01 00:00:00.000";
    QTest::newRow("three-digit year is taken as it is")
        << it << QByteArray("1/1/999") << "0999-01-01 00:00:00.000";
    QTest::newRow("blanks around")
        << it << QByteArray("  9/1/2025   7:05  ") << "2025-01-09 07:05:00.000";
    QTest::newRow("mdy with PM after")
        << us << QByteArray("12/9/2025 7:07:33 PM") << "2025-12-09 19:07:33.000";
    // The marker may come before or after the time and in any case.
    QTest::newRow("mdy with pm before, small letters")
        << us << QByteArray("12/9/2025 pm 7:07") << "2025-12-09 19:07:00.000";
    // On the 12-hour clock, 12 AM maps to hour 0 and 12 PM stays 12.
    QTest::newRow("12 AM is midnight")
        << us << QByteArray("12/9/2025 12:00 AM") << "2025-12-09 00:00:00.000";
    QTest::newRow("12 PM is noon")
        << us << QByteArray("12/9/2025 12:30 PM") << "2025-12-09 12:30:00.000";
    // Two numbers follow the order of the short date format: month then day for mdy and ymd, day
    // then month for dmy.
    QTest::newRow("mdy two numbers are month and day")
        << us << QByteArray("12/9") << "2026-12-09 00:00:00.000";
    QTest::newRow("ymd") << ymd << QByteArray("2025-12-09 19.07.33") << "2025-12-09 19:07:33.000";
    QTest::newRow("ymd two-digit year")
        << ymd << QByteArray("25-12-09") << "2025-12-09 00:00:00.000";
    QTest::newRow("ymd two numbers are month and day")
        << ymd << QByteArray("12-09") << "2026-12-09 00:00:00.000";
    QTest::newRow("regional pm marker")
        << ymd << QByteArray("2025-12-09 7.07 nachm.") << "2025-12-09 19:07:00.000";
    QTest::newRow("leap day") << it << QByteArray("29/02/2024") << "2024-02-29 00:00:00.000";

    const QString bad = QStringLiteral("invalid");
    // The refused rows cover each range: month 1 to 12, hour 0 to 23, minute 0 to 59, milliseconds
    // 0 to 999, hours up to 12 with a marker, and nothing left over at the end.
    QTest::newRow("empty") << it << QByteArray("") << bad;
    QTest::newRow("one number") << it << QByteArray("2025") << bad;
    QTest::newRow("no leap day") << it << QByteArray("29/02/2025") << bad;
    QTest::newRow("month 13") << it << QByteArray("01/13/2025") << bad;
    QTest::newRow("hour 24") << it << QByteArray("01/12/2025 24:00") << bad;
    QTest::newRow("minute 60") << it << QByteArray("01/12/2025 10:60") << bad;
    QTest::newRow("milliseconds 1000") << it << QByteArray("01/12/2025 10:00:00,1000") << bad;
    QTest::newRow("13 PM") << us << QByteArray("12/9/2025 13:00 PM") << bad;
    QTest::newRow("something follows") << it << QByteArray("01/12/2025 10:00 x") << bad;
    // A date part is required, so a time on its own is refused.
    QTest::newRow("a time without a date") << it << QByteArray("10:00:00") << bad;
    QTest::newRow("month name") << it << QByteArray("1 dicembre 2025") << bad;
    QTest::newRow("wrong separator") << it << QByteArray("01-12-2025") << bad;
    QTest::newRow("marker without a time") << us << QByteArray("12/9/2025 PM") << bad;
    // Year 0 written with four digits is refused, while a short year goes through the window.
    QTest::newRow("enormous number") << it << QByteArray("1/1/99999999999999") << bad;
    QTest::newRow("four-digit year zero") << it << QByteArray("1/1/0000") << bad;
}

void tst_DateTimeText::reads()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // 2026 is the current year the reader uses for missing and short years.
    const DateTimeReader reader(settings, 2026);
    WallDateTime value;
    const bool ok = reader.read(text, value);
    // A failed read shows as "invalid", so one expected column holds both outcomes.
    QCOMPARE(ok ? show(value) : QStringLiteral("invalid"), expected);
}

void tst_DateTimeText::invalidTextGivesTheExactMessage()
{
    const DateTimeReader reader(italian(), 2026);
    try {
        // Day 32 makes the text invalid. The byte 0xE8 must show in the message as the cp1252
        // character è.
        reader.readOrThrow(QByteArray("32/12/2025 \xe8"));
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("'32/12/2025 è' is not a valid date and time"));
    }
}

void tst_DateTimeText::writes_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<WallDateTime>("value");
    QTest::addColumn<QByteArray>("expected");
    // Every row shares the date 9 December 2025 and varies only the time.
    const auto at = [](int h, int m, int s, int ms) {
        return WallDateTime::fromParts(2025, 12, 9, h, m, s, ms);
    };
    QTest::newRow("date and time, milliseconds dropped")
        << italian() << at(19, 7, 33, 250) << QByteArray("09/12/2025 19:07:33");
    // The date alone is written when hour, minute and second are all zero. Milliseconds are
    // dropped before that test, so 999 ms still counts as midnight.
    QTest::newRow("midnight is the date alone")
        << italian() << at(0, 0, 0, 0) << QByteArray("09/12/2025");
    QTest::newRow("milliseconds past midnight still midnight")
        << italian() << at(0, 0, 0, 999) << QByteArray("09/12/2025");
    QTest::newRow("one second past midnight")
        << italian() << at(0, 0, 1, 0) << QByteArray("09/12/2025 00:00:01");
    QTest::newRow("12-hour clock")
        << american() << at(19, 7, 3, 0) << QByteArray("12/9/2025 7:07:03 PM");
    // Hours 12 to 23 are written with PM and hour 0 is written as 12 with AM.
    QTest::newRow("12-hour clock, noon")
        << american() << at(12, 0, 1, 0) << QByteArray("12/9/2025 12:00:01 PM");
    QTest::newRow("12-hour clock, after midnight")
        << american() << at(0, 30, 0, 0) << QByteArray("12/9/2025 12:30:00 AM");
    QTest::newRow("ymd") << iso() << at(8, 5, 0, 0) << QByteArray("2025-12-09 08.05.00");
    // A null value writes an empty byte array.
    QTest::newRow("null") << italian() << WallDateTime() << QByteArray();
}

void tst_DateTimeText::writes()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(WallDateTime, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(DateTimeFormatter(settings).format(value), expected);
}

void tst_DateTimeText::writtenTextReadsBack()
{
    for (const RegionalSettings &s : {italian(), american(), iso()}) {
        const DateTimeFormatter formatter(s);
        const DateTimeReader reader(s, 2026);
        // 86,399,000 ms is a day less one second, so each step moves 37 days less 37 seconds and
        // the time of day keeps drifting. 400 steps span 14,800 days, about 40 years from 1980.
        for (qint64 step = 0; step < 400; ++step) {
            const WallDateTime v =
                WallDateTime::fromParts(1980, 1, 1).addMSecs(step * 86'399'000LL * 37);
            WallDateTime back;
            QVERIFY2(reader.read(formatter.format(v), back), formatter.format(v).constData());
            // The formatter drops milliseconds, so the value read back must equal the original
            // less its msec part.
            QCOMPARE(back.raw(), v.raw() - v.parts().msec);
        }
    }
}

void tst_DateTimeText::localeFormatsAreWidenedAndLoseTheZone_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QChar>("dateSeparator");
    QTest::addColumn<QChar>("timeSeparator");
    QTest::newRow("Italian") << "it_IT"
                             << "dd/MM/yyyy"
                             << "HH:mm:ss" << QChar(u'/') << QChar(u':');
    QTest::newRow("German") << "de_DE"
                            << "dd.MM.yyyy"
                            << "HH:mm:ss" << QChar(u'.') << QChar(u':');
    QTest::newRow("American") << "en_US"
                              << "M/d/yyyy"
                              << "h:mm:ss AP" << QChar(u'/') << QChar(u':');
}

void tst_DateTimeText::localeFormatsAreWidenedAndLoseTheZone()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QChar, dateSeparator);
    QFETCH(QChar, timeSeparator);
    // The rows expect four-digit years and times with seconds, with no zone field left in the
    // formats.
    const RegionalSettings s = RegionalSettings::fromLocale(QLocale(locale));
    QCOMPARE(s.shortDateFormat, date);
    QCOMPARE(s.longTimeFormat, time);
    QCOMPARE(s.dateSeparator, dateSeparator);
    QCOMPARE(s.timeSeparator, timeSeparator);
}

void tst_DateTimeText::wallValuesCompareAsIntegers()
{
    // 2025-03-30 02:30 does not exist in Rome's local time; as a wall value it is ordinary.
    const WallDateTime gap = WallDateTime::fromParts(2025, 3, 30, 2, 30);
    QVERIFY(!gap.isNull());
    // Comparison is a plain integer order, so a time missing from a local clock sorts between its
    // neighbours like any other.
    QVERIFY(WallDateTime::fromParts(2025, 3, 30, 2, 0) < gap);
    QVERIFY(gap < WallDateTime::fromParts(2025, 3, 30, 3, 0));
    // fromParts(1, 1, 1) has raw 0, and the null value must still sort below it.
    QVERIFY(WallDateTime() < WallDateTime::fromParts(1, 1, 1));
    QCOMPARE(gap.parts().hour, 2);
    QCOMPARE(WallDateTime::fromParts(1, 1, 1).raw(), 0);
}

// Under 26 of 80 settings the data file's dates did not read back: month names, a "()" left by
// the dropped time zone, blanks after separators, AM/PM markers that became "?" and so turned
// 13:30 into 01:30. Every locale Qt knows must now read back what it writes.
void tst_DateTimeText::datesWrittenUnderAnyLocaleReadBack()
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against an empty or tiny locale list, which would let the sweep pass without checking
    // anything.
    QVERIFY(locales.size() > 100);
    const WallDateTime values[] = {
        WallDateTime::fromParts(2024, 2, 1),                   // midnight: the date alone
        WallDateTime::fromParts(2024, 2, 1, 13, 30),           // past noon
        WallDateTime::fromParts(2024, 12, 31, 12, 0),          // noon
        WallDateTime::fromParts(2024, 10, 23, 0, 0, 1),        // just past midnight
        WallDateTime::fromParts(2024, 2, 29, 23, 59, 59, 999), // milliseconds are dropped
        WallDateTime::fromParts(1, 1, 1, 0, 30),               // the first year
        WallDateTime::fromParts(9999, 12, 31, 23, 59, 59),     // the last
    };
    QStringList failures;
    for (const QLocale &locale : locales) {
        const RegionalSettings s = RegionalSettings::fromLocale(locale);
        const DateTimeFormatter formatter(s);
        const DateTimeReader reader(s, 2026);
        for (const WallDateTime &v : values) {
            const QByteArray text = formatter.format(v);
            WallDateTime back;
            // The read-back value is compared without milliseconds. Failures are capped at 20 so
            // the message stays readable, and each is decoded from cp1252 for display.
            if ((!reader.read(text, back) || back != v.addMSecs(-v.parts().msec)) &&
                failures.size() < 20)
                failures << locale.name() + QStringLiteral(": ") + cp1252::toUnicode(text);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

void tst_DateTimeText::unreadableLocaleFormatsFallBackToNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("expected"); // 2024-02-01 13:30:05
    // Settings that already read back keep writing exactly as before.
    QTest::newRow("Italian kept") << "it_IT" << QByteArray("01/02/2024 13:30:05");
    QTest::newRow("American kept") << "en_US" << QByteArray("2/1/2024 1:30:05 PM");
    QTest::newRow("German kept") << "de_DE" << QByteArray("01.02.2024 13:30:05");
    QTest::newRow("French kept") << "fr_FR" << QByteArray("01/02/2024 13:30:05");
    // Month names give way to day, month and year in numbers.
    QTest::newRow("C month name") << "C" << QByteArray("01/02/2024 13:30:05");
    // The "()" that the dropped time zone left is no longer written.
    QTest::newRow("Spanish zone leftover") << "es_ES" << QByteArray("1/2/2024 13:30:05");
    QTest::newRow("Catalan zone leftover") << "ca_ES" << QByteArray("1/2/2024 13:30:05");
    // Blanks after the separators: the separator alone.
    QTest::newRow("Hungarian blanks") << "hu_HU" << QByteArray("2024.02.01 13:30:05");
    QTest::newRow("Slovak blanks") << "sk_SK" << QByteArray("1.2.2024 13:30:05");
    // AM and PM both become "?" in the code page: the 24-hour clock.
    QTest::newRow("Greek markers") << "el_GR" << QByteArray("1/2/2024 13:30:05");
    QTest::newRow("Tamil markers") << "ta_IN" << QByteArray("1/2/2024 13:30:05");
    // One marker the code page cannot hold whole: "???" and "????" read back here and nowhere else.
    QTest::newRow("Amharic markers") << "am_ET" << QByteArray("01/02/2024 13:30:05");
    QTest::newRow("Fulah PM marker") << "ff_GM" << QByteArray("1/2/2024 13:30:05");
    QTest::newRow("Korean") << "ko_KR" << QByteArray("2024.2.1 13:30:05");
    QTest::newRow("Japanese") << "ja_JP" << QByteArray("2024/02/01 13:30:05");
}

void tst_DateTimeText::unreadableLocaleFormatsFallBackToNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, expected);
    const RegionalSettings s = RegionalSettings::fromLocale(QLocale(locale));
    // A single fixed value, 2024-02-01 13:30:05, so each row checks only the text a locale's
    // settings produce.
    QCOMPARE(DateTimeFormatter(s).format(WallDateTime::fromParts(2024, 2, 1, 13, 30, 5)), expected);
}

void tst_DateTimeText::datesWrittenByEarlierRunsLoad_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    const RegionalSettings it = italian(), us = american(), ymd = iso();
    const QString feb1 = QStringLiteral("2024-02-01 13:30:00.000");
    // Forms written by earlier runs, such as month names, are read under any settings, including a
    // reader whose time separator is '.'.
    QTest::newRow("C month name, Italian reading")
        << it << QByteArray("1 Feb 2024 13:30:00") << feb1;
    QTest::newRow("C month name, American reading")
        << us << QByteArray("1 Feb 2024 13:30:00") << feb1;
    QTest::newRow("C month name, ymd reading with '.' in times")
        << ymd << QByteArray("1 Feb 2024 13:30:00") << feb1;
    QTest::newRow("C month name at midnight")
        << it << QByteArray("31 Dec 9999") << "9999-12-31 00:00:00.000";
    QTest::newRow("long month name, any case") << it << QByteArray("1 FEBRUARY 2024 13:30") << feb1;
    QTest::newRow("month name first") << it << QByteArray("Feb 1, 2024 1:30:00 PM") << feb1;
    QTest::newRow("year first") << us << QByteArray("2024 Feb 1 13:30:00") << feb1;
    QTest::newRow("Spanish zone leftover") << it << QByteArray("1/2/2024 13:30:00 ()") << feb1;
    QTest::newRow("Croatian blanks and leftover")
        << RegionalSettings::fromLocale(QLocale(QStringLiteral("hr_HR")))
        << QByteArray("01. 02. 2024. 13:30:00 ()") << feb1;
    // A trailing decimal separator with no digits after it is read as zero milliseconds.
    QTest::newRow("trailing comma") << it << QByteArray("01/02/2024 13:30:00,") << feb1;
    QTest::newRow("bracket leftover after the marker")
        << us << QByteArray("2/1/2024 1:30:00 PM []") << feb1;

    const QString bad = QStringLiteral("invalid");
    // Month names must match a whole known word, and only one name is allowed. A bracket leftover
    // is accepted only at the end and only when empty.
    QTest::newRow("unknown month") << it << QByteArray("1 Fab 2024") << bad;
    QTest::newRow("two month names") << it << QByteArray("Feb Mar 2024") << bad;
    QTest::newRow("month name prefix of a word") << it << QByteArray("1 Febx 2024") << bad;
    QTest::newRow("leftover before the time") << it << QByteArray("01/02/2024 () 13:30") << bad;
    QTest::newRow("other text in brackets") << it << QByteArray("01/02/2024 13:30 (CET)") << bad;
}

void tst_DateTimeText::datesWrittenByEarlierRunsLoad()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    WallDateTime value;
    // The default reader accepts the earlier forms; the check below builds the same reader with
    // them refused.
    const bool ok = DateTimeReader(settings, 2026).read(text, value);
    QCOMPARE(ok ? show(value) : QStringLiteral("invalid"), expected);
    // Only earlier runs wrote these; settings are never kept because of them.
    if (ok)
        QVERIFY(!DateTimeReader(settings, 2026, EarlierForms::Refused).read(text, value));
}

// A run under LANG=C.UTF-8 wrote "1 Feb 2024 13:30:00"; the next run under any other setting
// stopped at the first memo line.
void tst_DateTimeText::filesWrittenUnderTheCLocaleLoadUnderAnyLocale()
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QStringList failures;
    for (const QLocale &locale : locales) {
        const DateTimeReader reader(RegionalSettings::fromLocale(locale), 2026);
        WallDateTime afternoon, midnight;
        // Each locale must read both the afternoon form and the date-only midnight form at the
        // last supported year.
        if (!reader.read(QByteArray("1 Feb 2024 13:30:00"), afternoon) ||
            afternoon != WallDateTime::fromParts(2024, 2, 1, 13, 30) ||
            !reader.read(QByteArray("31 Dec 9999"), midnight) ||
            midnight != WallDateTime::fromParts(9999, 12, 31))
            failures << locale.name();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(tst_DateTimeText)
#include "tst_datetimetext.moc"
