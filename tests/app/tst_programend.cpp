// SPDX-License-Identifier: GPL-3.0-or-later
// The end always ends: closing the main window, or an end asked for by a signal, while the print
// preview, a message box or a dialog is open closes them all, every event loop returns and the
// memos are written at once.

#include "ManualClock.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "app/EndOnClose.h"
#include "app/Program.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingDesktopShell;
using pensilio::testing::RecordingMessageBoxes;

namespace {
const QByteArray kData("DataOra\tOggetto\tnote\tNumScad\r\n"
                       "01/01/2024 10:00:00\tA\t\t240101100000\r\n"
                       "02/01/2024 10:00:00\tB\t\t240102100000\r\n");
} // namespace

class tst_ProgramEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void endWithAWindowOpen_data();
    void endWithAWindowOpen();
};

void tst_ProgramEnd::endWithAWindowOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("how");
    QTest::newRow("preview, main window closed")
        << QStringLiteral("preview") << QStringLiteral("close");
    QTest::newRow("preview, signal") << QStringLiteral("preview") << QStringLiteral("end");
    QTest::newRow("message box, signal") << QStringLiteral("box") << QStringLiteral("end");
    QTest::newRow("edit dialog, signal") << QStringLiteral("editor") << QStringLiteral("end");
}

void tst_ProgramEnd::endWithAWindowOpen()
{
    QFETCH(QString, open);
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    {
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kData);
    }
    ManualClock clock;
    RecordingMessageBoxes recorded;
    QtMessageBoxes real; // a box that really waits, as the user's does
    RecordingDesktopShell shell;
    Services services;
    services.clock = &clock;
    services.boxes = &recorded;
    services.shell = &shell;
    services.title = QStringLiteral("Pensilio");
    services.executablePath = dir.filePath(QStringLiteral("pensilio"));

    bool opened = false;
    bool returned = false;
    int result = -1;
    {
        TProgram program(services);
        EndOnClose endOnClose(program.FFMAIN, [&program] { program.end(); });
        program.show();
        QTimer::singleShot(0, &program.FFMAIN, [&] {
            if (open == QLatin1String("preview")) {
                program.FFQRSTSCAD.StampaTotale();
            } else if (open == QLatin1String("box")) {
                real.showMessage(services.title, QStringLiteral("aperto"));
            } else {
                // The edit dialog's own event loop, with a memo being typed.
                program.FMFSCAD.ApriInserimento();
            }
            returned = true;
        });
        QTimer::singleShot(500, &program.FFMAIN, [&] {
            if (open == QLatin1String("preview")) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    opened = opened || (w != &program.FFMAIN && w->isVisible());
            } else {
                opened = QApplication::activeModalWidget() != nullptr;
            }
            if (how == QLatin1String("close"))
                program.FFMAIN.close();
            else
                program.end(); // what a signal or the session's end asks for
        });
        // Should the end hang, the test fails instead of waiting for ever.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(20000);
        result = QApplication::exec();
        QVERIFY(opened);
        QCOMPARE(result, 0);
        QVERIFY(returned);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), w->metaObject()->className());
    }
    QFile f(data);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), kData);
    QVERIFY(!QFile::exists(data + QStringLiteral(".giornale")));
}

QTEST_MAIN(tst_ProgramEnd)
#include "tst_programend.moc"
