// SPDX-License-Identifier: GPL-3.0-or-later
// The code page, the error box's text rules and replacing files whole.

#include "platform/core/AtomicFile.h"
#include "platform/core/Cp1252.h"
#include "platform/core/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;

// Tests three core services: conversion between Unicode and the cp1252 code page, the text rules
// for application titles and error boxes, and writeFileAtomically, which replaces a file whole.
// Data-driven cases pair each _data function with its slot through QTest::addColumn and QFETCH, so
// each newRow runs the slot once. Each file test works in its own QTemporaryDir, which is removed
// when the test ends.
class tst_CoreServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyByteSurvivesTheCodePage();
    void charactersOutsideTheCodePageAreRefused();
    void applicationTitle_data();
    void applicationTitle();
    void fullStopRule_data();
    void fullStopRule();
    void atomicWriteReplacesAndKeepsPermissions();
    void atomicWriteLeavesAProtectedFileAlone();
    void atomicWriteReportsAMissingFolder();
};

void tst_CoreServices::everyByteSurvivesTheCodePage()
{
    // Bytes 1 to 255 are used and byte 0 is left out. The character for byte b therefore sits at
    // index b - 1, as in 0x80 - 1.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = cp1252::toUnicode(all);
    QCOMPARE(text.at(0x80 - 1), QChar(0x20AC)); // euro sign
    QCOMPARE(text.at(0xE8 - 1), QChar(0x00E8));
    // Getting back the identical bytes shows that each of the 255 bytes maps to a character that
    // encodes back to that same byte.
    QCOMPARE(cp1252::fromUnicode(text), all);
}

void tst_CoreServices::charactersOutsideTheCodePageAreRefused()
{
    QVERIFY(cp1252::canEncode(QChar(0x20AC)));
    QVERIFY(cp1252::canEncode(QChar(u'à')));
    QVERIFY(!cp1252::canEncode(QChar(0x0101)));
    QVERIFY(!cp1252::canEncode(QChar(0x0080))); // a C1 control whose byte holds the euro sign
    // An unencodable character becomes one '?', so three characters still give three bytes.
    QCOMPARE(cp1252::fromUnicode(QStringLiteral("a\u0101b")), QByteArray("a?b"));
}

void tst_CoreServices::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The rows expect the file name up to its first full stop. The first letter is kept as it is
    // and the letters after it are lowered, so "PENSILIO.EXE" gives "Pensilio" and a lower-case
    // name stays lower case.
    QTest::newRow("plain") << "/opt/pensilio/pensilio"
                           << "pensilio";
    QTest::newRow("capitals after the first letter") << "/x/PENSILIO.EXE"
                                                     << "Pensilio";
    QTest::newRow("up to the first full stop") << "/x/Memo.v2.exe"
                                               << "Memo";
}

void tst_CoreServices::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}

void tst_CoreServices::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows show a full stop being added only when the last character sorts after '.' (0x2E).
    // ')' at 0x29 and '"' at 0x22 sort before it and get none, digits from 0x30 up get one, and an
    // empty message stays empty.
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("already a full stop") << "Fine."
                                         << "Fine.";
    QTest::newRow("closing bracket sorts before the full stop") << "List index out of bounds (4)"
                                                                << "List index out of bounds (4)";
    QTest::newRow("quote sorts before") << "File \"x\""
                                        << "File \"x\"";
    QTest::newRow("digit sorts after") << "Error 5"
                                       << "Error 5.";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_CoreServices::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
    // The second argument goes on a new line after the message with its full stop rule applied, so
    // an empty message gives "\nkept".
    QCOMPARE(errorBoxText(message, QStringLiteral("kept")), shown + QStringLiteral("\nkept"));
}

// The first write creates the file and the second replaces it, so the replacing path is the one
// tested.
void tst_CoreServices::atomicWriteReplacesAndKeepsPermissions()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeFileAtomically(name, "old").ok());
    // Group read is set between the writes. Afterwards the masked bits must show ReadGroup alone,
    // so the replacement kept the old permissions.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QVERIFY(writeFileAtomically(name, "new").ok());
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    QCOMPARE(f.permissions() & (QFile::WriteGroup | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadGroup);
    // Hidden entries are listed too, so no temporary file may remain beside f.dat.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("f.dat")});
}

void tst_CoreServices::atomicWriteLeavesAProtectedFileAlone()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeFileAtomically(name, "old").ok());
    // Read-only for everyone. The write must fail at the Create step with its cause text, and the
    // old content must remain.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const AtomicWriteResult r = writeFileAtomically(name, "new");
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(r.cause, QStringLiteral("Permission denied"));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void tst_CoreServices::atomicWriteReportsAMissingFolder()
{
    QTemporaryDir dir;
    // The folder "no" does not exist inside the temporary directory, so creating the file fails
    // before anything is written.
    const AtomicWriteResult r = writeFileAtomically(dir.filePath(QStringLiteral("no/f.dat")), "x");
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(r.cause, QStringLiteral("No such file or directory"));
}

// QTEST_GUILESS_MAIN suffices because nothing here creates a widget.
QTEST_GUILESS_MAIN(tst_CoreServices)
#include "tst_coreservices.moc"
