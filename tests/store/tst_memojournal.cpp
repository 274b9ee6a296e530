// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the memo table: a run that ends without saving loses nothing, because the next
// start replays its changes onto the data file it was made on; a journal that does not fit is
// kept aside, never replayed blindly nor deleted.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "platform/journal/JournalFile.h"
#include "store/UDM1.h"
#include "store/recovery/MemoJournal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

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
    void secondCrashReplaysBothRuns();
    void normalEndRemovesTheJournal();
    void journalThatCannotBeWrittenIsToldOnce();
    void failedEndLeavesNoCutRecoveryFile();
    void savesLeftoversAreRemovedAtStart();
    void outsideChangeIsKeptBeforeTheEnd();

private:
    Services services();
    QString data() const { return m_dir.filePath(QStringLiteral("Memodata.dat")); }
    QString journal() const { return MemoJournal::journalNameFor(data()); }
    QStringList keptJournals() const;
    static QString dump(memdata::Table &table);
    static void apply(TDM1 &dm, const QString &op);

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
};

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

// "i HH:MM subject" inserts, "c POS HH:MM subject" changes the row at POS, "d POS" deletes it.
void tst_MemoJournal::apply(TDM1 &dm, const QString &op)
{
    memdata::Table &t = dm.ScadData;
    const QStringList w = op.split(QLatin1Char(' '));
    auto at = [](const QString &hhmm) {
        return WallDateTime::fromParts(2024, 1, 1, hhmm.left(2).toInt(), hhmm.mid(3).toInt(), 0, 7);
    };
    if (w[0] == QLatin1String("i")) {
        t.append();
        t.setFieldDateTime(dm.ScadDataDataOra, at(w[1]));
        t.setFieldText(dm.ScadDataOggetto, w[2].toLatin1());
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

void tst_MemoJournal::lostRunIsReplayed_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("damage"); // what befalls the journal or the file after the crash
    QTest::addColumn<int>("recovered");
    QTest::addColumn<QString>("problem"); // the start of the error box's text, empty for none

    const QString none;
    QTest::newRow("insert") << QStringList{QStringLiteral("i 10:30 X")} << none << 1 << none;
    QTest::newRow("continuous insert, ties at the end and in the middle")
        << QStringList{QStringLiteral("i 11:00 X"), QStringLiteral("i 12:00 Y"),
                       QStringLiteral("i 09:00 Z"), QStringLiteral("i 11:00 W")}
        << none << 4 << none;
    QTest::newRow("change of date moves a memo")
        << QStringList{QStringLiteral("c 0 13:00 A2")} << none << 1 << none;
    QTest::newRow("change in a tie")
        << QStringList{QStringLiteral("c 2 11:00 C2"), QStringLiteral("c 0 11:00 A2")} << none << 2
        << none;
    QTest::newRow("delete") << QStringList{QStringLiteral("d 1")} << none << 1 << none;
    QTest::newRow("delete of the last memo")
        << QStringList{QStringLiteral("d 3"), QStringLiteral("d 0"), QStringLiteral("d 0"),
                       QStringLiteral("d 0")}
        << none << 4 << none;
    QTest::newRow("torn last record")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("d 0"),
                       QStringLiteral("i 10:45 Y")}
        << QStringLiteral("torn") << 2 << none;
    QTest::newRow("damaged record in the middle")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("c 1 10:31 X2"),
                       QStringLiteral("i 10:45 Y")}
        << QStringLiteral("damaged") << 1
        << QStringLiteral("Il giornale delle modifiche dell'ultima esecuzione è danneggiato: ne è "
                          "stata recuperata 1, le altre no.");
    QTest::newRow("data file replaced since")
        << QStringList{QStringLiteral("i 10:30 X")} << QStringLiteral("replaced") << 0
        << QStringLiteral("Il file \"%1\" non è più quello");
    QTest::newRow("same bytes, read otherwise (a key from the clock)")
        << QStringList{QStringLiteral("i 10:30 X")} << QStringLiteral("clock") << 0
        << QStringLiteral("Il file \"%1\" non è più quello");
    QTest::newRow("record that does not fit")
        << QStringList{QStringLiteral("i 10:30 X"), QStringLiteral("d 0")}
        << QStringLiteral("misfit") << 1
        << QStringLiteral(
               "La modifica 2 dell'ultima esecuzione non corrisponde ai memo: ne è stata "
               "recuperata 1, le altre no.");
}

void tst_MemoJournal::lostRunIsReplayed()
{
    QFETCH(QStringList, ops);
    QFETCH(QString, damage);
    QFETCH(int, recovered);
    QFETCH(QString, problem);

    // The lost run: each change is in the journal before the table shows it. The table after
    // each change is noted; then the run "crashes": its journal is what remains.
    if (damage == QLatin1String("clock"))
        write(data(), kClockData);
    QStringList after;
    QByteArray journalBytes;
    QByteArray endFile;
    {
        TDM1 dm(services());
        after << dump(dm.ScadData);
        for (const QString &op : ops) {
            apply(dm, op);
            after << dump(dm.ScadData);
        }
        journalBytes = read(journal());
        endFile = dm.ScadData.textFileContent();
    }
    QVERIFY(!QFile::exists(journal())); // the normal end removed it
    write(data(), kData);
    const journal::JournalContent content = journal::readJournal(journalBytes);
    QCOMPARE(int(content.records.size()), ops.size());
    if (damage == QLatin1String("torn")) {
        journalBytes.chop(3);
    } else if (damage == QLatin1String("damaged")) {
        const qsizetype second = journal::journalBytes(content.header, {content.records[0]}).size();
        journalBytes[second + 12] = char(journalBytes[second + 12] ^ 1);
    } else if (damage == QLatin1String("replaced")) {
        write(data(), kData + "01/01/2024 13:00:00\tE\t\t240101130000\r\n");
    } else if (damage == QLatin1String("misfit")) {
        // The first insert twice: the second finds one row more than its record says.
        journalBytes =
            journal::journalBytes(content.header, {content.records[0], content.records[0]});
    } else if (damage == QLatin1String("clock")) {
        write(data(), kClockData);
    }
    write(journal(), journalBytes);

    m_boxes.log.clear();
    {
        TDM1 dm(services());
        const QString expected = recovered == 0 ? dump(dm.ScadData) : after[recovered];
        QCOMPARE(dump(dm.ScadData), expected);
        QCOMPARE(m_boxes.log.size(), 1);
        if (problem.isEmpty()) {
            QCOMPARE(m_boxes.log.first(),
                     recovered == 1
                         ? QStringLiteral("message[Pensilio]: L'ultima esecuzione del programma "
                                          "non è terminata normalmente: è stata recuperata 1 "
                                          "modifica ai memo.")
                         : QStringLiteral("message[Pensilio]: L'ultima esecuzione del programma "
                                          "non è terminata normalmente: sono state recuperate %1 "
                                          "modifiche ai memo.")
                               .arg(recovered));
            QVERIFY(QFile::exists(journal())); // goes on with this run's changes
            QVERIFY(keptJournals().isEmpty());
        } else {
            const QString kept = m_dir.filePath(keptJournals().value(0));
            QVERIFY2(m_boxes.log.first().startsWith(
                         QStringLiteral("error[Pensilio]: ") +
                         (problem.contains(QLatin1String("%1")) ? problem.arg(data()) : problem)),
                     qPrintable(m_boxes.log.first()));
            QVERIFY(m_boxes.log.first().endsWith(
                QStringLiteral("Il giornale delle modifiche è stato conservato come \"%1\".")
                    .arg(kept)));
            QVERIFY(kept.contains(QStringLiteral(".giornale-scartato-20251209-")));
            QCOMPARE(read(kept), journalBytes); // kept as it was, never deleted
            // What was replayed is in a new journal, so a crash now loses none of it.
            QCOMPARE(QFile::exists(journal()), recovered > 0);
        }
    }
    if (problem.isEmpty() && damage.isEmpty())
        QCOMPARE(read(data()), endFile); // the end writes what the lost run would have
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
        expected = dump(dm.ScadData);
        journalBytes = read(journal());
    }
    write(data(), kData);
    write(journal(), journalBytes);
    m_boxes.log.clear();
    TDM1 dm(services());
    QCOMPARE(dump(dm.ScadData), expected);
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

void tst_MemoJournal::journalThatCannotBeWrittenIsToldOnce()
{
    {
        TDM1 dm(services());
        {
            FileSizeLimit full(16); // not even the journal's header fits
            apply(dm, QStringLiteral("i 10:30 X"));
            apply(dm, QStringLiteral("d 0"));
        }
        QVERIFY(m_boxes.log.isEmpty()); // not from inside the post: once the change is done
        QCoreApplication::processEvents();
        QCOMPARE(m_boxes.log.size(), 1);
        QVERIFY2(m_boxes.log.first().startsWith(
                     QStringLiteral("error[Pensilio]: Non è possibile scrivere il giornale "
                                    "delle modifiche \"%1\": ")
                         .arg(journal())),
                 qPrintable(m_boxes.log.first()));
        QVERIFY(m_boxes.log.first().contains(QStringLiteral("non sono protette")));
        QVERIFY(!QFile::exists(journal()));
        apply(dm, QStringLiteral("i 10:40 Y"));
        QCoreApplication::processEvents();
        QCOMPARE(m_boxes.log.size(), 1); // one box per run
    }
    // The end saves as always.
    QVERIFY(read(data()).contains("\tY\t"));
    QVERIFY(!read(data()).contains("\tA\t"));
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

void tst_MemoJournal::outsideChangeIsKeptBeforeTheEnd()
{
    const QByteArray outside = kData + "01/01/2024 13:00:00\tFUORI\t\t240101130000\r\n";
    QString kept;
    for (int run = 0; run < 2; ++run) {
        write(data(), kData);
        m_boxes.log.clear();
        {
            TDM1 dm(services());
            apply(dm, QStringLiteral("i 10:30 X"));
            write(data(), outside); // a sync tool, say
        }
        QVERIFY(read(data()).contains("\tX\t"));
        QVERIFY(!read(data()).contains("FUORI"));
        const QStringList copies =
            QDir(m_dir.path())
                .entryList({QStringLiteral("Memodata.dat.modificato-*")}, QDir::Files, QDir::Name);
        QCOMPARE(copies.size(), run + 1); // an earlier copy is never overwritten
        const QString copy = m_dir.filePath(copies.last());
        QCOMPARE(read(copy), outside);
        QCOMPARE(m_boxes.log,
                 QStringList{QStringLiteral("message[Pensilio]: Il file \"%1\" era stato cambiato "
                                            "da un altro programma durante l'esecuzione: prima di "
                                            "sostituirlo ne è stata conservata una copia come "
                                            "\"%2\".")
                                 .arg(data(), copy)});
    }
    // An end with no outside change keeps no copy.
    m_boxes.log.clear();
    {
        TDM1 dm(services());
    }
    QVERIFY(m_boxes.log.isEmpty());
}

QTEST_GUILESS_MAIN(tst_MemoJournal)
#include "tst_memojournal.moc"
