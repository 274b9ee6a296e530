// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per folder, whether or not the folder lets a lock file be made.

#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace pensilio;

class tst_SingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondCopyIsRefused_data();
    void secondCopyIsRefused();
    void folderIsFreeOnceTheCopyIsGone();
};

void tst_SingleInstance::secondCopyIsRefused_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("writable folder") << QStringLiteral("writable");
    // No lock file can be made in either: the lock must hold all the same.
    QTest::newRow("lockWithoutLockFileStillRefusesASecondCopy: missing folder")
        << QStringLiteral("missing");
    QTest::newRow("lockWithoutLockFileStillRefusesASecondCopy: read-only folder")
        << QStringLiteral("readonly");
}

void tst_SingleInstance::secondCopyIsRefused()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    if (where == QLatin1String("missing")) {
        folder += QStringLiteral("not-there/");
    } else if (where == QLatin1String("readonly")) {
        if (::geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    {
        SingleInstance first(folder);
        QVERIFY(first.acquire());
        SingleInstance second(folder);
        QVERIFY(!second.acquire());
        // A copy on another folder is not held back.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path() + QLatin1Char('/'));
        QVERIFY(elsewhere.acquire());
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_SingleInstance::folderIsFreeOnceTheCopyIsGone()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/not-there/");
    {
        SingleInstance first(folder);
        QVERIFY(first.acquire());
    }
    SingleInstance next(folder);
    QVERIFY(next.acquire());
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
