// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the memo table: a run that ends without saving loses nothing, because the next
// start replays its changes, by the memos' content, onto whatever data file is there; replaying
// onto a file that holds them already changes nothing; a journal that cannot be read whole is
// kept aside, never deleted.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "platform/journal/JournalFile.h"
#include "store/MemoFields.h"
#include "store/UDM1.h"
#include "store/recovery/DataFileIdentity.h"
#include "store/recovery/MemoJournal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <deque>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingMessageBoxes;

namespace {
const QByteArray kHeader("DataOra\tOggetto\tnote\tNumScad\r\n");
// Two memos tie at 11:00, so placement among ties is part of every case.
const QByteArray kData = kHeader + "01/01/2024 10:00:00\tA\tnota a\t240101100000\r\n"
                                   "01/01/2024 11:00:00\tB\t\t240101110000\r\n"
                                   "01/01/2024 11:00:00\tC\t\t240101110001\r\n"
                                   "01/01/2024 12:00:00\tD\t\t240101120000\r\n";
// A memo without a key takes one from the clock whenever the file is read.
const QByteArray kClockData = kData + "01/01/2024 13:00:00\tE\tsenza chiave\r\n";

// While it lives, files of this process can grow no larger than 'bytes': a full disk for
// every writer, reached through the system's own write calls.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};
} // namespace

class tst_MemoJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void lostRunIsReplayed_data();
    void lostRunIsReplayed();
    void replayMeetsWhateverFileIsThere_data();
    void replayMeetsWhateverFileIsThere();
    void formatOneJournalStillReplays();
    void damagedJournalOffersWhatCouldBeRead_data();
    void damagedJournalOffersWhatCouldBeRead();
    void unreadableJournalIsKeptAside();
    void secondCrashReplaysBothRuns();
    void normalEndRemovesTheJournal();
    void journalFailureIsToldBeforeTheChangeShows();
    void journalIsRetriedWhenSpaceReturns();
    void journalOfAnotherCopyIsNeverReplaced();
    void failedEndLeavesNoCutRecoveryFile();
    void failedSaveIsNotCalledACrash();
    void savesLeftoversAreRemovedAtStart();
    void outsideChangeIsMergedAtTheEnd();
    void changeDuringTheReadIsSeen();

private:
    Services services();
    QString data() const { return m_dir.filePath(QStringLiteral("Memodata.dat")); }
    QString journal() const { return MemoJournal::journalNameFor(data()); }
    QStringList keptJournals() const;
    static QString dump(memdata::Table &table);
    static QString sortedDump(memdata::Table &table);
    static void apply(TDM1 &dm, const QString &op);
    // A run that makes the changes and is then lost: the journal it leaves is in place again,
    // the data file as before. 'endFile' is what its normal end would have written.
    QByteArray lostRun(const QStringList &ops, QByteArray *endFile = nullptr,
                       QStringList *after = nullptr);
    // The next start's journal alone, onto the data file as it is: its outcome and the table.
    MemoJournal::StartOutcome restart(QString *table = nullptr, std::deque<bool> answers = {});

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
};

namespace pensilio::journal {
// How a failing comparison of replay outcomes reads.
char *toString(const ReplayOutcome &o)
{
    return QTest::toString(QStringLiteral("applied %1, already there %2, met a changed memo %3")
                               .arg(o.applied)
                               .arg(o.alreadyThere)
                               .arg(o.metChangedRow));
}
} // namespace pensilio::journal

namespace {
QByteArray read(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

void tst_MemoJournal::init()
{
    m_boxes.log.clear();
    m_clock.set(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
    m_clock.setStep(1000);
    for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_dir.filePath(f));
    write(data(), kData);
}

Services tst_MemoJournal::services()
{
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.title = QStringLiteral("Pensilio");
    s.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    return s;
}

QStringList tst_MemoJournal::keptJournals() const
{
    return QDir(m_dir.path())
        .entryList({QStringLiteral("Memodata.dat.giornale-scartato-*")}, QDir::Files);
}

QString tst_MemoJournal::dump(memdata::Table &table)
{
    QStringList rows;
    for (int p = 0; p < table.recordCount(); ++p) {
        const memdata::RowId r = table.rowAt(p);
        QStringList cells;
        for (int f = 1; f < table.fieldCount(); ++f)
            cells << QString::fromLatin1(table.isNull(r, f) ? QByteArray("~")
                                                            : table.displayText(r, f));
        cells[0] += QLatin1Char('.') + QString::number(table.dateTime(r, 1).parts().msec);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(','));
}

// The memos whatever their order among ties: a replay places what it adds as an insert would.
QString tst_MemoJournal::sortedDump(memdata::Table &table)
{
    QStringList rows = dump(table).split(QLatin1Char(','), Qt::SkipEmptyParts);
    rows.sort();
    return rows.join(QLatin1Char(','));
}

// "i HH:MM subject" inserts, "e HH:MM subject" inserts with the key "K" (so two of them are
// equal memos), "c POS HH:MM subject" changes the row at POS, "d POS" deletes it.
void tst_MemoJournal::apply(TDM1 &dm, const QString &op)
{
    memdata::Table &t = dm.ScadData;
    const QStringList w = op.split(QLatin1Char(' '));
    auto at = [](const QString &hhmm) {
        return WallDateTime::fromParts(2024, 1, 1, hhmm.left(2).toInt(), hhmm.mid(3).toInt(), 0, 7);
    };
    if (w[0] == QLatin1String("i") || w[0] == QLatin1String("e")) {
        t.append();
        t.setFieldDateTime(dm.ScadDataDataOra, at(w[1]));
        t.setFieldText(dm.ScadDataOggetto, w[2].toLatin1());
        if (w[0] == QLatin1String("e"))
            t.setFieldText(dm.ScadDataNumScad, "K");
        t.post();
    } else if (w[0] == QLatin1String("c")) {
        t.setCurrentPosition(w[1].toInt());
        t.edit();
        t.setFieldDateTime(dm.ScadDataDataOra, at(w[2]));
        t.setFieldText(dm.ScadDataOggetto, w[3].toLatin1());
        t.clearField(dm.ScadDatanote);
        t.post();
    } else {
        t.setCurrentPosition(w[1].toInt());
        t.deleteCurrent();
    }
}

QByteArray tst_MemoJournal::lostRun(const QStringList &ops, QByteArray *endFile,
                                    QStringList *after)
{
    QByteArray journalBytes;
    {
        TDM1 dm(services());
        if (after)
            *after << sortedDump(dm.ScadData);
        for (const QString &op : ops) {
            apply(dm, op);
            if (after)
                *after << sortedDump(dm.ScadData);
        }
        journalBytes = read(journal());
        if (endFile)
            *endFile = dm.ScadData.textFileContent();
    }
    write(data(), kData);
    write(journal(), journalBytes);
    m_boxes.log.clear();
    return journalBytes;
}

MemoJournal::StartOutcome tst_MemoJournal::restart(QString *dumped, std::deque<bool> answers)
{
    memdata::Table table(QStringLiteral("ScadData"));
    const MemoFields fields = declareMemoFields(table);
    table.setRegionalSettings(RegionalSettings{}, &m_clock);
    // As the data module reads the file: an empty subject or note is an empty text.
    table.setAfterInsert([fields](memdata::Table &t) {
        t.setFieldText(fields.note, QByteArray(""));
        t.setFieldText(fields.oggetto, QByteArray(""));
    });
    table.open();
    if (QFile::exists(data()))
        table.loadTextFile(data());
    MemoJournal j(data(), fields.dataOra);
    m_boxes.answers = std::move(answers);
    const MemoJournal::StartOutcome r = j.start(
        table, [] { return QStringLiteral("20251209-190733"); },
        [this](int n) { return m_boxes.askYesNo(QStringLiteral("t"), QString::number(n)); });
    if (dumped)
        *dumped = sortedDump(table);
    return r;
}

void tst_MemoJournal::lostRunIsReplayed_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<bool>("torn"); // the last record cut short by the crash

    QTest::newRow("insert") << QStringList{QStringLiteral("i 10:30 X")} << false;
    QTest::newRow("continuous insert, ties at the end and in the middle")
        << QStringList{QStringLiteral("i 11:00 X"), QStringLiteral("i 12:00 Y"),
                       QStringLiteral("i 09:00 Z"), QStringLiteral("i 11:00 W")}
        << false;
    QTest::newRow("change of date moves a memo")
        << QStringList{QStringLiteral("c 0 13:00 A2")} << false;
    QTest::newRow("change in a tie")
        << QStringList{QStringLiteral("c 2 11:00 C2"), QStringLiteral("c 0 11:00 A2")} << false;
    QTest::newRow("delete") << QStringList{QStringLiteral("d 1")} << false;
    QTest::newRow("delete of every memo")
        << QStringList{QStringLiteral("d 3"), QStringLiteral("d 0"), QStringLiteral("d 0"),
                       QStringLiteral("d 0")}
        << false;
    QTest::newRow("insert, then change and delete it")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("c 1 10:31 X2"),
                       QStringLiteral("d 1"), QStringLiteral("i 10:45 Y")}
        << false;
    QTest::newRow("two equal memos stay two")
        << QStringList{QStringLiteral("e 10:30 X"), QStringLiteral("e 10:30 X")} << false;
    QTest::newRow("torn last record")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("d 0"),
                       QStringLiteral("i 10:45 Y")}
        << true;
}

void tst_MemoJournal::lostRunIsReplayed()
{
    QFETCH(QStringList, ops);
    QFETCH(bool, torn);

    // The table after each change is noted; the run is then lost with its journal.
    QStringList after;
    QByteArray endFile;
    QByteArray journalBytes = lostRun(ops, &endFile, &after);
    if (torn) {
        journalBytes.chop(3);
        write(journal(), journalBytes);
    }
    const int recovered = int(ops.size()) - (torn ? 1 : 0);

    {
        TDM1 dm(services());
        QCOMPARE(sortedDump(dm.ScadData), after[recovered]);
        QCOMPARE(m_boxes.log,
                 QStringList{recovered == 1
                                 ? QStringLiteral("message[Pensilio]: L'ultima esecuzione del "
                                                  "programma non è terminata normalmente: è stata "
                                                  "recuperata 1 modifica ai memo.")
                                 : QStringLiteral("message[Pensilio]: L'ultima esecuzione del "
                                                  "programma non è terminata normalmente: sono "
                                                  "state recuperate %1 modifiche ai memo.")
                                       .arg(recovered)});
        QVERIFY(keptJournals().isEmpty());
        // What was replayed is in the journal, so a crash now loses none of it.
        QVERIFY(QFile::exists(journal()));
    }
    if (!torn) {
        QStringList saved = QString::fromLatin1(read(data())).split(QStringLiteral("\r\n"));
        QStringList expected = QString::fromLatin1(endFile).split(QStringLiteral("\r\n"));
        saved.sort();
        expected.sort();
        QCOMPARE(saved, expected); // the end writes what the lost run would have
    }
    QVERIFY(!QFile::exists(journal()));
}

void tst_MemoJournal::replayMeetsWhateverFileIsThere_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QByteArray>("file"); // the data file at the next start; "-" for none
    QTest::addColumn<journal::ReplayOutcome>("outcome");
    QTest::addColumn<QString>("subjects"); // of the table after the start, sorted
    QTest::addColumn<bool>("journalStays");

    const QStringList two{QStringLiteral("i 10:30 X"), QStringLiteral("i 10:40 Y")};
    const QByteArray outside = kData + "01/01/2024 13:00:00\tE\t\t240101130000\r\n";
    QTest::newRow("outsideChangeThenCrashKeepsTheRunsMemos: a line appended")
        << two << outside << journal::ReplayOutcome{2, 0, 0}
        << QStringLiteral("A,B,C,D,E,X,Y") << true;
    QTest::newRow("outsideChangeThenCrashKeepsTheRunsMemos: the file removed")
        << two << QByteArray("-") << journal::ReplayOutcome{2, 0, 0}
        << QStringLiteral("X,Y") << true;
    QTest::newRow("the file as it was")
        << two << kData << journal::ReplayOutcome{2, 0, 0}
        << QStringLiteral("A,B,C,D,X,Y") << true;
    // A crash between the data file's rename and the journal's removal, or the recovery file
    // copied over the data file: every change is there, and nothing is said.
    QTest::newRow("replayOntoTheSavedFileSaysNothing")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("c 0 13:00 A2"),
                       QStringLiteral("d 1")}
        << QByteArray("saved") << journal::ReplayOutcome{0, 3, 0}
        << QStringLiteral("A2,C,D,X") << false;
    QTest::newRow("part of the changes there")
        << two << QByteArray("with X")
        << journal::ReplayOutcome{1, 1, 0} << QStringLiteral("A,B,C,D,X,Y") << true;
    // The user's version is never lost: it joins the other program's.
    QTest::newRow("changeMetAMemoChangedElsewhere")
        << QStringList{QStringLiteral("c 0 13:00 A2")}
        << QByteArray(kHeader + "01/01/2024 10:00:00\tALTRO\tnota a\t240101100000\r\n"
                                "01/01/2024 11:00:00\tB\t\t240101110000\r\n")
        << journal::ReplayOutcome{0, 0, 1} << QStringLiteral("A2,ALTRO,B") << true;
    QTest::newRow("delete of a memo changed elsewhere leaves theirs")
        << QStringList{QStringLiteral("d 0")}
        << QByteArray(kHeader + "01/01/2024 10:00:00\tALTRO\tnota a\t240101100000\r\n")
        << journal::ReplayOutcome{0, 1, 0} << QStringLiteral("ALTRO") << false;
    QTest::newRow("equal memos: one of two already there")
        << QStringList{QStringLiteral("e 10:30 X"), QStringLiteral("e 10:30 X")}
        << QByteArray(kData + "01/01/2024 10:30:00\tX\t\tK\r\n")
        << journal::ReplayOutcome{2, 0, 0} << QStringLiteral("A,B,C,D,X,X") << true;
}

void tst_MemoJournal::replayMeetsWhateverFileIsThere()
{
    QFETCH(QStringList, ops);
    QFETCH(QByteArray, file);
    QFETCH(journal::ReplayOutcome, outcome);
    QFETCH(QString, subjects);
    QFETCH(bool, journalStays);

    QByteArray endFile;
    const QByteArray journalBytes = lostRun(ops, &endFile);
    if (file == "-") {
        QFile::remove(data());
    } else if (file == "with X") {
        const QByteArray x = endFile.mid(endFile.lastIndexOf('\n', endFile.indexOf("\tX\t")) + 1);
        write(data(), kData + x.left(x.indexOf('\n') + 1));
    } else {
        write(data(), file == "saved" ? endFile : file);
    }

    for (;;) {
        QString table;
        const MemoJournal::StartOutcome r = restart(&table);
        QCOMPARE(r.found, MemoJournal::StartOutcome::Found::Read);
        QCOMPARE(r.replay, outcome);
        QStringList got;
        for (const QString &row : table.split(QLatin1Char(','), Qt::SkipEmptyParts))
            got << row.section(QLatin1Char('|'), 1, 1);
        got.sort();
        QCOMPARE(got.join(QLatin1Char(',')), subjects);
        QCOMPARE(QFile::exists(journal()), journalStays);
        QVERIFY(keptJournals().isEmpty());
        if (!journalStays)
            break;
        // The same start again after a second crash: the new journal holds what this start
        // applied, against the same file, and replays to the same memos.
        const QString first = table;
        const int records = int(journal::readJournal(read(journal())).records.size());
        const MemoJournal::StartOutcome again = restart(&table);
        QCOMPARE(again.replay, (journal::ReplayOutcome{records, 0, 0}));
        QCOMPARE(table, first);
        break;
    }
    Q_UNUSED(journalBytes)
}

void tst_MemoJournal::formatOneJournalStillReplays()
{
    // Left by the program before the journal said how many equal memos a run saw: it inserted
    // X, changed it to B2, deleted B2, and inserted two memos Y.
    QVERIFY(QFile::copy(QStringLiteral(PENSILIO_FIXTURES "/journal/format1.giornale"), journal()));
    QFile::setPermissions(journal(), QFile::ReadOwner | QFile::WriteOwner);
    QString table;
    const MemoJournal::StartOutcome r = restart(&table);
    QCOMPARE(r.found, MemoJournal::StartOutcome::Found::Read);
    QCOMPARE(r.replay, (journal::ReplayOutcome{5, 0, 0}));
    QCOMPARE(table, QStringLiteral("01/01/2024 10:00:00.0|A|nota a|240101100000,"
                                   "01/01/2024 11:00:00.0|B||240101110000,"
                                   "01/01/2024 11:00:00.0|C||240101110001,"
                                   "01/01/2024 11:00:00.7|Y||251209190743,"
                                   "01/01/2024 11:00:00.7|Y||251209190745,"
                                   "01/01/2024 12:00:00.0|D||240101120000"));
    // It goes on in the current format.
    const journal::JournalContent content = journal::readJournal(read(journal()));
    QCOMPARE(content.version, journal::kVersion);
    QCOMPARE(content.records.size(), size_t(2));
}

void tst_MemoJournal::damagedJournalOffersWhatCouldBeRead_data()
{
    QTest::addColumn<int>("record"); // the record whose byte is flipped, from 0
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("applied");
    QTest::newRow("middle record, applied") << 1 << true << 1;
    QTest::newRow("middle record, declined") << 1 << false << 0;
    QTest::newRow("damagedFullLengthLastRecordIsTold") << 2 << true << 2;
}

void tst_MemoJournal::damagedJournalOffersWhatCouldBeRead()
{
    QFETCH(int, record);
    QFETCH(bool, answer);
    QFETCH(int, applied);
    QByteArray bytes = lostRun({QStringLiteral("i 10:30 X"), QStringLiteral("i 10:40 Y"),
                                QStringLiteral("i 10:50 Z")});
    const journal::JournalContent content = journal::readJournal(bytes);
    const std::vector<QByteArray> before(content.records.begin(),
                                         content.records.begin() + record);
    const qsizetype at = journal::journalBytes(content.header, before).size() + 12;
    bytes[at] = char(bytes[at] ^ 1);
    write(journal(), bytes);

    const MemoJournal::StartOutcome r = restart(nullptr, {answer});
    QCOMPARE(r.found, MemoJournal::StartOutcome::Found::Damaged);
    QCOMPARE(r.readable, record);
    QVERIFY(r.offered);
    QCOMPARE(r.replay.applied, applied);
    QCOMPARE(keptJournals().size(), 1);
    QCOMPARE(read(m_dir.filePath(keptJournals().first())), bytes); // kept as it was
    QCOMPARE(QFile::exists(journal()), applied > 0); // what was applied is journalled anew

    // Through the data module, the box says so.
    write(data(), kData);
    QFile::remove(m_dir.filePath(keptJournals().first()));
    write(journal(), bytes);
    m_boxes.log.clear();
    m_boxes.answers = {answer};
    TDM1 dm(services());
    QCOMPARE(m_boxes.log.size(), 2);
    QVERIFY2(m_boxes.log[1].startsWith(QStringLiteral("error[Pensilio]: Il giornale delle "
                                                      "modifiche dell'ultima esecuzione è "
                                                      "danneggiato: ")),
             qPrintable(m_boxes.log[1]));
    QVERIFY(m_boxes.log[1].contains(QStringLiteral("conservato come")));
}

void tst_MemoJournal::unreadableJournalIsKeptAside()
{
    write(journal(), "not a journal");
    const MemoJournal::StartOutcome r = restart();
    QCOMPARE(r.found, MemoJournal::StartOutcome::Found::Unreadable);
    QVERIFY(!r.offered);
    QCOMPARE(keptJournals().size(), 1);
    QCOMPARE(r.keptAside, m_dir.filePath(keptJournals().first()));
    QVERIFY(!QFile::exists(journal()));
}

void tst_MemoJournal::secondCrashReplaysBothRuns()
{
    QByteArray journalBytes;
    QString expected;
    {
        TDM1 dm(services());
        apply(dm, QStringLiteral("i 10:30 X"));
        journalBytes = read(journal());
    }
    write(data(), kData);
    write(journal(), journalBytes);
    {
        TDM1 dm(services()); // replays the first run, then goes on with the same journal
        apply(dm, QStringLiteral("c 0 11:00 A2"));
        apply(dm, QStringLiteral("i 11:00 Y"));
        expected = sortedDump(dm.ScadData);
        journalBytes = read(journal());
    }
    write(data(), kData);
    write(journal(), journalBytes);
    m_boxes.log.clear();
    TDM1 dm(services());
    QCOMPARE(sortedDump(dm.ScadData), expected);
    QVERIFY2(m_boxes.log.value(0).contains(QStringLiteral("sono state recuperate 3 modifiche")),
             qPrintable(m_boxes.log.join(QLatin1Char('\n'))));
}

void tst_MemoJournal::normalEndRemovesTheJournal()
{
    {
        TDM1 dm(services());
        QVERIFY(!QFile::exists(journal())); // nothing is written until something changes
        apply(dm, QStringLiteral("i 10:30 X"));
        QVERIFY(QFile::exists(journal()));
    }
    QVERIFY(!QFile::exists(journal()));
    QVERIFY(read(data()).contains("\tX\t"));
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_MemoJournal::journalFailureIsToldBeforeTheChangeShows()
{
    // The box is shown from within the post: the table does not hold the memo yet.
    class Boxes final : public MessageBoxes
    {
    public:
        void showMessage(const QString &, const QString &) override {}
        bool askYesNo(const QString &, const QString &) override { return false; }
        void showError(const QString &, const QString &text) override
        {
            told << QString::number(table->recordCount()) + QLatin1Char(' ') + text;
        }
        memdata::Table *table = nullptr;
        QStringList told;
    } boxes;
    Services s = services();
    s.boxes = &boxes;
    TDM1 dm(s);
    boxes.table = &dm.ScadData;
    {
        FileSizeLimit full(16); // not even the journal's header fits
        apply(dm, QStringLiteral("i 10:30 X"));
        apply(dm, QStringLiteral("d 0"));
    }
    // Once, while the table still held its four memos: before the grid could show the fifth.
    QCOMPARE(boxes.told.size(), 1);
    QVERIFY2(boxes.told.first().startsWith(
                 QStringLiteral("4 Non è possibile scrivere il giornale delle modifiche \"%1\": ")
                     .arg(journal())),
             qPrintable(boxes.told.first()));
    QVERIFY(dm.journal().failing());
    QVERIFY(!QFile::exists(journal()));
}

void tst_MemoJournal::journalIsRetriedWhenSpaceReturns()
{
    QByteArray journalBytes;
    QString expected;
    {
        TDM1 dm(services());
        apply(dm, QStringLiteral("i 10:00 FIRST")); // the journal exists; appends fail next
        {
            FileSizeLimit full(read(journal()).size());
            apply(dm, QStringLiteral("i 10:30 X"));
            apply(dm, QStringLiteral("d 0"));
        }
        QCOMPARE(m_boxes.log.size(), 1); // told once while the disk stays full
        QVERIFY(m_boxes.log.first().contains(QStringLiteral("non sono protette")));
        QVERIFY(dm.journal().failing());
        apply(dm, QStringLiteral("i 10:40 Y")); // space is back: the waiting changes go first
        QVERIFY(!dm.journal().failing());
        expected = sortedDump(dm.ScadData);
        journalBytes = read(journal());
    }
    write(data(), kData);
    write(journal(), journalBytes);
    QString table;
    const MemoJournal::StartOutcome r = restart(&table);
    QCOMPARE(r.replay.applied, 4);
    QCOMPARE(table, expected);
}

void tst_MemoJournal::journalOfAnotherCopyIsNeverReplaced()
{
    TDM1 dm(services());
    // Another copy, which could not take the folder's lock, has begun its journal.
    const QByteArray theirs = journal::journalBytes("Memodata:Memodata.dat");
    write(journal(), theirs);
    apply(dm, QStringLiteral("i 10:30 X"));
    QCOMPARE(read(journal()), theirs);
    QCOMPARE(m_boxes.log.size(), 1);
    QVERIFY(m_boxes.log.first().contains(QStringLiteral("Non è possibile scrivere il giornale")));
    QFile::remove(journal());
}

void tst_MemoJournal::failedEndLeavesNoCutRecoveryFile()
{
    const QString recovery = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/recupero");
    QDir(recovery).removeRecursively();
    QVERIFY(QDir().mkpath(recovery));
    {
        std::optional<FileSizeLimit> full; // outlives dm, whose end writes the files
        TDM1 dm(services());
        apply(dm, QStringLiteral("i 10:30 X"));
        full.emplace(64); // the data file, and its copy aside, cannot be written whole
        m_boxes.log.clear();
    }
    QCOMPARE(QDir(recovery).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_boxes.log,
             QStringList{QStringLiteral("error[Pensilio]: Stream write error.\nNon è stato "
                                        "possibile salvare i memo altrove.")});
    QCOMPARE(read(data()), kData);
    // The changes are still in the journal for the next start.
    QVERIFY(QFile::exists(journal()));
    m_boxes.log.clear();
    TDM1 dm(services());
    QCOMPARE(dm.ScadData.recordCount(), 5);
    QDir(recovery).removeRecursively();
}

void tst_MemoJournal::failedSaveIsNotCalledACrash()
{
    const QString recovery = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/recupero");
    QDir(recovery).removeRecursively();
    {
        TDM1 dm(services());
        apply(dm, QStringLiteral("i 10:30 X"));
        // A data file the end may not replace: write-protected.
        QFile::setPermissions(data(), QFile::ReadOwner);
        ::chmod(QFile::encodeName(data()).constData(), 0400);
        m_boxes.log.clear();
    }
    if (read(data()).contains("\tX\t"))
        QSKIP("the superuser replaces a write-protected file");
    QCOMPARE(m_boxes.log.size(), 1);
    const QStringList saved = QDir(recovery).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    QFile::setPermissions(data(), QFile::ReadOwner | QFile::WriteOwner);
    m_boxes.log.clear();
    {
        TDM1 dm(services());
        QCOMPARE(m_boxes.log.size(), 1);
        QVERIFY2(m_boxes.log.first().contains(QStringLiteral("non era riuscita a salvare")),
                 qPrintable(m_boxes.log.first()));
        QVERIFY(m_boxes.log.first().contains(recovery + QLatin1Char('/') + saved.first()));
        QVERIFY(!m_boxes.log.first().contains(QStringLiteral("non è terminata normalmente")));
    }
    QVERIFY(read(data()).contains("\tX\t"));
    QVERIFY(!QFile::exists(journal()));
    QDir(recovery).removeRecursively();
}

void tst_MemoJournal::savesLeftoversAreRemovedAtStart()
{
    const QStringList leftovers{QStringLiteral(".Memodata.dat.a1B2c3"),
                                QStringLiteral(".Memodata.dat.giornale.Zz9yY8")};
    const QStringList others{QStringLiteral(".Memodata.dat.toolong1"),
                             QStringLiteral(".Altro.dat.a1B2c3"),
                             QStringLiteral("Memodata.dat.a1B2c3")};
    for (const QString &name : leftovers + others)
        write(m_dir.filePath(name), "x");
    TDM1 dm(services());
    for (const QString &name : leftovers)
        QVERIFY2(!QFile::exists(m_dir.filePath(name)), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(QFile::exists(m_dir.filePath(name)), qPrintable(name));
}

void tst_MemoJournal::outsideChangeIsMergedAtTheEnd()
{
    const QByteArray outside = kData + "01/01/2024 13:00:00\tFUORI\t\t240101130000\r\n";
    for (int run = 0; run < 2; ++run) {
        write(data(), kData);
        m_boxes.log.clear();
        {
            TDM1 dm(services());
            apply(dm, QStringLiteral("i 10:30 X"));
            write(data(), outside); // a sync tool, say
        }
        // Both the run's memo and the other program's are in the file.
        QVERIFY(read(data()).contains("\tX\t"));
        QVERIFY(read(data()).contains("FUORI"));
        const QStringList copies =
            QDir(m_dir.path())
                .entryList({QStringLiteral("Memodata.dat.modificato-*")}, QDir::Files, QDir::Name);
        QCOMPARE(copies.size(), run + 1); // an earlier copy is never overwritten
        const QString copy = m_dir.filePath(copies.last());
        QCOMPARE(read(copy), outside);
        QCOMPARE(m_boxes.log.size(), 1);
        QVERIFY2(m_boxes.log.first().contains(QStringLiteral("vi sono state applicate")),
                 qPrintable(m_boxes.log.first()));
        QVERIFY(m_boxes.log.first().contains(copy));
    }
    // An end with no outside change keeps no copy.
    m_boxes.log.clear();
    {
        TDM1 dm(services());
    }
    QVERIFY(m_boxes.log.isEmpty());
}

// The identity used to be taken by name after the load: a write in between went unnoticed, and
// the end replaced the file without keeping what the other program wrote.
void tst_MemoJournal::changeDuringTheReadIsSeen()
{
    {
        const DataFileWitness witness(data());
        const DataFileIdentity read = witness.identity();
        QVERIFY(read.sameStatus(DataFileIdentity::ofPath(data())));
    }
    const DataFileWitness witness(data());
    write(data(), kData + "01/01/2024 13:00:00\tE\t\t240101130000\r\n"); // while it is read
    const DataFileIdentity read = witness.identity();
    QVERIFY(!read.sameStatus(DataFileIdentity::ofPath(data())));
    // Nor is a file put in its place taken for it.
    QFile::remove(data());
    write(data(), kData);
    QVERIFY(!read.sameStatus(DataFileIdentity::ofPath(data())));
}

QTEST_GUILESS_MAIN(tst_MemoJournal)
#include "tst_memojournal.moc"
