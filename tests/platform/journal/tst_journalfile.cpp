// SPDX-License-Identifier: GPL-3.0-or-later
// The journal file: what its reader keeps of a file cut short by a crash or damaged later, and a
// writer that goes on after the last sound record.

#include "platform/core/Crc32.h"
#include "platform/journal/Checksum.h"
#include "platform/journal/JournalFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio::journal;
using Status = JournalContent::Status;
using Tail = JournalContent::Tail;

Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Tail)

namespace {
const QByteArray kHeader("header");
// Records used by every case; journalBytes builds the expected bytes from them.
const std::vector<QByteArray> kRecords{"first", "second", "third"};

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_JournalFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crcIsTheStandardOne();
    void readerKeepsTheSoundRecords_data();
    void readerKeepsTheSoundRecords();
    void writerGoesOnAfterATornTail();
    void appendToAMissingFolderFailsAndSaysWhy();
};

void tst_JournalFile::crcIsTheStandardOne()
{
    // The check value of CRC-32 (ISO-HDLC), as zlib gives it.
    QCOMPARE(pensilio::crc32("123456789"), 0xCBF43926u);
    QCOMPARE(pensilio::crc32("6789", pensilio::crc32("12345")), 0xCBF43926u); // in pieces
    // Changing only the last byte changes the hash.
    QVERIFY(contentHash("abc", 3) != contentHash("abd", 3));
    QVERIFY(contentHash("", 0) != contentHash("\0", 1)); // the size counts
}

void tst_JournalFile::readerKeepsTheSoundRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("records");
    QTest::addColumn<Tail>("tail");
    const QByteArray whole = journalBytes(kHeader, kRecords);
    // Offset where the second record begins: the length of a journal holding only the first
    // record.
    const qsizetype secondStart = journalBytes(kHeader, {kRecords[0]}).size();
    QByteArray flipped = whole;
    // Flips a bit nine bytes into the second record, leaving the file at its full length.
    flipped[secondStart + 9] = char(flipped[secondStart + 9] ^ 0x20);
    QByteArray lastFlipped = whole;
    // Flips a bit in the very last byte, so the last record keeps its full length.
    lastFlipped[whole.size() - 1] = char(lastFlipped[whole.size() - 1] ^ 0x20);
    QByteArray huge =
        journalBytes(kHeader, {kRecords[0]}) + QByteArray("\xF0\xFF\xFF\xFF\0\0\0\0x", 9);
    QByteArray newer = whole;
    // The test expects byte 8 to hold the format version; one past kVersion must read as
    // UnknownVersion.
    newer[8] = char(kVersion + 1);
    QByteArray badHeader = whole;
    // A change at offset 20 is expected to damage the header, not a record.
    badHeader[20] = 'H';

    QTest::newRow("clean") << whole << Status::Ok << 3 << Tail::Clean;
    // A header with no records is a sound, complete journal.
    QTest::newRow("header only") << journalBytes(kHeader) << Status::Ok << 0 << Tail::Clean;
    // A crash during an append leaves a prefix of the record, or space the file system
    // allocated and never filled.
    QTest::newRow("torn last record")
        << whole.left(whole.size() - 3) << Status::Ok << 2 << Tail::Torn;
    // Cut two bytes into the second record, so not even its length is whole; the first record
    // still counts.
    QTest::newRow("torn inside a length")
        << whole.left(secondStart + 2) << Status::Ok << 1 << Tail::Torn;
    // A record of its full length that fails its check was changed, not cut: told like one in
    // the middle.
    QTest::newRow("damagedFullLengthLastRecordIsDamage")
        << lastFlipped << Status::Ok << 2 << Tail::Damaged;
    // Zero bytes after the last record are read as space never filled, so the tail is torn, not
    // damaged.
    QTest::newRow("zeros behind") << journalBytes(kHeader, {kRecords[0]}) + QByteArray(100, '\0')
                                  << Status::Ok << 1 << Tail::Torn;
    // A sound-looking record behind a bad one is not a crash's doing.
    QTest::newRow("damaged in the middle") << flipped << Status::Ok << 1 << Tail::Damaged;
    QTest::newRow("impossible length") << huge << Status::Ok << 1 << Tail::Damaged;
    // Eight zero bytes followed by one more byte count as damage, unlike the all-zero tail above,
    // which is torn.
    QTest::newRow("empty record") << journalBytes(kHeader, {kRecords[0]}) + QByteArray(8, '\0') +
                                         "x"
                                  << Status::Ok << 1 << Tail::Damaged;
    // A file without the journal's start reads as NotAJournal with nothing kept, as does an empty
    // file.
    QTest::newRow("data file") << QByteArray("DataOra\tOggetto\r\n") << Status::NotAJournal << 0
                               << Tail::Clean;
    QTest::newRow("empty file") << QByteArray() << Status::NotAJournal << 0 << Tail::Clean;
    // Files written with version 1 still read in full.
    QTest::newRow("first version") << journalBytes(kHeader, kRecords, 1) << Status::Ok << 3
                                   << Tail::Clean;
    QTest::newRow("later version") << newer << Status::UnknownVersion << 0 << Tail::Clean;
    QTest::newRow("damaged header") << badHeader << Status::DamagedHeader << 0 << Tail::Clean;
    // A file that ends inside its header is DamagedHeader, not torn.
    QTest::newRow("header cut short")
        << whole.left(22) << Status::DamagedHeader << 0 << Tail::Clean;
}

void tst_JournalFile::readerKeepsTheSoundRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(int, records);
    QFETCH(Tail, tail);
    const JournalContent c = readJournal(bytes);
    QCOMPARE(c.status, status);
    QCOMPARE(int(c.records.size()), records);
    QCOMPARE(c.tail, tail);
    for (int i = 0; i < records; ++i)
        QCOMPARE(c.records[size_t(i)], kRecords[size_t(i)]);
    // For a readable journal, validLength is the byte length of the header plus the kept records,
    // the point from which a writer may go on.
    if (status == Status::Ok) {
        QCOMPARE(c.header, kHeader);
        QCOMPARE(c.validLength,
                 journalBytes(kHeader, {kRecords.begin(), kRecords.begin() + records}).size());
    }
}

void tst_JournalFile::writerGoesOnAfterATornTail()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("j"));
    {
        // The writer is closed when the block ends, before the file is read back.
        JournalWriter w;
        QVERIFY(w.create(name, kHeader, {kRecords[0]}));
        QVERIFY(w.append(kRecords[1]));
    }
    QCOMPARE(readAll(name), journalBytes(kHeader, {kRecords[0], kRecords[1]}));
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::Append));
        // Six bytes that start a record and stop short, as a crash during an append would leave
        // them.
        f.write("\x05\0\0\0ab", 6); // a record cut short
    }
    const JournalContent c = readJournal(readAll(name));
    QCOMPARE(c.tail, Tail::Torn);
    JournalWriter w;
    // reopen writes from validLength on, so after the append the torn bytes are gone and the file
    // equals a clean three-record journal.
    QVERIFY(w.reopen(name, c.validLength));
    QVERIFY(w.append(kRecords[2]));
    QCOMPARE(readAll(name), journalBytes(kHeader, kRecords));
}

void tst_JournalFile::appendToAMissingFolderFailsAndSaysWhy()
{
    QTemporaryDir dir;
    JournalWriter w;
    // The folder 'none' does not exist in the temporary dir, so create fails.
    QVERIFY(!w.create(dir.filePath(QStringLiteral("none/j")), kHeader));
    QVERIFY(!w.isOpen());
    QVERIFY(!w.errorString().isEmpty());
    // A writer that failed to create refuses appends.
    QVERIFY(!w.append(kRecords[0]));
}

QTEST_GUILESS_MAIN(tst_JournalFile)
#include "tst_journalfile.moc"
