// SPDX-License-Identifier: GPL-3.0-or-later
// The data module: the program folder, the defaults of a new memo, and the data file at start-up
// and end, including the ways nothing is lost when the file cannot be read or written.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "store/UDM1.h"

#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingMessageBoxes;

namespace {
const QByteArray kHeader("DataOra\tOggetto\tnote\tNumScad\r\n");

QByteArray utf16LE(const QByteArray &utf8)
{
    QByteArray out("\xFF\xFE");
    for (QChar c : QString::fromUtf8(utf8))
        out.append(static_cast<char>(c.unicode() & 0xFF))
            .append(static_cast<char>(c.unicode() >> 8));
    return out;
}

QString subjects(const memdata::Table &table, int field)
{
    QStringList out;
    for (int i = 0; i < table.recordCount(); ++i)
        out << QString::fromLatin1(table.text(table.rowAt(i), field).toByteArray());
    return out.join(QLatin1Char(','));
}
} // namespace

class tst_UDM1 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void programFolderIsTheExecutablesFolder();
    void startWithoutFileCreatesItOnlyAtTheEnd();
    void newMemoDefaultsReadTheClockTwice();
    void unreadableLineKeepsTheFileAsideOnce();
    void codePageFileThatLooksLikeUtf8IsNeitherToldNorCopied();
    void ambiguousDatesSayWhichOrderWasTaken();
    void failedSaveGoesToTheUserDataFolder();
    void repeatedFailedSaveLeavesOneRecoveryFile();
    void damagedFileIsKeptAsideAndTold_data();
    void damagedFileIsKeptAsideAndTold();
    void fileThatIsNotReadIsNeverReplaced_data();
    void fileThatIsNotReadIsNeverReplaced();
    void anotherUsersFileIsNotTakenOver();
    void linkedFileIsReplacedWhereItLies();

private:
    Services services();
    QByteArray read(const QString &name) const;
    QString recovery() const;
    QStringList keptCopies() const;
    void write(const QString &name, const QByteArray &bytes) const;

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
};

void tst_UDM1::init()
{
    m_boxes.log.clear();
    m_clock.set(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
    m_clock.setStep(0);
    if (::geteuid() != ::getuid()) // a test that failed while acting as another user
        QCOMPARE(::seteuid(::getuid()), 0);
    const QDir dir(m_dir.path());
    for (const QFileInfo &f :
         dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (f.isDir() && !f.isSymLink()) {
            QDir(f.filePath()).removeRecursively();
            continue;
        }
        QFile::setPermissions(f.filePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(f.filePath());
    }
}

Services tst_UDM1::services()
{
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.title = QStringLiteral("Pensilio");
    s.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    return s;
}

QByteArray tst_UDM1::read(const QString &name) const
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void tst_UDM1::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void tst_UDM1::programFolderIsTheExecutablesFolder()
{
    QCOMPARE(programFolderOf(QStringLiteral("/opt/Memo/pensilio")), QStringLiteral("/opt/Memo/"));
    QCOMPARE(programFolderOf(QStringLiteral("/pensilio")), QStringLiteral("/"));
    TDM1 dm1(services());
    QCOMPARE(ProgramFolder, m_dir.path() + QLatin1Char('/'));
    QCOMPARE(dm1.dataFileName(), m_dir.filePath(QStringLiteral("Memodata.dat")));
}

void tst_UDM1::startWithoutFileCreatesItOnlyAtTheEnd()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    {
        TDM1 dm1(services());
        QVERIFY(dm1.ScadData.isOpen());
        QCOMPARE(dm1.ScadData.recordCount(), 0);
        QVERIFY(!QFile::exists(data));
    }
    QCOMPARE(read(data), kHeader);
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_UDM1::newMemoDefaultsReadTheClockTwice()
{
    // The second reading falls into the next second, which the key shows.
    m_clock.set(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 999));
    m_clock.setStep(1);
    TDM1 dm1(services());
    dm1.ScadData.append();
    QCOMPARE(dm1.ScadData.fieldDateTime(dm1.ScadDataDataOra),
             WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 999));
    QCOMPARE(dm1.ScadData.fieldText(dm1.ScadDataNumScad), QByteArray("251209190734"));
    QCOMPARE(dm1.ScadData.fieldText(dm1.ScadDataOggetto), QByteArray());
    QVERIFY(!dm1.ScadData.fieldIsNull(dm1.ScadDataOggetto));
    QVERIFY(!dm1.ScadData.fieldIsNull(dm1.ScadDatanote));
    QCOMPARE(dm1.ScadData.fieldText(dm1.ScadDataRecId), QByteArray("1"));
    dm1.ScadData.cancel();
}

// Every start made one more copy of a file that had not changed.
void tst_UDM1::unreadableLineKeepsTheFileAsideOnce()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray original = kHeader + "01/01/2024\tA\r\nnon una data\tB\r\n02/01/2024\tC\r\n";
    QString firstCopy;
    for (int run = 0; run < 2; ++run) {
        write(data, original);
        m_boxes.log.clear();
        {
            TDM1 dm1(services());
            QCOMPARE(dm1.ScadData.recordCount(), 2);
            firstCopy = run == 0 ? dm1.keptUnreadableFile() : firstCopy;
            QVERIFY(QFile::exists(dm1.keptUnreadableFile()));
            QCOMPARE(read(dm1.keptUnreadableFile()), original);
            QCOMPARE(
                m_boxes.log,
                QStringList{
                    QStringLiteral("error[Pensilio]: 'non una data' is not a valid date and "
                                   "time, riga 3.\nLa riga 3 non è stata letta: il suo memo non "
                                   "è nell'elenco.\nIl file letto è stato conservato come \"%1\".")
                        .arg(dm1.keptUnreadableFile())});
            QCOMPARE(dm1.keptUnreadableFile(), firstCopy); // the same bytes are kept once
        }
        QCOMPARE(read(data), kHeader + "01/01/2024\tA\t\t251209190733\r\n02/01/2024\tC\t\t"
                                       "251209190733\r\n");
    }
    QCOMPARE(keptCopies().size(), 1);

    // A file that differs from every copy is kept anew; no copy is ever overwritten.
    write(data, original + "garbage\r\n");
    {
        TDM1 dm1(services());
        QVERIFY(dm1.keptUnreadableFile() != firstCopy);
        QCOMPARE(read(dm1.keptUnreadableFile()), original + "garbage\r\n");
    }
    QCOMPARE(read(firstCopy), original);
    QCOMPARE(keptCopies().size(), 2);
}

// A file the program wrote, with a subject whose code-page bytes happen to form UTF-8, was taken
// for UTF-8: a box at every start, a new kept copy each time, and the subject changed or not.
void tst_UDM1::codePageFileThatLooksLikeUtf8IsNeitherToldNorCopied()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray original = kHeader + "01/01/2024\tPERCH\xC9\x85 20\xC2\xB0\tn\tK\r\n" +
                                "02/01/2024\t\xC2\xB0 \xC3\xA9\tn\tK\r\n";
    write(data, original);
    for (int run = 0; run < 2; ++run) {
        TDM1 dm1(services());
        QCOMPARE(dm1.ScadData.text(dm1.ScadData.rowAt(1), dm1.ScadDataOggetto).toByteArray(),
                 QByteArray("\xC2\xB0 \xC3\xA9"));
    }
    QCOMPARE(m_boxes.log, QStringList());
    QCOMPARE(keptCopies(), QStringList());
    QCOMPARE(read(data), original);
}

// Read under month-day-year settings, a day-month-year file whose days are all 12 or less
// swapped day and month without a word.
void tst_UDM1::ambiguousDatesSayWhichOrderWasTaken()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    write(data, kHeader + "05/11/2024 19:07:33\tA\tn\tK\r\n");
    Services s = services();
    s.settings.shortDateFormat = QStringLiteral("M/d/yyyy");
    {
        TDM1 dm1(s);
        QCOMPARE(dm1.ScadData.dateTime(dm1.ScadData.rowAt(0), dm1.ScadDataDataOra),
                 WallDateTime::fromParts(2024, 5, 11, 19, 7, 33));
        QCOMPARE(m_boxes.log,
                 QStringList{QStringLiteral(
                                 "error[Pensilio]: Le date del file si leggono sia come "
                                 "mese/giorno/anno sia come giorno/mese/anno: sono state lette "
                                 "come mese/giorno/anno, l'ordine di questo sistema "
                                 "(\"05/11/2024 19:07:33\" è l'11 maggio 2024, non il 5 novembre "
                                 "2024).\nIl file letto è stato conservato come \"%1\".")
                                 .arg(dm1.keptUnreadableFile())});
    }
    QCOMPARE(read(data), kHeader + "5/11/2024 19:07:33\tA\tn\tK\r\n");
    m_boxes.log.clear();
    {
        TDM1 again(s);
    }
    QCOMPARE(m_boxes.log, QStringList()); // told once: the file is now in this system's format
}

void tst_UDM1::failedSaveGoesToTheUserDataFolder()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    write(data, kHeader);
    QFile::setPermissions(data, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString recovery = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/recupero");
    QDir(recovery).removeRecursively();
    {
        TDM1 dm1(services());
        dm1.ScadData.append();
        dm1.ScadData.setFieldText(dm1.ScadDataOggetto, "da non perdere");
        dm1.ScadData.post();
    }
    QCOMPARE(read(data), kHeader); // the protected file is left as it was
    const QStringList saved = QDir(recovery).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    const QString fallback = QDir(recovery).filePath(saved.first());
    QVERIFY(read(fallback).contains("da non perdere"));
    // notReplaceableFileIsToldAtStart: the first box came before the run, the second at the end.
    QCOMPARE(m_boxes.log,
             (QStringList{QStringLiteral("error[Pensilio]: Il file \"%1\" non potrà essere "
                                         "sostituito alla chiusura: Permission denied.\nSe resta "
                                         "così, alla chiusura i memo saranno salvati nella "
                                         "cartella \"%2\".")
                              .arg(data, recovery),
                          QStringLiteral("error[Pensilio]: Cannot create file \"%1\". Permission "
                                         "denied.\nI memo sono stati salvati in \"%2\".")
                              .arg(data, fallback)}));
    QDir(recovery).removeRecursively();
}

// Each failed end used to leave one more recovery file, the next start spoke of a crash, and
// the memos of the first failed run depended on that file alone.
void tst_UDM1::repeatedFailedSaveLeavesOneRecoveryFile()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    write(data, kHeader);
    QFile::setPermissions(data, QFile::ReadOwner);
    QDir(recovery()).removeRecursively();
    {
        TDM1 dm1(services());
        dm1.ScadData.append();
        dm1.ScadData.setFieldText(dm1.ScadDataOggetto, "da non perdere");
        dm1.ScadData.post();
    }
    for (int run = 0; run < 2; ++run) {
        m_boxes.log.clear();
        TDM1 dm1(services()); // the memo comes back from the journal
        QCOMPARE(dm1.ScadData.recordCount(), 1);
        QCOMPARE(m_boxes.log.size(), 2); // the file cannot be replaced; the last save failed
        QVERIFY2(m_boxes.log.last().contains(QStringLiteral("non era riuscita a salvare")),
                 qPrintable(m_boxes.log.join(QLatin1Char('\n'))));
    }
    QCOMPARE(QDir(recovery()).entryList(QDir::Files).size(), 1);
    QDir(recovery()).removeRecursively();
}

QString tst_UDM1::recovery() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recupero");
}

QStringList tst_UDM1::keptCopies() const
{
    return QDir(m_dir.path())
        .entryList({QStringLiteral("Memodata.dat.illeggibile-*")}, QDir::Files | QDir::System);
}

void tst_UDM1::damagedFileIsKeptAsideAndTold_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("told");
    const QByteArray memo("01/01/2024\tA\tnota\tK\r\n");
    QTest::newRow("a zero byte")
        << kHeader + memo + QByteArray("\0", 1) + "02/01/2024\tB\tn\tK\r\n"
        << "A"
        << "Il file contiene un byte nullo alla riga 3: quello che segue non è stato letto.";
    QTest::newRow("UTF-16") << utf16LE(kHeader + "01/01/2024\tCaffè\tn\tK\r\n") << "Caff\u00e8"
                            << "Il file è scritto in UTF-16: è stato letto come tale e alla "
                               "chiusura sarà salvato in Windows-1252.";
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF" + kHeader + "01/01/2024\tCaff\xC3\xA8\tn\tK\r\n"
        << "Caff\u00e8"
        << "Il file è scritto in UTF-8: è stato letto come tale e alla chiusura sarà salvato in "
           "Windows-1252.";
    QTest::newRow("no header")
        << memo + "02/01/2024\tB\tn\tK\r\n"
        << "A,B"
        << "Il file non ha la riga di intestazione: le righe sono state lette con le colonne "
           "\"DataOra\", \"Oggetto\", \"note\", \"NumScad\".";
    QTest::newRow("misspelt date column")
        << QByteArray("Data0ra\tOggetto\tnote\tNumScad\r\n") + memo << "A"
        << "L'intestazione non ha la colonna \"DataOra\": i memo ne hanno ricevuto il valore "
           "predefinito.\nI valori della colonna \"Data0ra\", che il programma non conosce, non "
           "sono stati letti.";
    QTest::newRow("an extra column")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\tColore\r\n01/01/2024\tA\tn\tK\trosso\r\n")
        << "A"
        << "I valori della colonna \"Colore\", che il programma non conosce, non sono stati "
           "letti.";
    QTest::newRow("a note over 1000 characters")
        << kHeader + memo + "02/01/2024\tB\t" + QByteArray(1001, 'n') + "\tK\r\n"
        << "A,B"
        << "Un valore era più lungo del suo campo ed è stato troncato (riga 3, colonna \"note\").";
    QTest::newRow("no line break") << kHeader + memo.chopped(2) << "A"
                                   << "L'ultima riga del file non termina con un a capo: il file "
                                      "potrebbe essere incompleto.";
    QTest::newRow("UTF-8, then a bad line")
        << "\xEF\xBB\xBF" + kHeader + "01/01/2024\tCaff\xC3\xA8\r\ndomani\tB\r\n" + memo
        << "Caff\u00e8,A"
        << "'domani' is not a valid date and time, riga 3.\nLa riga 3 non è stata letta: il suo "
           "memo non è nell'elenco.\nIl file è scritto in UTF-8: è stato letto come tale e alla "
           "chiusura sarà salvato in Windows-1252.";
    QTest::newRow("lines left out at the start, in the middle and at the end")
        << kHeader + "domani\tX\r\n" + memo + "01/01/2024\tB\tn\tK\tin pi\xF9\r\n" +
               "02/01/2024\tC\tn\tK\r\nieri\tY\r\n"
        << "A,C"
        << "'domani' is not a valid date and time, riga 2.\nNon sono state lette 3 righe, i cui "
           "memo non sono nell'elenco: riga 2 ('domani' is not a valid date and time); riga 4 "
           "(List index out of bounds (4)); riga 6 ('ieri' is not a valid date and time).";
    QTest::newRow("written under month-day-year settings")
        << kHeader + "11/25/2024 7:07:33 PM\tA\tn\tK\r\n"
        << "A"
        << "Il file è stato scritto con altre impostazioni internazionali: le date sono state "
           "lette come mese/giorno/anno (\"11/25/2024 7:07:33 PM\" è il 25 novembre 2024) e alla "
           "chiusura saranno salvate nel formato di questo sistema.";
    QTest::newRow("written with dots, every day 12 or less")
        << kHeader + "05.11.2024\tA\tn\tK\r\n"
        << "A"
        << "Il file è stato scritto con altre impostazioni internazionali e le sue date si "
           "leggono sia come giorno.mese.anno sia come mese.giorno.anno: sono state lette come "
           "giorno.mese.anno, l'ordine di questo sistema (\"05.11.2024\" è il 5 novembre 2024, "
           "non l'11 maggio 2024); alla chiusura saranno salvate nel formato di questo sistema.";
}

// Every memo after a zero byte, a UTF-16 file, a BOM's dates, a file without header: all were
// lost when the end replaced the file with what the load had made of it.
void tst_UDM1::damagedFileIsKeptAsideAndTold()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, loaded);
    QFETCH(QString, told);
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    write(data, content);
    QByteArray written;
    QString copy;
    {
        TDM1 dm1(services());
        QCOMPARE(subjects(dm1.ScadData, dm1.ScadDataOggetto), loaded);
        copy = dm1.keptUnreadableFile();
        QCOMPARE(copy, data + QStringLiteral(".illeggibile-20251209-190733"));
        QCOMPARE(m_boxes.log,
                 QStringList{
                     QStringLiteral("error[Pensilio]: ") + told +
                     QStringLiteral("\nIl file letto è stato conservato come \"%1\".").arg(copy)});
        written = dm1.ScadData.textFileContent();
    }
    QCOMPARE(read(copy), content);
    QCOMPARE(read(data), written); // the end then writes what was read, in the code page
    QVERIFY(written.startsWith(kHeader));
    QCOMPARE(keptCopies().size(), 1);
}

void tst_UDM1::fileThatIsNotReadIsNeverReplaced_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("FIFO, which used to block the start") << "fifo"
                                                         << "Not a regular file but a named pipe";
    QTest::newRow("socket") << "socket"
                            << "Not a regular file but a socket";
    QTest::newRow("link to a device") << "device"
                                      << "Not a regular file but a device";
    QTest::newRow("broken link") << "broken link"
                                 << "Link to \"gone.dat\", which does not exist";
    QTest::newRow("link loop") << "link loop"
                               << "Too many levels of symbolic links";
    QTest::newRow("unreadable, mode 0200") << "unreadable"
                                           << "Permission denied";
}

// An unreadable file (mode 0200, another user's 0600) was replaced by the header alone, a link
// to a device by a regular file, a broken link by a plain file: now none is touched, and the
// memos of the run go to the recovery folder.
void tst_UDM1::fileThatIsNotReadIsNeverReplaced()
{
    QFETCH(QString, what);
    QFETCH(QString, cause);
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray native = QFile::encodeName(data);
    QDir(recovery()).removeRecursively();
    const bool root = ::geteuid() == 0;
    QString device;
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Memodata.dat")));
    } else if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0666), 0);
    } else if (what == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(native.size() < static_cast<qsizetype>(sizeof address.sun_path));
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    } else if (what == QLatin1String("device")) {
        // As the superuser a fault would replace the node: not /dev/null, then, but one made here.
        device = root ? m_dir.filePath(QStringLiteral("null")) : QStringLiteral("/dev/null");
        if (root && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)))
            QSKIP("cannot make a device node here; as the superuser /dev/null is not risked");
        QVERIFY(QFile::link(device, data));
    } else if (what == QLatin1String("broken link")) {
        QVERIFY(QFile::link(QStringLiteral("gone.dat"), data));
    } else if (what == QLatin1String("link loop")) {
        QVERIFY(QFile::link(QStringLiteral("Memodata.dat"), data));
    } else if (what == QLatin1String("unreadable")) {
        write(data, kHeader + "01/01/2024\tA\r\n");
        QFile::setPermissions(data, QFile::WriteOwner);
    }
    const FileCheck before = checkFile(data);

    // The superuser reads every file: the load runs as an ordinary user that owns it instead.
    const bool asOther = root && what == QLatin1String("unreadable");
    if (asOther) {
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther);
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        if (::seteuid(65534) != 0)
            QSKIP("cannot act as another user here");
    }
    {
        std::optional<TDM1> dm1;
        dm1.emplace(services());
        if (asOther)
            QCOMPARE(::seteuid(0), 0);
        QCOMPARE(dm1->ScadData.recordCount(), 0);
        QCOMPARE(m_boxes.log,
                 QStringList{QStringLiteral("error[Pensilio]: Cannot open file \"%1\". %2.\nAlla "
                                            "chiusura il file non sarà sostituito: i memo saranno "
                                            "salvati nella cartella \"%3\".")
                                 .arg(data, cause, recovery())});
        dm1->ScadData.append();
        dm1->ScadData.setFieldText(dm1->ScadDataOggetto, "da non perdere");
        dm1->ScadData.post();
        m_boxes.log.clear();
    }
    const FileCheck after = checkFile(data);
    QCOMPARE(int(after.kind), int(before.kind));
    QCOMPARE(after.link, before.link);
    QCOMPARE(after.target, before.target);
    if (what == QLatin1String("unreadable")) {
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(read(data), kHeader + "01/01/2024\tA\r\n");
    }
    if (!device.isEmpty())
        QCOMPARE(int(checkFile(device).kind), int(FileKind::Device));
    QVERIFY(keptCopies().isEmpty());
    const QStringList saved = QDir(recovery()).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    const QString fallback = QDir(recovery()).filePath(saved.first());
    QVERIFY(read(fallback).contains("da non perdere"));
    QCOMPARE(m_boxes.log,
             QStringList{QStringLiteral("error[Pensilio]: Il file \"%1\" non è stato sostituito.\n"
                                        "I memo sono stati salvati in \"%2\".")
                             .arg(data, fallback)});
    if (what == QLatin1String("folder"))
        QDir(data).removeRecursively();
    else
        QFile::remove(data);
    QDir(recovery()).removeRecursively();
}

// A data file of another user (0644, in a folder this user may write) was replaced by the rename
// and became this user's, where "Cannot create file" was due.
void tst_UDM1::anotherUsersFileIsNotTakenOver()
{
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray content = kHeader + "01/01/2024\tA\t\t251209190733\r\n";
    write(data, content);
    if (::chown(QFile::encodeName(data).constData(), 65534, 65534) != 0)
        QSKIP("only the superuser can give a file to another user; the rule itself is tested "
              "by tst_regularfile");
    QDir(recovery()).removeRecursively();
    {
        TDM1 dm1(services());
        QCOMPARE(dm1.ScadData.recordCount(), 1);
        QCOMPARE(m_boxes.log.size(), 1); // told at start
        m_boxes.log.clear();
    }
    QCOMPARE(read(data), content);
    QCOMPARE(checkFile(data).owner, 65534u);
    const QStringList saved = QDir(recovery()).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(m_boxes.log,
             QStringList{QStringLiteral("error[Pensilio]: Cannot create file \"%1\". Permission "
                                        "denied.\nI memo sono stati salvati in \"%2\".")
                             .arg(data, QDir(recovery()).filePath(saved.first()))});
    QDir(recovery()).removeRecursively();
}

void tst_UDM1::linkedFileIsReplacedWhereItLies()
{
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("memo.dat"));
    const QString data = m_dir.filePath(QStringLiteral("Memodata.dat"));
    write(real, kHeader + "01/01/2024\tA\t\t251209190733\r\n");
    QVERIFY(QFile::link(real, data));
    {
        TDM1 dm1(services());
        QCOMPARE(dm1.ScadData.recordCount(), 1);
        dm1.ScadData.append();
        dm1.ScadData.setFieldText(dm1.ScadDataOggetto, "B");
        dm1.ScadData.post();
    }
    QVERIFY(m_boxes.log.isEmpty());
    QVERIFY(QFileInfo(data).isSymLink());
    QCOMPARE(read(real), kHeader + "01/01/2024\tA\t\t251209190733\r\n" +
                             "09/12/2025 19:07:33\tB\t\t251209190733\r\n");
    QFile::remove(data);
}

QTEST_GUILESS_MAIN(tst_UDM1)
#include "tst_udm1.moc"
