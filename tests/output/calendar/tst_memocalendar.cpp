// SPDX-License-Identifier: GPL-3.0-or-later
// Memos through calendar files: what an export holds, the round trip into an empty folder,
// files written by other programs, and damaged or foreign files, which change nothing.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "output/calendar/MemoCalendar.h"
#include "output/calendar/MemoImport.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Error.h"
#include "store/UDM1.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingMessageBoxes;

namespace {

// Every planMemoImport below uses this zone. Times given in UTC or in another zone come out as
// this zone's wall-clock time, in winter and in summer.
const QTimeZone kRome(QByteArrayLiteral("Europe/Rome"));

// Resolves a fixture name inside the "ics" folder under the compile-time PENSILIO_FIXTURES path.
QString fixture(const char *name)
{
    return QStringLiteral(PENSILIO_FIXTURES "/ics/") + QString::fromLatin1(name);
}

// The memos as "date time|SUBJECT|note|NumScad;...", line breaks shown as \n.
QString memos(const TDM1 &dm1, bool withNumScad = true)
{
    // Rows are read through rowAt in order from 0 to recordCount, so the joined string follows the
    // table's order and compares order as well as content.
    const memdata::Table &t = dm1.ScadData;
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i) {
        const memdata::RowId row = t.rowAt(i);
        const WallDateTime when = t.dateTime(row, dm1.ScadDataDataOra);
        // Subject and note are stored as code-page bytes. Converting them to Unicode lets accented
        // expectations compare directly, and replacing CRLF keeps each memo on one segment of the
        // joined string.
        QString note = cp1252::toUnicode(t.text(row, dm1.ScadDatanote).toByteArray());
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        QString line =
            QStringLiteral("%1 %2|%3|%4")
                .arg(when.date().toString(Qt::ISODate),
                     when.time().toString(QStringLiteral("HH:mm:ss")),
                     cp1252::toUnicode(t.text(row, dm1.ScadDataOggetto).toByteArray()), note);
        // Callers pass false where the expected strings carry no NumScad segment, as for files
        // written by other programs.
        if (withNumScad)
            line += QLatin1Char('|') +
                    QString::fromLatin1(t.text(row, dm1.ScadDataNumScad).toByteArray());
        out << line;
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

// Each test opens the memo store of folder "a" or "b" inside one temporary directory, with a
// manual clock and a recording message-box service. Cleanup fails any test that leaves a box
// unaccounted for.
class tst_MemoCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so runs do not touch the user's own
    // standard folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void exportShowsEachMemoAsACalendarDoes();
    void roundTripIntoAnEmptyFolderGivesTheSameMemos();
    void filesOfOtherProgramsBecomeMemos_data();
    void filesOfOtherProgramsBecomeMemos();
    void secondImportFindsEverythingAlreadyThere();
    void damagedOrForeignFileChangesNothing_data();
    void damagedOrForeignFileChangesNothing();
    void importedMemosAreJournaledAndTheCurrentMemoStays();
    void importWaitsForAMemoBeingEdited();

private:
    std::unique_ptr<TDM1> open(const QString &folder);
    void add(TDM1 &dm1, WallDateTime when, const QByteArray &subject, const QByteArray &note,
             const QByteArray &numScad);

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
};

void tst_MemoCalendar::init()
{
    m_boxes.log.clear();
    // Both folders are removed and recreated before every test, so each test starts with empty
    // stores and no data or journal files from an earlier test.
    for (const QString &sub : {QStringLiteral("a"), QStringLiteral("b")}) {
        QDir(m_dir.filePath(sub)).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkpath(sub));
    }
}

void tst_MemoCalendar::cleanup()
{
    // Any logged message box fails the test and shows the boxes' text. Tests that expect a box
    // clear the log themselves.
    QVERIFY2(m_boxes.log.isEmpty(), qPrintable(m_boxes.log.join(QLatin1Char('\n'))));
}

std::unique_ptr<TDM1> tst_MemoCalendar::open(const QString &folder)
{
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.title = QStringLiteral("Pensilio");
    // The executable path inside the folder places the store's files in that folder, as the
    // journal test relies on when it copies "a/Memodata.dat".
    s.executablePath = m_dir.filePath(folder + QStringLiteral("/pensilio"));
    return std::make_unique<TDM1>(s);
}

void tst_MemoCalendar::add(TDM1 &dm1, WallDateTime when, const QByteArray &subject,
                           const QByteArray &note, const QByteArray &numScad)
{
    memdata::Table &t = dm1.ScadData;
    // Append, set the four fields, then post. Only a posted memo is seen by the export and the
    // import below.
    t.append();
    t.setFieldDateTime(dm1.ScadDataDataOra, when);
    t.setFieldText(dm1.ScadDataOggetto, subject);
    t.setFieldText(dm1.ScadDatanote, note);
    t.setFieldText(dm1.ScadDataNumScad, numScad);
    t.post();
}

void tst_MemoCalendar::exportShowsEachMemoAsACalendarDoes()
{
    auto dm1 = open(QStringLiteral("a"));
    // The time carries 250 ms, yet the expected DTSTART is 20251209T190733, so the fraction is
    // dropped.
    add(*dm1, WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250), "RIUNIONE, BUDGET",
        "Portare i documenti\r\nseconda riga", "251209190733");
    // A memo at midnight is expected as a whole-day event: DTSTART;VALUE=DATE:20251225.
    add(*dm1, WallDateTime::fromParts(2025, 12, 25), "NATALE", "", "251201080000");
    const MemoFields f = memoFieldsOf(*dm1);
    // A fixed stamp makes DTSTAMP predictable: 2 January 2026 03:04:05 UTC gives 20260102T030405Z.
    const QDateTime stamp(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QByteArray ics = memoCalendar(dm1->ScadData, f, allMemoRows(dm1->ScadData), stamp);

    // The memo's wall-clock time, floating (no zone, no Z); midnight as a whole day; texts
    // escaped; a display alarm at the start.
    for (const char *expected :
         {"\r\nDTSTART:20251209T190733\r\n", "\r\nSUMMARY:RIUNIONE\\, BUDGET\r\n",
          "\r\nDESCRIPTION:Portare i documenti\\nseconda riga\r\n",
          "\r\nDTSTART;VALUE=DATE:20251225\r\n", "\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n",
          "\r\nDTSTAMP:20260102T030405Z\r\n", "\r\nX-PENSILIO-NUMSCAD:251209190733\r\n"})
        QVERIFY2(ics.contains(expected), expected);
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(ics.endsWith("END:VCALENDAR\r\n"));
    QCOMPARE(ics.count("BEGIN:VEVENT"), 2);

    // The identity follows the memo's values: the same memo, the same event, in every
    // export; a changed memo is another event.
    const memdata::RowId first = dm1->ScadData.rowAt(0);
    const QString uid = memoCalendarUid(dm1->ScadData, first, f);
    QVERIFY(ics.contains(uid.toLatin1()));
    // Computing the UID twice for the same row must give the same value.
    QCOMPARE(memoCalendarUid(dm1->ScadData, first, f), uid);
    QVERIFY(uid != memoCalendarUid(dm1->ScadData, dm1->ScadData.rowAt(1), f));
    // Changing only the subject of memo 0 must give a different UID, so the UID depends on the
    // memo's values and not on its position.
    dm1->ScadData.setCurrentPosition(0);
    dm1->ScadData.edit();
    dm1->ScadData.setFieldText(dm1->ScadDataOggetto, "RIUNIONE SPOSTATA");
    dm1->ScadData.post();
    QVERIFY(memoCalendarUid(dm1->ScadData, dm1->ScadData.rowAt(0), f) != uid);
    dm1->ScadData.close();
}

void tst_MemoCalendar::roundTripIntoAnEmptyFolderGivesTheSameMemos()
{
    // The file lies outside both folders, so the import in "b" reads exactly what "a" wrote.
    const QString file = m_dir.filePath(QStringLiteral("Memo.ics"));
    QString before;
    {
        auto dm1 = open(QStringLiteral("a"));
        // The subject holds a semicolon, commas and a backslash, which must be escaped. The note
        // holds a tab, an empty line, accents, the euro and curly quotes, all of them in the code
        // page, so nothing is refused.
        add(*dm1, WallDateTime::fromParts(2025, 12, 9, 19, 7, 33), "RIUNIONE; A, B \\ C",
            cp1252::fromUnicode(
                QStringLiteral("Riga uno\r\n\tcon TAB\r\n\r\nàèìòù € “virgolette”")),
            "251209190733");
        // Same time and NumScad as the memo before, but empty texts. Importing four memos shows
        // that the two are not merged.
        add(*dm1, WallDateTime::fromParts(2025, 12, 9, 19, 7, 33), "", "", "251209190733");
        // A leap day and a 1000-character note, expected to come back with nothing cut.
        add(*dm1, WallDateTime::fromParts(2024, 2, 29), "BISESTILE", QByteArray(1000, 'x'),
            "240229000000");
        // A daylight-saving gap means nothing to a floating time.
        add(*dm1, WallDateTime::fromParts(2025, 3, 30, 2, 30), "NEL SALTO DELL'ORA", "",
            "250330023000");
        before = memos(*dm1);
        writeMemoCalendar(file, memoCalendar(dm1->ScadData, memoFieldsOf(*dm1),
                                             allMemoRows(dm1->ScadData),
                                             QDateTime::currentDateTimeUtc()));
        dm1->ScadData.close();
    }
    auto dm1 = open(QStringLiteral("b"));
    const MemoImportPlan plan = planMemoImport(file, *dm1, kRome);
    // All four entries are planned for adding, and applyMemoImport returns the number it added.
    QCOMPARE(plan.entries, 4);
    QCOMPARE(int(plan.toAdd.size()), 4);
    QCOMPARE(plan.refusedCharacters, 0);
    QCOMPARE(plan.cut, 0);
    QCOMPARE(applyMemoImport(plan, *dm1), 4);
    // NumScad is included in the comparison, so the round trip must restore it too.
    QCOMPARE(memos(*dm1), before);
    dm1->ScadData.close();
}

void tst_MemoCalendar::filesOfOtherProgramsBecomeMemos_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The counts string lists five numbers separated by blanks, in the order checked below.
    QTest::addColumn<QString>("counts"); // entries, recurring, without date, refused, cut

    // UTC converted to Rome's time, winter and summer; folded lines joined; escaped commas,
    // semicolons and line breaks read back; the subject in upper case.
    QTest::newRow("utc, folded, escaped")
        << "web-utc-folded.ics"
        << "2025-07-01 00:00:00|MEZZANOTTE D'ESTATE|;"
           "2025-12-09 19:07:33|RIUNIONE, BUDGET|Portare i documenti, il contratto e la penna; "
           "poi firmare.\\nSeconda riga della nota, piegata su più righe del file perché è lunga "
           "più di settantacinque byte."
        << "2 0 0 0 0";
    // A time zone the file defines itself (with daylight saving), and New York's winter time.
    QTest::newRow("tzid with vtimezone")
        << "desktop-tzid.ics"
        << "2025-01-15 15:00:00|CHIAMATA NEW YORK|;"
           "2025-07-15 09:30:00|REVISIONE PROGETTO|Ordine del giorno allegato\\n"
        << "2 0 0 0 0";
    QTest::newRow("all day") << "all-day.ics"
                             << "2025-12-25 00:00:00|NATALE|"
                             << "1 0 0 0 0";
    // A to-do is dated by its due date, not its start; one without a due date has no place.
    QTest::newRow("to-do with due")
        << "todo-due.ics"
        << "2025-03-10 17:00:00|PAGARE BOLLO AUTO|;2025-04-01 00:00:00|RINNOVO PASSAPORTO|"
        << "3 0 1 0 0";
    // The first occurrence of the series; the moved occurrence is part of the series.
    QTest::newRow("recurring") << "recurring.ics"
                               << "2025-01-06 18:30:00|YOGA|"
                               << "1 1 0 0 0";
    // What the code page holds stays (accents, the euro, the dash); Cyrillic, an emoji,
    // Chinese and Greek letters are left out and counted.
    QTest::newRow("non-latin") << "non-latin.ics"
                               << "2025-05-02 12:00:00|CAFFÈ CON JOSÉ – 5 €|   mega"
                               << "1 0 0 11 0";
}

void tst_MemoCalendar::filesOfOtherProgramsBecomeMemos()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(QString, counts);
    auto dm1 = open(QStringLiteral("b"));
    // fixture takes a Latin-1 C string, so the name from the data row is converted first.
    const MemoImportPlan plan = planMemoImport(fixture(file.toLatin1().constData()), *dm1, kRome);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(plan.entries)
                 .arg(plan.recurring)
                 .arg(plan.withoutDate)
                 .arg(plan.refusedCharacters)
                 .arg(plan.cut),
             counts);
    // Only the resulting memos matter here, so the added count is not checked.
    applyMemoImport(plan, *dm1);
    QCOMPARE(memos(*dm1, false), expected);
    dm1->ScadData.close();
}

void tst_MemoCalendar::secondImportFindsEverythingAlreadyThere()
{
    auto dm1 = open(QStringLiteral("b"));
    // By equal values for a file of another program, by identity for our own export.
    applyMemoImport(planMemoImport(fixture("desktop-tzid.ics"), *dm1, kRome), *dm1);
    add(*dm1, WallDateTime::fromParts(2025, 1, 1, 10), "PROPRIO", "", "250101100000");
    const MemoImportPlan again = planMemoImport(fixture("desktop-tzid.ics"), *dm1, kRome);
    QCOMPARE(int(again.toAdd.size()), 0);
    QCOMPARE(again.alreadyThere, 2);
    // The Italian summary must report the two entries already present.
    QVERIFY(memoImportSummary(again).contains(QStringLiteral("Già presenti: 2")));

    const QString file = m_dir.filePath(QStringLiteral("own.ics"));
    writeMemoCalendar(file,
                      memoCalendar(dm1->ScadData, memoFieldsOf(*dm1), allMemoRows(dm1->ScadData),
                                   QDateTime::currentDateTimeUtc()));
    // After exporting all three memos, reading the export back must find each one already present.
    const MemoImportPlan own = planMemoImport(file, *dm1, kRome);
    QCOMPARE(own.entries, 3);
    QCOMPARE(own.alreadyThere, 3);
    dm1->ScadData.close();
}

void tst_MemoCalendar::damagedOrForeignFileChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    // The message column holds a fragment the error text must contain. The error must also name
    // the file.
    QTest::newRow("cut off") << fixture("damaged-cut-off.ics")
                             << "è danneggiato (il file non termina";
    QTest::newRow("not utf-8") << fixture("damaged-latin1.ics") << "il testo non è in UTF-8";
    QTest::newRow("unpaired end") << fixture("damaged-nesting.ics")
                                  << "è danneggiato (END:VTODO fuori posto)";
    QTest::newRow("vcard") << fixture("not-calendar.vcf") << "non è un calendario iCalendar";
    // These names are not paths; the test function writes or creates them in the temporary folder.
    // "missing" is never created.
    QTest::newRow("unreadable date") << QStringLiteral("bad-date") << "è danneggiato (Can't parse";
    QTest::newRow("stray line") << QStringLiteral("stray-line") << "è danneggiato (Got a data line";
    QTest::newRow("too large") << QStringLiteral("too-large") << "è troppo grande";
    QTest::newRow("missing") << QStringLiteral("missing") << "Cannot open file";
    QTest::newRow("folder") << QStringLiteral("folder") << "Cannot open file";
}

void tst_MemoCalendar::damagedOrForeignFileChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    // A minimal calendar framed around one broken middle line, so only that line makes the file
    // unreadable.
    const QByteArray head("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\n");
    const QByteArray tail("SUMMARY:S\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Fixture paths start with '/' and are used as they are, which leaves made empty. Other names
    // become paths in the temporary folder.
    const QString made = file.startsWith(QLatin1Char('/')) ? QString() : m_dir.filePath(file);
    if (file == u"bad-date" || file == u"stray-line") {
        QFile f(made);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head +
                (file == u"bad-date" ? "DTSTART:2025XX02T120000\r\n"
                                     : "DTSTART:20250502T120000\r\nNOT A PROPERTY\r\n") +
                tail);
    } else if (file == u"too-large") {
        QFile f(made);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head + tail);
        // The file ends up one byte over 100 MiB.
        QVERIFY(f.resize(100 * 1024 * 1024 + 1)); // sparse: no disk taken
    } else if (file == u"folder") {
        // A folder with the file's name, which cannot be opened as a file.
        QVERIFY(QDir(m_dir.path()).mkpath(file));
    }
    if (!made.isEmpty())
        file = made;

    auto dm1 = open(QStringLiteral("b"));
    // A memo that is already there, so the final compare proves the store is unchanged and not
    // merely empty.
    add(*dm1, WallDateTime::fromParts(2025, 1, 1, 10), "PROPRIO", "", "250101100000");
    const QString before = memos(*dm1);
    try {
        applyMemoImport(planMemoImport(file, *dm1, kRome), *dm1);
        // Reached only if planning and applying raise no Error.
        QFAIL("the file was taken");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY2(error.message().contains(file), qPrintable(error.message()));
    }
    QCOMPARE(memos(*dm1), before);
    dm1->ScadData.close();
    // Removes only the files this test generated; fixtures stay untouched.
    if (!made.isEmpty())
        QFile::remove(made);
}

void tst_MemoCalendar::importedMemosAreJournaledAndTheCurrentMemoStays()
{
    auto dm1 = open(QStringLiteral("a"));
    add(*dm1, WallDateTime::fromParts(2025, 1, 1, 10), "PRIMO", "", "250101100000");
    add(*dm1, WallDateTime::fromParts(2026, 1, 1, 10), "ULTIMO", "", "260101100000");
    // The current row is set before the import and must still be row 0 afterwards, even though two
    // memos were added.
    dm1->ScadData.setCurrentPosition(0);
    QCOMPARE(applyMemoImport(planMemoImport(fixture("todo-due.ics"), *dm1, kRome), *dm1), 2);
    QCOMPARE(dm1->ScadData.currentPosition(), 0);

    // A run killed now: the data file and the journal as they lie, started in another folder,
    // give every memo back.
    const QString a = m_dir.filePath(QStringLiteral("a/"));
    const QString b = m_dir.filePath(QStringLiteral("b/"));
    // Copying the data file and the journal as they lie imitates a killed run. The exists check
    // skips a file that is not there.
    for (const char *name : {"Memodata.dat", "Memodata.dat.giornale"})
        if (QFile::exists(a + QLatin1String(name)))
            QVERIFY(QFile::copy(a + QLatin1String(name), b + QLatin1String(name)));
    const QString expected = memos(*dm1);
    dm1->ScadData.close();
    // Opening folder "b" must replay the journal and give back every memo of "a".
    auto recovered = open(QStringLiteral("b"));
    QCOMPARE(memos(*recovered), expected);
    QCOMPARE(m_boxes.log.size(), 1); // the box that tells of the recovered changes
    // Cleared so that cleanup's empty-log check passes.
    m_boxes.log.clear();
    recovered->ScadData.close();
}

void tst_MemoCalendar::importWaitsForAMemoBeingEdited()
{
    auto dm1 = open(QStringLiteral("a"));
    add(*dm1, WallDateTime::fromParts(2025, 1, 1, 10), "PRIMO", "", "250101100000");
    // The plan is made before the edit starts, so only applying meets the open edit.
    const MemoImportPlan plan = planMemoImport(fixture("all-day.ics"), *dm1, kRome);
    dm1->ScadData.edit();
    dm1->ScadData.setFieldText(dm1->ScadDataOggetto, "IN MODIFICA");
    QVERIFY_THROWS_EXCEPTION(Error, applyMemoImport(plan, *dm1));
    // The memo in the dialog is still the user's, unposted.
    QCOMPARE(dm1->ScadData.state(), memdata::TableState::Edit);
    QCOMPARE(dm1->ScadData.fieldText(dm1->ScadDataOggetto), QByteArray("IN MODIFICA"));
    // Cancelling drops the unposted change. The all-day event was never added, so only the
    // original memo remains.
    dm1->ScadData.cancel();
    QCOMPARE(memos(*dm1, false), QStringLiteral("2025-01-01 10:00:00|PRIMO|"));
    dm1->ScadData.close();
}

QTEST_GUILESS_MAIN(tst_MemoCalendar)
#include "tst_memocalendar.moc"
