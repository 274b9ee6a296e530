// SPDX-License-Identifier: GPL-3.0-or-later
// The end always ends: closing the main window, a termination signal or the session's end while
// the print preview, a message box or a dialog is open closes them all, every event loop returns,
// the memos are written at once and unconfirmed typing is kept for the next start. A session
// being saved writes the memos and the program goes on.

#include "support/TestFiles.h"
#include "Children.h"
#include "ManualClock.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "app/EndOnClose.h"
#include "app/Program.h"
#include "app/Termination.h"
#include "platform/widgets/DateTimeEditor.h"
#include "platform/widgets/MemoEditor.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/UpperCaseLineEdit.h"
#include "store/MemoDraft.h"
#include "store/recovery/MemoJournal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <csignal>

using pensilio::testing::readFile;
using pensilio::testing::writeFile;

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingDesktopShell;
using pensilio::testing::RecordingMessageBoxes;

namespace {
const QByteArray kData("DataOra\tOggetto\tnote\tNumScad\r\n"
                       "01/01/2024 10:00:00\tA\t\t240101100000\r\n"
                       "02/01/2024 10:00:00\tB\t\t240102100000\r\n");

// A program folder with the data file, and the services of a run in it.
struct Folder
{
    QTemporaryDir dir;
    ManualClock clock;
    RecordingMessageBoxes boxes;
    RecordingDesktopShell shell;
    Services services;

    Folder()
    {
        writeFile(data(), kData);
        services.clock = &clock;
        services.boxes = &boxes;
        services.shell = &shell;
        services.title = QStringLiteral("Pensilio");
        services.executablePath = dir.filePath(QStringLiteral("pensilio"));
    }
    QString data() const { return dir.filePath(QStringLiteral("Memodata.dat")); }
    QString draft() const { return memoDraftFileNameFor(data()); }
    QString journal() const { return MemoJournal::journalNameFor(data()); }
};

void typeSubject(TFMFSCAD &dialog, const QString &text)
{
    auto *subject = testing::child<widgets::UpperCaseLineEdit>(&dialog, "EDITOggetto");
    subject->selectAll();
    QTest::keyClicks(subject, text);
}

// A window over the main window: the modal one the program waits on, or any other.
bool windowOpen(const QWidget &mainWindow, bool modeless)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget *w) {
        return w != &mainWindow && w->isVisible() &&
               (modeless || w == QApplication::activeModalWidget());
    });
}

} // namespace

class tst_ProgramEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void endWithAWindowOpen_data();
    void endWithAWindowOpen();
    void signalHandlerKeepsErrno();
    void sessionSaveWritesTheMemosAndGoesOn();
    void sessionSaveLeavesTheTypingPending();
    void keptTypingIsOfferedAtTheNextStart_data();
    void keptTypingIsOfferedAtTheNextStart();
};

void tst_ProgramEnd::endWithAWindowOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("how");
    // The subject typed and not confirmed; empty when nothing is typed.
    QTest::addColumn<QString>("typed");
    QTest::newRow("preview, main window closed")
        << QStringLiteral("preview") << QStringLiteral("close") << QString();
    QTest::newRow("preview, SIGTERM")
        << QStringLiteral("preview") << QStringLiteral("SIGTERM") << QString();
    QTest::newRow("message box, SIGHUP")
        << QStringLiteral("box") << QStringLiteral("SIGHUP") << QString();
    QTest::newRow("file dialog, SIGINT")
        << QStringLiteral("file dialog") << QStringLiteral("SIGINT") << QString();
    QTest::newRow("edit dialog, nothing typed, SIGTERM")
        << QStringLiteral("insert") << QStringLiteral("SIGTERM") << QString();
    // Typing lost at a log-out: a signal threw the unconfirmed memo away.
    QTest::newRow("edit dialog, typing, SIGTERM")
        << QStringLiteral("insert") << QStringLiteral("SIGTERM") << QStringLiteral("NUOVO");
    QTest::newRow("edit dialog modifying, typing, SIGHUP")
        << QStringLiteral("modify") << QStringLiteral("SIGHUP") << QStringLiteral("CAMBIATO");
    // The session's real end quits the application, returning every event loop at once.
    QTest::newRow("edit dialog, typing, the session ends")
        << QStringLiteral("insert") << QStringLiteral("quit") << QStringLiteral("NUOVO");
}

void tst_ProgramEnd::endWithAWindowOpen()
{
    QFETCH(QString, open);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    Folder folder;
    QtMessageBoxes real; // a box that really waits, as the user's does

    bool returned = false;
    int result = -1;
    {
        TProgram program(folder.services);
        Termination termination;
        termination.setHandler([&program] { program.end(); });
        EndOnClose endOnClose(program.FFMAIN, [&program] { program.end(); });
        program.show();
        QTimer::singleShot(0, &program.FFMAIN, [&] {
            if (open == QLatin1String("preview")) {
                program.FFQRSTSCAD.StampaTotale();
            } else if (open == QLatin1String("box")) {
                real.showMessage(folder.services.title, QStringLiteral("aperto"));
            } else if (open == QLatin1String("file dialog")) {
                QFileDialog dialog(&program.FFMAIN);
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.exec();
            } else if (open == QLatin1String("insert")) {
                program.FMFSCAD.ApriInserimento();
            } else {
                program.DM1.ScadData.first();
                program.FMFSCAD.ApriModifica();
            }
            returned = true;
        });
        // Once the window is open and waits for the user, the typing and the end.
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!windowOpen(program.FFMAIN, open == QLatin1String("preview")))
                return;
            poll.stop();
            opened = true;
            if (!typed.isEmpty())
                typeSubject(program.FMFSCAD, typed);
            if (how == QLatin1String("close"))
                program.FFMAIN.close();
            else if (how == QLatin1String("quit"))
                QCoreApplication::quit();
            else
                ::raise(how == QLatin1String("SIGTERM")  ? SIGTERM
                        : how == QLatin1String("SIGHUP") ? SIGHUP
                                                         : SIGINT);
        });
        poll.start(10);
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
    QCOMPARE(readFile(folder.data()), kData);
    QVERIFY(!QFile::exists(folder.journal()));
    const std::optional<MemoDraft> draft = readMemoDraft(folder.draft());
    QCOMPARE(draft.has_value(), !typed.isEmpty());
    if (draft) {
        QCOMPARE(draft->oggetto, typed.toLatin1());
        QCOMPARE(draft->mode, open == QLatin1String("modify") ? MemoDraft::Mode::Modify
                                                              : MemoDraft::Mode::Insert);
        if (open == QLatin1String("modify"))
            QCOMPARE(draft->numScad, QByteArray("240101100000"));
    }
}

// The handler's write into a full pipe failed with EAGAIN and left that in errno for the code
// the signal interrupted.
void tst_ProgramEnd::signalHandlerKeepsErrno()
{
    int ended = 0;
    Termination termination;
    termination.setHandler([&ended] { ++ended; });
    // Far more signals than the pipe to the event loop holds bytes.
    for (int i = 0; i < 200000; ++i)
        ::raise(SIGHUP);
    errno = 0;
    ::raise(SIGHUP);
    QCOMPARE(errno, 0);
    QTRY_COMPARE(ended, 1);
}

// A cancelled log-out used to quit the program: the session's save request ended it.
void tst_ProgramEnd::sessionSaveWritesTheMemosAndGoesOn()
{
    Folder folder;
    Folder later; // where the files are copied as a crash after the save would leave them
    {
        TProgram program(folder.services);
        Termination termination;
        bool ended = false;
        termination.setHandler([&ended] { ended = true; });
        termination.setSessionSaveHandler([&program] { program.saveSession(); });
        program.show();
        memdata::Table &t = program.DM1.ScadData;
        t.append();
        t.setFieldDateTime(program.DM1.ScadDataDataOra, WallDateTime::fromParts(2024, 1, 3, 9));
        t.setFieldText(program.DM1.ScadDataOggetto, QByteArray("C"));
        t.post();
        QVERIFY(QFile::exists(folder.journal()));

        // What the session manager asks at a log-out, which the user may still cancel.
        auto *manager = qApp->findChild<QSessionManager *>();
        QVERIFY(manager);
        Q_EMIT qApp->commitDataRequest(*manager);
        QVERIFY2(readFile(folder.data()).contains("03/01/2024 09:00:00\tC\t"),
                 readFile(folder.data()).constData());
        QVERIFY(!QFile::exists(folder.journal()));
        QVERIFY(!ended);
        QVERIFY(program.FFMAIN.isVisible());

        // The program goes on, and so does the journal, now on the file just written.
        t.first();
        t.edit();
        t.setFieldText(program.DM1.ScadDataOggetto, QByteArray("A2"));
        t.post();
        t.append();
        t.setFieldDateTime(program.DM1.ScadDataDataOra, WallDateTime::fromParts(2024, 1, 4, 9));
        t.setFieldText(program.DM1.ScadDataOggetto, QByteArray("D"));
        t.post();
        QVERIFY(QFile::exists(folder.journal()));
        QFile::remove(later.data());
        QVERIFY(QFile::copy(folder.data(), later.data()));
        QVERIFY(QFile::copy(folder.journal(), later.journal()));
    }
    // After a crash the journal is replayed onto the file the save wrote.
    {
        TDM1 dm(later.services);
        QVERIFY2(later.boxes.log.join(QLatin1Char('\n')).contains(QStringLiteral("recuperate 2")),
                 qPrintable(later.boxes.log.join(QLatin1Char('\n'))));
        QCOMPARE(dm.ScadData.recordCount(), 4);
    }
    QCOMPARE(readFile(later.data()), readFile(folder.data()));
}

// Saving walked the table from its first row, which posted the memo still being typed.
void tst_ProgramEnd::sessionSaveLeavesTheTypingPending()
{
    Folder folder;
    {
        TProgram program(folder.services);
        Termination termination;
        termination.setSessionSaveHandler([&program] { program.saveSession(); });
        bool kept = false;
        bool pending = false;
        program.FMFSCAD.setModalRunner([&](QDialog &dialog) {
            dialog.show();
            typeSubject(program.FMFSCAD, QStringLiteral("SCRITTO"));
            Q_EMIT qApp->commitDataRequest(*qApp->findChild<QSessionManager *>());
            kept = readMemoDraft(folder.draft()).has_value();
            pending = program.DM1.ScadData.state() == memdata::TableState::Insert &&
                      testing::child<widgets::UpperCaseLineEdit>(&dialog, "EDITOggetto")->value() ==
                          "SCRITTO";
            // The user goes on and leaves by "Esci".
            program.FMFSCAD.Button2Click();
            return 0;
        });
        program.FMFSCAD.ApriInserimento();
        QCOMPARE(readFile(folder.data()), kData);
        QVERIFY(kept);
        QVERIFY(pending);
    }
    QCOMPARE(readFile(folder.data()), kData);
    // Left by "Esci": nothing is offered at the next start.
    QVERIFY(!QFile::exists(folder.draft()));
}

void tst_ProgramEnd::keptTypingIsOfferedAtTheNextStart_data()
{
    QTest::addColumn<bool>("take");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new memo taken")
        << true << false << QByteArray(kData + "05/01/2024 08:30:00\tKEPT\tnota\t251209190733\r\n");
    QTest::newRow("change of a memo taken")
        << true << true
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\r\n"
                      "02/01/2024 10:00:00\tB\t\t240102100000\r\n"
                      "05/01/2024 08:30:00\tKEPT\tnota\t240101100000\r\n");
    QTest::newRow("dropped") << false << false << kData;
}

void tst_ProgramEnd::keptTypingIsOfferedAtTheNextStart()
{
    QFETCH(bool, take);
    QFETCH(bool, modify);
    QFETCH(QByteArray, after);
    Folder folder;
    MemoDraft draft;
    draft.mode = modify ? MemoDraft::Mode::Modify : MemoDraft::Mode::Insert;
    draft.numScad = modify ? QByteArray("240101100000") : QByteArray();
    draft.dataOra = WallDateTime::fromParts(2024, 1, 5, 8, 30);
    draft.oggetto = "KEPT";
    draft.note = "nota";
    QVERIFY(writeMemoDraft(folder.draft(), draft));
    QCOMPARE(readMemoDraft(folder.draft()), std::optional<MemoDraft>(draft));
    folder.boxes.answers.push_back(take);
    {
        TProgram program(folder.services);
        bool shown = false;
        TFMFSCAD::Mode mode = TFMFSCAD::Inserimento;
        QByteArray subject;
        program.FMFSCAD.setModalRunner([&](QDialog &dialog) {
            dialog.show();
            shown = true;
            // The kept values stand in the editors, ready to confirm.
            mode = program.FMFSCAD.mode();
            subject = testing::child<widgets::UpperCaseLineEdit>(&dialog, "EDITOggetto")->value();
            program.FMFSCAD.Button1Click();
            dialog.reject();
            return 0;
        });
        program.show();
        QTRY_COMPARE(folder.boxes.log.size(), 1);
        QVERIFY2(folder.boxes.log.first().contains(QStringLiteral("Oggetto: KEPT")),
                 qPrintable(folder.boxes.log.first()));
        QCOMPARE(shown, take);
        if (take) {
            QCOMPARE(mode, modify ? TFMFSCAD::Modifica : TFMFSCAD::Inserimento);
            QCOMPARE(subject, QByteArray("KEPT"));
        }
        QVERIFY(!QFile::exists(folder.draft()));
    }
    QCOMPARE(readFile(folder.data()), after);
}

QTEST_MAIN(tst_ProgramEnd)
#include "tst_programend.moc"

