// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the table as TAB-separated Windows-1252 text, byte for byte.

#include "support/TestFiles.h"
#include "platform/core/Error.h"
#include "support_memotable.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using pensilio::testing::readFile;
using pensilio::testing::writeFile;

using namespace pensilio;
using namespace pensilio::memdata;
using pensilio::testing::MemoTable;

namespace {

// Checks that the memo table saves and loads its TAB-separated text file byte for byte, and that
// each load reports what it could not take whole. Each test fills a MemoTable, writes or saves a
// file in the temporary directory, then loads it into a fresh MemoTable and compares the bytes, a
// flattened dump of the rows, or a one-line summary of the TextFileReport. Data-driven tests pair
// a _data slot listing file contents and expectations with a body that fetches one row at a time.
// The helpers dump, summary, form and iso turn tables, reports and dates into plain strings so
// that expectations can be written as literals, and utf16 builds encoded input by hand. kHeader is
// the first line of every file the table writes: four names, three TABs and CRLF, 30 bytes in all.
const QByteArray kHeader("DataOra\tOggetto\tnote\tNumScad\r\n");

// Each row as "date|subject|note|key|creation number", rows joined by ";".
QString dump(const MemoTable &m)
{
    // Walks the rows by position through rowAt, so the dump shows the order the table keeps and
    // not the order of insertion. fromLatin1 maps each display byte to the code point of the same
    // number, so the byte 0xE8 is expected as U+00E8 and 0x80 as U+0080.
    QStringList rows;
    for (int i = 0; i < m.table.recordCount(); ++i) {
        const RowId r = m.table.rowAt(i);
        QStringList cells;
        // The fifth cell, recId, is the creation number, which counts rows in the order they were
        // read.
        for (int f : {m.dataOra, m.oggetto, m.note, m.numScad, m.recId})
            cells << QString::fromLatin1(m.table.displayText(r, f));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

QString form(DateForm f)
{
    // Picks a name by the integer value of f.order and appends the separator character, so
    // day-month-year with '/' gives "DMY/".
    static const char *const orders[] = {"MDY", "DMY", "YMD"};
    return QLatin1String(orders[static_cast<int>(f.order)]) + QLatin1Char(f.separator);
}

QString iso(WallDateTime value)
{
    // Only the date parts are kept, so 2024-11-05 19:07:33 prints as "2024-11-05".
    const WallDateTime::Parts p = value.parts();
    return QString::asprintf("%04d-%02d-%02d", p.year, p.month, p.day);
}

// Settings as a machine of each kind gives them.
RegionalSettings settingsOf(const QString &kind)
{
    // Starts from default settings and overrides only the fields named for a kind. Any other kind,
    // it_IT included, returns the defaults unchanged.
    RegionalSettings s;
    if (kind == QLatin1String("en_US")) {
        s.shortDateFormat = QStringLiteral("M/d/yyyy");
        s.longTimeFormat = QStringLiteral("h:mm:ss AP");
        s.decimalSeparator = QLatin1Char('.');
    } else if (kind == QLatin1String("de_DE")) {
        s.shortDateFormat = QStringLiteral("dd.MM.yyyy");
        s.dateSeparator = QLatin1Char('.');
    } else if (kind == QLatin1String("sv_SE")) {
        s.shortDateFormat = QStringLiteral("yyyy-MM-dd");
        s.dateSeparator = QLatin1Char('-');
    }
    return s;
}

// The report in short: what the load did, item by item.
QString summary(const TextFileReport &r)
{
    // Items follow a fixed order joined by "; ". A report with nothing to tell gives the empty
    // string, which the tests read as a load that took the file whole.
    QStringList out;
    if (r.encoding == TextFileReport::Encoding::Utf8)
        out << QStringLiteral("utf-8");
    if (r.encoding == TextFileReport::Encoding::Utf16)
        out << QStringLiteral("utf-16");
    if (r.foreignCharacters)
        out << QStringLiteral("foreign %1").arg(r.foreignCharacters);
    if (r.zeroByteLine)
        out << QStringLiteral("zero byte in line %1").arg(r.zeroByteLine);
    if (r.headerMissing)
        out << QStringLiteral("no header, read as ") + r.standardColumns.join(QLatin1Char(','));
    if (!r.missingFields.isEmpty())
        out << QStringLiteral("missing ") + r.missingFields.join(QLatin1Char(','));
    if (!r.droppedColumns.isEmpty())
        out << QStringLiteral("dropped ") + r.droppedColumns.join(QLatin1Char(','));
    if (!r.repeatedFields.isEmpty())
        out << QStringLiteral("repeated ") + r.repeatedFields.join(QLatin1Char(','));
    if (r.cutValues)
        out << QStringLiteral("cut %1 from line %2 in %3")
                   .arg(r.cutValues)
                   .arg(r.firstCutLine)
                   .arg(r.firstCutField);
    if (r.lastLineUnended)
        out << QStringLiteral("unended");
    if (r.otherSettings)
        out << QStringLiteral("other settings");
    // The chosen date form is told when the file came from other settings or when some dates could
    // be read two ways; " (regional)" is added when dateFormIsRegional is set.
    if (r.otherSettings || r.ambiguousDates)
        out << QStringLiteral("read as ") + form(r.dateForm) +
                   (r.dateFormIsRegional ? QStringLiteral(" (regional)") : QString());
    // With ambiguous dates the example is shown under both readings; otherwise, for a file from
    // other settings, only the one value that was read is shown.
    if (r.ambiguousDates)
        out << QStringLiteral("not as %1: \"%2\" %3 or %4")
                   .arg(form(r.alternativeForm), r.exampleDate, iso(r.exampleValue),
                        iso(r.exampleAlternative));
    else if (r.otherSettings)
        out << QStringLiteral("\"%1\" %2").arg(r.exampleDate, iso(r.exampleValue));
    // leftOut holds only the listed lines, while leftOutLines counts them all. For 12 bad lines
    // with 10 listed, the last item is "2 more left out".
    for (const TextFileReport::LeftOut &left : r.leftOut)
        out << QStringLiteral("line %1: %2").arg(left.line).arg(left.cause);
    if (r.leftOutLines > static_cast<int>(r.leftOut.size()))
        out << QStringLiteral("%1 more left out").arg(r.leftOutLines - int(r.leftOut.size()));
    return out.join(QStringLiteral("; "));
}

// Writes each UTF-16 code unit as two bytes in the chosen order, optionally after U+FEFF.
// Iterating QChar walks code units, so a character beyond the Basic Multilingual Plane becomes a
// surrogate pair of four bytes.
QByteArray utf16(const QString &text, bool bigEndian, bool mark)
{
    QByteArray out;
    const QString marked = mark ? QString(QChar(0xFEFF)) + text : text;
    for (QChar c : marked) {
        // For U+00E8, hi is 0x00 and lo is 0xE8, giving E8 00 little-endian and 00 E8 big-endian.
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode());
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// QtTest runs every slot on one object, so all tests share a single temporary directory made with
// the object, and init checks before each test that it exists. Tests that reuse a name such as
// r.dat overwrite the file through writeFile. path resolves names inside that directory;
// "none/Memodata.dat" points into a subdirectory that is never made.
class tst_TableTextFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void writesTheWorkedExample();
    void emptyTableWritesTheHeaderAlone();
    void writingAndReadingKeepsMemosAndTheirOrder();
    void valuesWithTabsAndLineBreaksSurvive();
    void reads_data();
    void reads();
    void aBadLineHidesNoMemoAfterIt_data();
    void aBadLineHidesNoMemoAfterIt();
    void fileFromOtherSettingsLoadsWhole_data();
    void fileFromOtherSettingsLoadsWhole();
    void fileWrittenUnderAnyLocaleLoadsWholeUnderAnother();
    void loadReportsWhatItCouldNotTakeWhole_data();
    void loadReportsWhatItCouldNotTakeWhole();
    void codePageTextThatLooksLikeUtf8ReadsBackUnchanged_data();
    void codePageTextThatLooksLikeUtf8ReadsBackUnchanged();
    void emptyFileChangesNothing();
    void fileErrorsNameTheFile();
    void pendingRowIsEndedBeforeWriting();
    void saveOfManyMegabytesIsWrittenWhole();
    void loadReadsTheClockOnceNotPerLine();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void tst_TableTextFile::writesTheWorkedExample()
{
    MemoTable m;
    m.table.append();
    m.table.setFieldDateTime(m.dataOra, WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
    m.table.setFieldText(m.oggetto, "Riunione");
    m.table.setFieldText(m.note, "Portare i documenti");
    m.table.setFieldText(m.numScad, "251209190733");
    m.table.post();
    m.table.saveTextFile(path("Memodata.dat"));
    const QByteArray bytes = readFile(path("Memodata.dat"));
    // The line holds day-first date and time with seconds, but not the 250 milliseconds. That is
    // 63 bytes (19 + 1 + 8 + 1 + 19 + 1 + 12 + 2), which with the 30-byte header gives 93.
    QCOMPARE(bytes.size(), 93);
    QCOMPARE(bytes,
             kHeader + "09/12/2025 19:07:33\tRiunione\tPortare i documenti\t251209190733\r\n");

    MemoTable back;
    back.table.loadTextFile(path("Memodata.dat"));
    // Loading gives back the same moment with milliseconds at zero, because the text carried none.
    QCOMPARE(back.table.dateTime(back.table.rowAt(0), back.dataOra),
             WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 0));
}

void tst_TableTextFile::emptyTableWritesTheHeaderAlone()
{
    MemoTable m;
    m.table.saveTextFile(path("empty.dat"));
    QCOMPARE(readFile(path("empty.dat")), kHeader);
    // 7 + 7 + 4 + 7 letters, 3 TABs and CRLF make 30 bytes.
    QCOMPARE(kHeader.size(), 30);
}

void tst_TableTextFile::writingAndReadingKeepsMemosAndTheirOrder()
{
    MemoTable m;
    m.add("tie1", 10);
    m.add("tie2", 10); // goes first among the ties
    m.add("late", 12);
    m.add("midnight", 0);
    m.add("\xe8 accentata \x80", 11);
    m.table.saveTextFile(path("a.dat"));
    MemoTable back;
    back.table.loadTextFile(path("a.dat"));
    // The rows come back sorted by time: midnight first, written as a date alone, then the two
    // ties in the order the file lists them, then 11 and 12. Creation numbers run 1 to 5 in file
    // order.
    QCOMPARE(dump(back),
             QStringLiteral("09/12/2025|midnight||251209190733|1;"
                            "09/12/2025 10:00:00|tie2||251209190733|2;"
                            "09/12/2025 10:00:00|tie1||251209190733|3;"
                            "09/12/2025 11:00:00|\u00e8 accentata \u0080||251209190733|4;"
                            "09/12/2025 12:00:00|late||251209190733|5"));
    back.table.saveTextFile(path("b.dat"));
    // Saving what was loaded gives the same bytes, so a save and load cycle is stable.
    QCOMPARE(readFile(path("b.dat")), readFile(path("a.dat")));
    // After a load the cursor stands on the first row.
    QCOMPARE(back.table.currentPosition(), 0);
}

void tst_TableTextFile::valuesWithTabsAndLineBreaksSurvive()
{
    MemoTable m;
    m.table.append();
    m.table.setFieldText(m.oggetto, "a\tb");
    m.table.setFieldText(m.note, "riga 1\r\nriga 2\nriga 3\rfine\t.");
    m.table.post();
    m.table.saveTextFile(path("c.dat"));
    const QByteArray bytes = readFile(path("c.dat"));
    QCOMPARE(bytes.count('\n'), 2); // the header and the one memo: no value breaks a line
    // Three TABs in the header and three between the memo's four values make six, so the TABs
    // inside the subject and the note are not written as TAB bytes.
    QCOMPARE(bytes.count('\t'), 6);
    MemoTable back;
    back.table.loadTextFile(path("c.dat"));
    QCOMPARE(back.table.recordCount(), 1);
    const RowId r = back.table.rowAt(0);
    QCOMPARE(back.table.text(r, back.oggetto).toByteArray(), QByteArray("a\tb"));
    QCOMPARE(back.table.text(r, back.note).toByteArray(),
             QByteArray("riga 1\r\nriga 2\nriga 3\rfine\t."));
}

void tst_TableTextFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // The clock reads 09/12/2025 19:07:33 and the default key is 251209190733.
    const QByteArray memo("01/02/2024 08:30:00\tA\tnota\tK1\r\n");
    // A line with fewer pieces than columns leaves the missing fields to their defaults, here the
    // key from the clock.
    QTest::newRow("three pieces take the default key")
        << kHeader + "01/02/2024 08:30:00\tA\tnota\r\n"
        << "01/02/2024 08:30:00|A|nota|251209190733|1";
    // The creation number is 1 because it counts rows read, not the lines of the file.
    QTest::newRow("empty date piece is the time of reading") << kHeader + "\tA\tnota\tK1\r\n"
                                                             << "09/12/2025 19:07:33|A|nota|K1|1";
    QTest::newRow("empty line is a memo of defaults")
        << kHeader + memo + "\r\n" + memo
        << "01/02/2024 08:30:00|A|nota|K1|1;01/02/2024 08:30:00|A|nota|K1|3;"
           "09/12/2025 19:07:33|||251209190733|2";
    // Column names are matched without regard to letter case.
    QTest::newRow("header in other letter cases")
        << QByteArray("dataora\tOGGETTO\tNote\tnumscad\r\n") + memo
        << "01/02/2024 08:30:00|A|nota|K1|1";
    // RecId values are read by no field; the creation number is given afresh as 1 and not taken
    // from 77.
    QTest::newRow("header naming RecId ignores it")
        << QByteArray(
               "RecId\tDataOra\tOggetto\tnote\tNumScad\r\n77\t01/02/2024 08:30:00\tA\tnota\tK1\r\n")
        << "01/02/2024 08:30:00|A|nota|K1|1";
    // Colore matches no field, and the second Oggetto value, B, replaces A. With no DataOra
    // column, the date is the time of reading.
    QTest::newRow("unknown and repeated columns")
        << QByteArray("Oggetto\tColore\tOggetto\r\nA\trosso\tB\r\n")
        << "09/12/2025 19:07:33|B||251209190733|1";
    // A lone CR also ends a line, both after the header and at the end of the file.
    QTest::newRow("CR-only line ends")
        << QByteArray("DataOra\tOggetto\r01/01/2024\tX\r") << "01/01/2024|X||251209190733|1";
    // The last line has no line end and is still read.
    QTest::newRow("LF-only line ends")
        << QByteArray("DataOra\tOggetto\n01/01/2024\tX\n02/01/2024\tY")
        << "01/01/2024|X||251209190733|1;02/01/2024|Y||251209190733|2";
    // The subject keeps only its first 50 characters.
    QTest::newRow("60-character subject is cut to 50")
        << QByteArray("Oggetto\r\n") + QByteArray(60, 's') + "\r\n"
        << QStringLiteral("09/12/2025 19:07:33|%1||251209190733|1")
               .arg(QString(50, QLatin1Char('s')));
    // Rows sort by date, and rows with equal dates keep their file order. C, from 2023, comes
    // first although it was read third.
    QTest::newRow("ties keep file order")
        << kHeader + "01/01/2024\tB\r\n01/01/2024\tA\r\n01/01/2023\tC\r\n"
        << "01/01/2023|C||251209190733|3;01/01/2024|B||251209190733|1;01/01/2024|A||251209190733|2";
    // A TAB at the end of the line does not start a further empty piece, so the note stays empty.
    QTest::newRow("trailing TAB gives no empty piece")
        << QByteArray("Oggetto\tnote\r\nA\t\r\n") << "09/12/2025 19:07:33|A||251209190733|1";
    // Reading stops at the zero byte, so the second copy of the memo is never read.
    QTest::newRow("a zero byte ends the content")
        << kHeader + memo + QByteArray("\0", 1) + memo << "01/02/2024 08:30:00|A|nota|K1|1";
    // A header with no memo lines loads no rows.
    QTest::newRow("header alone") << kHeader << "";
}

void tst_TableTextFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    writeFile(path("r.dat"), content);
    MemoTable m;
    m.table.loadTextFile(path("r.dat"));
    QCOMPARE(dump(m), expected);
    // The load leaves no row in insert or edit state.
    QCOMPARE(m.table.state(), TableState::Browse);
}

// One bad line used to stop the load: every memo after it was missing and the end wrote the
// file without them. Now the line alone is left out, and the report says which and why.
void tst_TableTextFile::aBadLineHidesNoMemoAfterIt_data()
{
    // The report column is compared with summary(told), so it lists items in summary's order.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");
    // The creation number counts the rows read: a line left out takes none.
    QTest::newRow("bad date on the first memo line")
        << kHeader + "31/02/2024 10:00\tX\r\n02/01/2024\tB\r\n01/01/2024\tA\r\n"
        << "01/01/2024|A||251209190733|2;02/01/2024|B||251209190733|1"
        << "line 2: '31/02/2024 10:00' is not a valid date and time";
    QTest::newRow("surplus value in the middle")
        << kHeader +
               "02/01/2024\tB\r\n01/01/2024\tA\r\n01/01/2024\tX\tn\tK\tsurplus\r\n03/01/2024\tC\r\n"
        << "01/01/2024|A||251209190733|2;02/01/2024|B||251209190733|1;"
           "03/01/2024|C||251209190733|3"
        << "line 4: List index out of bounds (4)";
    // "unended" comes before the left-out line because summary tells lastLineUnended first.
    QTest::newRow("bad date on the last line, without a line break")
        << kHeader + "02/01/2024\tB\r\ndomani\tZ"
        << "02/01/2024|B||251209190733|1"
        << "unended; line 3: 'domani' is not a valid date and time";
    // With only an Oggetto column, "A\t\tB" has three pieces, the empty one included, so index 1
    // is already past the columns. Only C loads, as number 1.
    QTest::newRow("surplus on the first memo line, even if empty")
        << QByteArray("Oggetto\r\nA\t\tB\r\nC\r\n") << "09/12/2025 19:07:33|C||251209190733|1"
        << "missing DataOra,note,NumScad; line 2: List index out of bounds (1)";
    // The surplus piece leaves the whole line out, so its 51-character subject is never cut or
    // counted, and no row loads.
    QTest::newRow("a long value on a line left out is not told as cut")
        << kHeader + "01/01/2024\t" + QByteArray(51, 's') + "\tn\tK\tsurplus\r\n"
        << ""
        << "line 2: List index out of bounds (4)";
    QByteArray many = kHeader;
    QStringList listed;
    for (int line = 2; line <= 13; ++line) {
        many += "x" + QByteArray::number(line) + "\tA\r\n";
        if (line <= 11)
            listed << QStringLiteral("line %1: 'x%1' is not a valid date and time").arg(line);
    }
    QTest::newRow("many bad lines: the first ten are listed")
        << many + "01/01/2024\tB\r\n"
        << "01/01/2024|B||251209190733|1"
        << listed.join(QStringLiteral("; ")) + QStringLiteral("; 2 more left out");
}

void tst_TableTextFile::aBadLineHidesNoMemoAfterIt()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, report);
    writeFile(path("bad.dat"), content);
    MemoTable m;
    TextFileReport told;
    m.table.loadTextFile(path("bad.dat"), &told);
    QCOMPARE(dump(m), expected);
    QCOMPARE(summary(told), report);
    // whole() is false whenever any line was left out.
    QVERIFY(!told.whole());
    QCOMPARE(m.table.state(), TableState::Browse); // no half-read row is left pending
    m.add("new", 1);
    // Rows in the dump are joined by ';', so their count is the number of semicolons plus one, and
    // the new row adds one more. An empty dump means no loaded rows, so the count is 1.
    QCOMPARE(m.table.recordCount(), expected.isEmpty() ? 1 : expected.count(QLatin1Char(';')) + 2);

    // A caller that asks for no report hears of the first line left out, after the whole load.
    MemoTable unasked;
    // Without a report, the load still reads every line it can, then throws TextFileLineError
    // carrying the cause of the first line left out.
    try {
        unasked.table.loadTextFile(path("bad.dat"));
        QFAIL("no error");
    } catch (const TextFileLineError &e) {
        QCOMPARE(e.message(), told.leftOut.front().cause);
    }
    // The throw comes after the load, so the rows read are kept.
    QCOMPARE(dump(unasked), expected);
}

// A file travels with the program. Written under other regional settings, it used to load
// nothing, or swap day and month silently up to the first date that would not read.
void tst_TableTextFile::fileFromOtherSettingsLoadsWhole_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");
    // 25 can only be a day, which fixes day-month-year for the whole file even though en_US reads
    // the month first. Dates are shown in the reader's format, with a 12-hour clock.
    QTest::newRow("day-month-year under en_US: a day over 12 tells the order")
        << "en_US" << kHeader + "05/11/2024 19:07:33\tA\tn\tK\r\n25/11/2024\tB\tn\tK\r\n"
        << "11/5/2024 7:07:33 PM|A|n|K|1;11/25/2024|B|n|K|2"
        << "other settings; read as DMY/; \"05/11/2024 19:07:33\" 2024-11-05";
    // Both readings are valid for every date, so the regional month-first order is taken and the
    // report gives both. Jan 2 then sorts before May 11.
    QTest::newRow("day-month-year under en_US, every day 12 or less: the regional order wins")
        << "en_US" << kHeader + "05/11/2024 19:07:33\tA\tn\tK\r\n01/02/2024\tB\tn\tK\r\n"
        << "1/2/2024|B|n|K|2;5/11/2024 7:07:33 PM|A|n|K|1"
        << "read as MDY/ (regional); not as DMY/: \"05/11/2024 19:07:33\" 2024-05-11 or "
           "2024-11-05";
    // The it_IT settings here are the defaults; the file is month first with a 12-hour time, and
    // 25 fixes the order.
    QTest::newRow("month-day-year with a 12-hour clock under it_IT")
        << "it_IT" << kHeader + "11/25/2024 7:07:33 PM\tA\tn\tK\r\n1/2/2024\tB\tn\tK\r\n"
        << "02/01/2024|B|n|K|2;25/11/2024 19:07:33|A|n|K|1"
        << "other settings; read as MDY/; \"11/25/2024 7:07:33 PM\" 2024-11-25";
    // Only the separator differs from the reader's form; the dump shows the date in the reader's
    // format with '/'.
    QTest::newRow("dots under it_IT")
        << "it_IT" << kHeader + "25.11.2024 19:07:33\tA\tn\tK\r\n"
        << "25/11/2024 19:07:33|A|n|K|1"
        << "other settings; read as DMY. (regional); \"25.11.2024 19:07:33\" 2024-11-25";
    // Both readings are valid, so the regional day-first order is taken and the report gives both
    // values.
    QTest::newRow("dots under it_IT, every day 12 or less")
        << "it_IT" << kHeader + "05.11.2024\tA\tn\tK\r\n"
        << "05/11/2024|A|n|K|1"
        << "other settings; read as DMY. (regional); not as MDY.: \"05.11.2024\" 2024-11-05 or "
           "2024-05-11";
    // A time written with dots, as in 19.07.33, is still read as 19:07:33.
    QTest::newRow("dots in the time as well")
        << "it_IT" << kHeader + "25.11.2024 19.07.33\tA\tn\tK\r\n"
        << "25/11/2024 19:07:33|A|n|K|1"
        << "other settings; read as DMY. (regional); \"25.11.2024 19.07.33\" 2024-11-25";
    // The dashes and the four-digit first number give year-month-day.
    QTest::newRow("year-month-day under en_US")
        << "en_US" << kHeader + "2024-11-25 19:07:33\tA\tn\tK\r\n2024-01-02\tB\tn\tK\r\n"
        << "1/2/2024|B|n|K|2;11/25/2024 7:07:33 PM|A|n|K|1"
        << "other settings; read as YMD-; \"2024-11-25 19:07:33\" 2024-11-25";
    // de_DE expects dots, so a slash-separated file counts as other settings while the day-first
    // order stays regional.
    QTest::newRow("day-month-year under de_DE")
        << "de_DE" << kHeader + "25/11/2024\tA\tn\tK\r\n"
        << "25.11.2024|A|n|K|1"
        << "other settings; read as DMY/ (regional); \"25/11/2024\" 2024-11-25";
    // Under sv_SE, year first, "25/11/24" reads as 2025-11-24. Day first gives 2024-11-25, so both
    // are reported and the regional order wins.
    QTest::newRow("two-digit years under sv_SE leave year-first open: the regional order wins")
        << "sv_SE" << kHeader + "25/11/24\tA\tn\tK\r\n"
        << "2025-11-24|A|n|K|1"
        << "other settings; read as YMD/ (regional); not as DMY/: \"25/11/24\" 2025-11-24 or "
           "2024-11-25";
    // A file in the reader's own format, with every day 12 or less, gives an empty report.
    QTest::newRow("a file of these settings, every day 12 or less, says nothing")
        << "it_IT" << kHeader + "05/11/2024 19:07:33\tA\tn\tK\r\n01/02/2024\tB\tn\tK\r\n"
        << "01/02/2024|B|n|K|2;05/11/2024 19:07:33|A|n|K|1"
        << "";
    // The first line fixes day-month-year with dots; the dashed line fits neither that form nor
    // the regional one and is left out, so C becomes number 2.
    QTest::newRow("a line in yet another form is left out")
        << "en_US"
        << kHeader + "25.11.2024\tA\tn\tK\r\n2024-11-05\tB\tn\tK\r\n26.11.2024\tC\tn\tK\r\n"
        << "11/25/2024|A|n|K|1;11/26/2024|C|n|K|2"
        << "other settings; read as DMY.; \"25.11.2024\" 2024-11-25; line 3: '2024-11-05' is "
           "not a valid date and time";
    // An unreadable date among dates that fit the reader's format is only a bad line and does not
    // count as a sign of other settings.
    QTest::newRow("a bad date among this machine's dates is no sign of other settings")
        << "it_IT" << kHeader + "05/11/2024\tA\tn\tK\r\nnon una data\tB\tn\tK\r\n"
        << "05/11/2024|A|n|K|1"
        << "line 3: 'non una data' is not a valid date and time";
    // The first line reads as a memo, so the standard columns are assumed and the date form is
    // still worked out.
    QTest::newRow("no header, from other settings")
        << "it_IT" << QByteArray("25.11.2024 19:07:33\tA\tn\tK\r\n")
        << "25/11/2024 19:07:33|A|n|K|1"
        << "no header, read as DataOra,Oggetto,note,NumScad; other settings; read as DMY. "
           "(regional); \"25.11.2024 19:07:33\" 2024-11-25";
}

void tst_TableTextFile::fileFromOtherSettingsLoadsWhole()
{
    QFETCH(QString, settings);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, report);
    writeFile(path("other.dat"), content);
    MemoTable m;
    // Each table reads the clock of its own MemoTable.
    m.table.setRegionalSettings(settingsOf(settings), &m.clock);
    TextFileReport told;
    m.table.loadTextFile(path("other.dat"), &told);
    QCOMPARE(dump(m), expected);
    QCOMPARE(summary(told), report);

    // The end writes this machine's format, which the next start reads whole and says nothing.
    m.table.saveTextFile(path("written.dat"));
    MemoTable next;
    next.table.setRegionalSettings(settingsOf(settings), &next.clock);
    TextFileReport again;
    next.table.loadTextFile(path("written.dat"), &again);
    QCOMPARE(summary(again), QString());
    // textFileContent gives the same bytes the save wrote.
    QCOMPARE(next.table.textFileContent(), readFile(path("written.dat")));
}

// Written under one locale, a file stopped at its first line under most others, or swapped
// day and month silently up to the first date that would not read.
void tst_TableTextFile::fileWrittenUnderAnyLocaleLoadsWholeUnderAnother()
{
    // A day over 12 makes the order of every file plain; a midnight gives a date alone.
    const WallDateTime memos[] = {WallDateTime::fromParts(2023, 12, 31),
                                  WallDateTime::fromParts(2024, 3, 5, 8, 0, 0),
                                  WallDateTime::fromParts(2024, 11, 25, 19, 7, 33)};
    // Writes the three memos under one set of settings and loads them under another. It fails if
    // any row is missing or left out, if any dates were ambiguous, or if a date differs. Rows are
    // compared by index, which works because memos is already in date order.
    const auto carry = [&](const RegionalSettings &writer, const RegionalSettings &reader) {
        MemoTable w;
        w.table.setRegionalSettings(writer, &w.clock);
        for (const WallDateTime &when : memos) {
            w.table.append();
            w.table.setFieldDateTime(w.dataOra, when);
            w.table.post();
        }
        writeFile(path("carried.dat"), w.table.textFileContent());
        MemoTable r;
        r.table.setRegionalSettings(reader, &r.clock);
        TextFileReport told;
        r.table.loadTextFile(path("carried.dat"), &told);
        if (r.table.recordCount() != 3 || told.leftOutLines != 0 || told.ambiguousDates)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (r.table.dateTime(r.table.rowAt(i), r.dataOra) != memos[i])
                return false;
        }
        return true;
    };
    // it_IT gives the default settings, and en_US gives a month-first 12-hour machine.
    const RegionalSettings here[] = {settingsOf(QStringLiteral("it_IT")),
                                     settingsOf(QStringLiteral("en_US"))};
    QStringList failures;
    // Every locale Qt knows is carried in both directions against both machines.
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const RegionalSettings there = RegionalSettings::fromLocale(locale);
        for (const RegionalSettings &mine : here) {
            if (!carry(there, mine) || !carry(mine, there))
                failures << locale.name() + QLatin1Char('(') + there.shortDateFormat +
                                QLatin1Char(' ') + there.longTimeFormat + QLatin1Char(')');
        }
    }
    // The same locale can fail against both machines, and each entry is kept only once.
    failures.removeDuplicates();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char(' '))));
}

void tst_TableTextFile::loadReportsWhatItCouldNotTakeWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("error");
    // The clock reads 09/12/2025 19:07:33 and the default key is 251209190733.
    const QByteArray memo("01/02/2024 08:30:00\tCaff\xe8\tnota \x80\tK1\r\n");
    const QString loaded = QStringLiteral("01/02/2024 08:30:00|Caff\u00e8|nota \u0080|K1|1");
    // U+20AC takes the place of memo's 0x80 byte. The encoded rows expect the same loaded string,
    // so that character loads as the same byte.
    const QString utf8Memo = QStringLiteral("01/02/2024 08:30:00\tCaff\u00e8\tnota \u20ac\tK1\r\n");
    const QString header = QString::fromLatin1(kHeader);
    // The report is empty for a file in the exact form the table writes.
    QTest::newRow("a file as the table writes it") << kHeader + memo << loaded << ""
                                                   << "";
    QTest::newRow("LF line ends lose nothing")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\n") + memo.chopped(2) + "\n"
        << loaded << ""
        << "";
    // With the three-byte UTF-8 mark, the text is converted to code page bytes and the report says
    // "utf-8".
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF" + (header + utf8Memo).toUtf8() << loaded << "utf-8"
        << "";
    // Without a mark, each UTF-8 byte becomes one character, so the two bytes of U+00E8 show as
    // two characters.
    QTest::newRow("UTF-8 without a mark is read byte for byte")
        << (header + utf8Memo).toUtf8()
        << "01/02/2024 08:30:00|Caff\u00c3\u00a8|nota \u00e2\u0082\u00ac|K1|1"
        << ""
        << "";
    // A character the code page lacks stays as its three UTF-8 bytes and is counted as one foreign
    // character.
    QTest::newRow("UTF-8 beyond the code page is read byte for byte")
        << "\xEF\xBB\xBF" + kHeader + "01/02/2024 08:30:00\tA \xE2\x86\x92 B\r\n"
        << "01/02/2024 08:30:00|A \u00e2\u0086\u0092 B||251209190733|1"
        << "utf-8; foreign 1"
        << "";
    QTest::newRow("UTF-16, little-endian with a mark")
        << utf16(header + utf8Memo, false, true) << loaded << "utf-16"
        << "";
    // Without a mark, the byte order is still found. The arrow and the surrogate pair become '?'
    // each and are counted as two foreign characters.
    QTest::newRow("UTF-16, big-endian without a mark, beyond the code page")
        << utf16(header + QStringLiteral("01/02/2024\tA \u2192 \U0001F600\tn\tK\r\n"), true, false)
        << "01/02/2024|A ? ?|n|K|1"
        << "utf-16; foreign 2"
        << "";
    QTest::newRow("a zero byte ends the content")
        << kHeader + memo + QByteArray("01/03/2024\tB\0\r\n", 15) + memo
        << "01/02/2024 08:30:00|Caff\u00e8|nota \u0080|K1|1;01/03/2024|B||251209190733|2"
        << "zero byte in line 3"
        << "";
    // A first line that reads as a memo is loaded as one, under the four standard columns.
    QTest::newRow("no header: the first line is a memo")
        << memo + "01/03/2024\tB\r\n"
        << loaded + QStringLiteral(";01/03/2024|B||251209190733|2")
        << "no header, read as DataOra,Oggetto,note,NumScad"
        << "";
    // The first line is taken as a header with two unknown names, so no field has a column. The
    // next line then gives one row made only of defaults.
    QTest::newRow("no header and no memo either: nothing is read")
        << QByteArray("Riunione\tx\r\n01/01/2024\tA\r\n") << "09/12/2025 19:07:33|||251209190733|1"
        << "missing DataOra,Oggetto,note,NumScad; dropped Riunione,x"
        << "";
    // A name spelt with a zero is dropped, and DataOra counts as missing, so the date is the time
    // of reading.
    QTest::newRow("misspelt date column")
        << QByteArray("Data0ra\tOggetto\tnote\tNumScad\r\n") + memo
        << "09/12/2025 19:07:33|Caff\u00e8|nota \u0080|K1|1"
        << "missing DataOra; dropped Data0ra"
        << "";
    QTest::newRow("missing key column")
        << QByteArray("DataOra\tOggetto\tnote\r\n01/02/2024\tA\tn\r\n")
        << "01/02/2024|A|n|251209190733|1"
        << "missing NumScad"
        << "";
    // Values under the unknown column are lost, so the column is reported as dropped.
    QTest::newRow("an extra column's values")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\tColore\r\n") + memo.chopped(2) +
               "\trosso\r\n"
        << loaded << "dropped Colore"
        << "";
    // With no values under it, the unknown column costs nothing and is not reported.
    QTest::newRow("an extra column without values loses nothing")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\tColore\r\n") + memo << loaded << ""
        << "";
    QTest::newRow("RecId values are not read")
        << QByteArray("RecId\tDataOra\tOggetto\tnote\tNumScad\r\n77\t") + memo << loaded
        << "dropped RecId"
        << "";
    // The later Oggetto value, B, replaces A; the line without it keeps C.
    QTest::newRow("a column named twice")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\tOggetto\r\n01/02/2024\tA\tn\tK\tB\r\n"
                      "01/03/2024\tC\tn\tK\r\n")
        << "01/02/2024|B|n|K|1;01/03/2024|C|n|K|2"
        << "repeated Oggetto"
        << "";
    // The report counts the cut values, 2 here, and names the first line and field where a cut
    // happened. Each note keeps 1000 characters.
    QTest::newRow("a note over 1000 characters")
        << kHeader + memo + "01/03/2024\tB\t" + QByteArray(1001, 'n') + "\tK\r\n" +
               "01/04/2024\tC\t" + QByteArray(1002, 'n') + "\tK\r\n"
        << loaded + QStringLiteral(";01/03/2024|B|%1|K|2;01/04/2024|C|%1|K|3")
                        .arg(QString(1000, QLatin1Char('n')))
        << "cut 2 from line 3 in note"
        << "";
    QTest::newRow("no line break at the end") << kHeader + memo.chopped(2) << loaded << "unended"
                                              << "";
    // The unended header loads no rows and is reported.
    QTest::newRow("a header without a line break") << kHeader.chopped(2) << ""
                                                   << "unended"
                                                   << "";
    QTest::newRow("a bad line is reported with the rest")
        << kHeader + "01/03/2024\t" + QByteArray(51, 's') + "\r\nnon una data\tB\r\n" + memo
        << QStringLiteral("01/02/2024 08:30:00|Caff\u00e8|nota \u0080|K1|2;01/03/2024|%1||"
                          "251209190733|1")
               .arg(QString(50, QLatin1Char('s')))
        << "cut 1 from line 2 in Oggetto; line 3: 'non una data' is not a valid date and time"
        << "";
}

void tst_TableTextFile::loadReportsWhatItCouldNotTakeWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, report);
    QFETCH(QString, error);
    writeFile(path("r.dat"), content);
    MemoTable m;
    TextFileReport told;
    // A stale value is set first, so any item left over from before would show up in the summary.
    told.cutValues = 99; // a report is filled afresh
    QString failure;
    // A report is passed, so no row here expects an exception; the error column is empty in every
    // row.
    try {
        m.table.loadTextFile(path("r.dat"), &told);
    } catch (const TextFileLineError &e) {
        failure = e.message();
    }
    QCOMPARE(failure, error);
    QCOMPARE(dump(m), expected);
    QCOMPARE(summary(told), report);
    QCOMPARE(told.whole(), report.isEmpty());
    // The load leaves the file's bytes as they were.
    QCOMPARE(readFile(path("r.dat")), content); // reading never touches the file
}

// A subject typed as "Â° Ã©" is, in the code page, bytes that also form UTF-8: the file used to be
// taken for UTF-8 at the next start and the end wrote "° é"; with a character UTF-8 would put
// beyond the code page, every start kept one more copy of the unchanged file.
void tst_TableTextFile::codePageTextThatLooksLikeUtf8ReadsBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("note");
    // Every byte above 127 here is part of a valid UTF-8 sequence, yet with no mark the file must
    // read back as the same code page bytes.
    QTest::newRow("every byte above 127 forms UTF-8")
        << QByteArray("\xC2\xB0 \xC3\xA9") << QByteArray("\xC3\xA8");
    QTest::newRow("UTF-8 beyond the code page")
        << QByteArray("PERCH\xC9\x85 20\xC2\xB0") << QByteArray("nota \xE2\x82\xAC");
    // The mark's three bytes sit inside a value, not at the start of the file, so they are kept as
    // text.
    QTest::newRow("what a byte order mark looks like, in a value")
        << QByteArray("\xEF\xBB\xBF") << QByteArray();
}

void tst_TableTextFile::codePageTextThatLooksLikeUtf8ReadsBackUnchanged()
{
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, note);
    MemoTable m;
    m.table.append();
    m.table.setFieldDateTime(m.dataOra, WallDateTime::fromParts(2025, 12, 9, 19, 7, 33));
    m.table.setFieldText(m.oggetto, subject);
    m.table.setFieldText(m.note, note);
    m.table.post();
    m.table.saveTextFile(path("look.dat"));
    const QByteArray written = readFile(path("look.dat"));

    MemoTable back;
    TextFileReport told;
    back.table.loadTextFile(path("look.dat"), &told);
    // No encoding, foreign character or other item is reported for the file the table wrote.
    QCOMPARE(summary(told), QString());
    QCOMPARE(back.table.text(back.table.rowAt(0), back.oggetto).toByteArray(), subject);
    QCOMPARE(back.table.text(back.table.rowAt(0), back.note).toByteArray(), note);
    // Writing the loaded table again gives the same bytes.
    QCOMPARE(back.table.textFileContent(), written);
}

void tst_TableTextFile::emptyFileChangesNothing()
{
    MemoTable m;
    m.add("A", 10);
    writeFile(path("zero.dat"), QByteArray());
    // An empty file leaves the rows already in the table as they were.
    m.table.loadTextFile(path("zero.dat"));
    QCOMPARE(m.rows(), QStringLiteral("A*"));
}

void tst_TableTextFile::fileErrorsNameTheFile()
{
    MemoTable m;
    const QString missing = path("none/Memodata.dat");
    try {
        m.table.loadTextFile(missing);
        QFAIL("no error");
    } catch (const Error &e) {
        // Loading names the full path and says "Cannot open", followed by the system's reason.
        QCOMPARE(e.message(),
                 QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
    }
    try {
        m.table.saveTextFile(missing);
        QFAIL("no error");
    } catch (const Error &e) {
        // Saving says "Cannot create" for the same path, with the same reason.
        QCOMPARE(
            e.message(),
            QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(missing));
    }
}

void tst_TableTextFile::pendingRowIsEndedBeforeWriting()
{
    MemoTable m;
    m.add("A", 10);
    m.table.append();
    m.table.setFieldText(m.oggetto, "pending");
    // The save first posts the row being typed, then writes both rows.
    m.table.saveTextFile(path("p.dat"));
    QCOMPARE(m.table.state(), TableState::Browse);
    QCOMPARE(m.table.recordCount(), 2);
    QVERIFY(readFile(path("p.dat")).contains("pending"));
}

// A save goes to the disk a megabyte at a time: the file must still be the whole content, in
// order, and a save of the stored rows must leave a memo being typed pending.
void tst_TableTextFile::saveOfManyMegabytesIsWrittenWhole()
{
    MemoTable m;
    for (int i = 0; i < 4000; ++i) {
        m.table.append();
        // The month, day and hour vary with i, and all stay valid: months 1 to 12, days 1 to 28,
        // hours 0 to 23.
        m.table.setFieldDateTime(m.dataOra, WallDateTime::fromParts(2025, 1 + (i * 7) % 12,
                                                                    1 + i % 28, i % 24));
        // 4000 notes of over 900 bytes each put the content above 3 MiB, so it is written in
        // several parts.
        m.table.setFieldText(m.note, QByteArray(900, char('a' + i % 26)) + "\t" +
                                         QByteArray::number(i));
        m.table.post();
    }
    m.table.saveTextFile(path("big.dat"));
    // textFileContent gives the bytes a save writes, so the file can be checked against it.
    const QByteArray whole = m.table.textFileContent();
    QVERIFY(whole.size() > 3 * 1024 * 1024);
    QCOMPARE(readFile(path("big.dat")), whole);

    m.table.append();
    m.table.setFieldText(m.oggetto, "pending");
    // saveStoredRows writes only the stored rows: the row being typed stays in Insert state and is
    // not in the file, so the bytes match the earlier save.
    m.table.saveStoredRows(path("stored.dat"));
    QCOMPARE(m.table.state(), TableState::Insert);
    QCOMPARE(readFile(path("stored.dat")), whole);
}

// Each line that left a field to its default read the clock, which checks the time zone file:
// half of a million-memo load.
void tst_TableTextFile::loadReadsTheClockOnceNotPerLine()
{
    QByteArray content = kHeader;
    // Each line gives only a date and a subject, so the note and the key come from defaults.
    for (int i = 0; i < 1000; ++i)
        content += "01/01/2024\tA\r\n";
    writeFile(path("many.dat"), content);
    MemoTable m;
    const int before = m.clock.readings();
    m.clock.setStep(1);
    m.table.loadTextFile(path("many.dat"));
    // At most two clock readings are allowed for 1000 lines, so the default taken from the clock
    // is read once for the load, not once per line.
    QVERIFY2(m.clock.readings() - before <= 2, qPrintable(QString::number(m.clock.readings())));
    QCOMPARE(m.table.recordCount(), 1000);
    const RowId last = m.table.rowAt(999);
    // The last row, like every row, carries the key made from that single reading.
    QCOMPARE(m.table.text(last, m.numScad).toByteArray(), QByteArray("251209190733"));
    QCOMPARE(m.table.text(last, m.note).toByteArray(), QByteArray());
    // A note left to its default is empty text, not null.
    QVERIFY(!m.table.isNull(last, m.note));
}

// Builds main on a QCoreApplication without a GUI. The .moc include after it supplies the
// meta-object code that Q_OBJECT in this .cpp file needs for the slots to be found.
QTEST_GUILESS_MAIN(tst_TableTextFile)
#include "tst_tabletextfile.moc"

