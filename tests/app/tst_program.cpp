// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started in a folder of its own: it reads the data file beside it and writes
// it back at a normal end, which a termination signal is as well; a run killed outright loses
// nothing; one copy works in a folder.

#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

using pensilio::testing::readFile;
using pensilio::testing::writeFile;

namespace {
const QByteArray kHeader("DataOra\tOggetto\tnote\tNumScad\r\n");
const QByteArray kMemo("09/12/2025 19:07:33\tRiunione\tPortare i documenti\t251209190733\r\n");
} // namespace

class tst_Program : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normalEndWritesTheDataFile_data();
    void normalEndWritesTheDataFile();
    void fifoDataFileNeitherBlocksTheStartNorIsReplaced();
    void killedRunIsRecoveredAtTheNextStart();
    void secondStartOnAFolderHandsOver();
    void secondStartWhileTheFirstSavesStartsAfterIt();
    void closeBoxOverAModalWindowEnds();
};

namespace {

QProcessEnvironment italianEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_TIME"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// An X server of the test's own, for what only shows from outside the program: its windows.
class XServer
{
public:
    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
    }
    // False where Xvfb is not installed or would not start.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 140; n < 200; ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_process.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"),
                                   QStringLiteral("tcp"), QStringLiteral("-screen"),
                                   QStringLiteral("0"), QStringLiteral("1280x1024x24")});
            if (!m_process.waitForStarted())
                return false;
            const QDeadlineTimer deadline(10000);
            while (!QFile::exists(socket) && m_process.state() == QProcess::Running &&
                   !deadline.hasExpired())
                m_process.waitForFinished(50);
            if (QFile::exists(socket) && m_process.state() == QProcess::Running) {
                m_display = QStringLiteral(":%1").arg(n);
                return true;
            }
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }
    QProcessEnvironment environment(QProcessEnvironment env) const
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }
    // "normal" and "dialog", one for each mapped window of the process.
    QStringList windowsOf(const QProcess &process) const { return tool("list", process).second; }
    // What a window manager does when the main window's close box is clicked.
    bool clickCloseBox(const QProcess &process) const { return tool("close", process).first; }

private:
    std::pair<bool, QStringList> tool(const char *command, const QProcess &process) const
    {
        QProcess x;
        x.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
        x.start(QStringLiteral(PENSILIO_X11_WINDOWS),
                {QString::fromLatin1(command), QString::number(process.processId())});
        const bool done = x.waitForFinished(10000) && x.exitCode() == 0;
        return {done, QString::fromLatin1(x.readAllStandardOutput())
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
    }

    QProcess m_process;
    QString m_display;
};

// A copy of the program in 'dir', started there and given time to show its window.
void startIn(QProcess &process, const QTemporaryDir &dir, const QString &executable,
             const QStringList &args = {}, const QProcessEnvironment &env = italianEnvironment())
{
    const QString program = dir.filePath(QFileInfo(executable).fileName());
    if (!QFile::exists(program))
        QVERIFY(QFile::copy(executable, program));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath()); // the current folder plays no part
    process.start(program, args);
    QVERIFY(process.waitForStarted());
    // The program takes its folder's lock once it answers signals; under load that may take
    // a while. The lock must name this process: a stale lock left by a copy that died is there
    // before the program has even started.
    const QString lock = dir.filePath(QStringLiteral("Memodata.dat.lock"));
    const QByteArray pid = QByteArray::number(process.processId());
    if (QFileInfo(executable).fileName() == QLatin1String("pensilio"))
        QTRY_VERIFY_WITH_TIMEOUT(readFile(lock).split('\n').first() == pid ||
                                     process.state() != QProcess::Running,
                                 20000);
}

// True once the process has ended, before the call or within 'ms'. A start that hands over may
// be gone already by the time its start-up wait returns.
bool ends(QProcess &process, int ms)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

void endNormally(QProcess &process, int signal = SIGTERM)
{
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(ends(process, 30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

void tst_Program::normalEndWritesTheDataFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("signal");
    // Whether the start shows a box, which the signal must find open.
    QTest::addColumn<bool>("box");
    QTest::newRow("worked example, SIGTERM")
        << kHeader + kMemo << kHeader + kMemo << int(SIGTERM) << false;
    QTest::newRow("no data file, SIGINT") << QByteArray() << kHeader << int(SIGINT) << false;
    QTest::newRow("LF line ends rewritten, SIGHUP")
        << QByteArray("DataOra\tOggetto\tnote\tNumScad\n09/12/2025 19:07:33\tRiunione\tPortare i "
                      "documenti\t251209190733\n")
        << kHeader + kMemo << int(SIGHUP) << false;
    // The error box of start-up waits for OK; a signal ends the program all the same.
    QTest::newRow("unreadable line, SIGTERM while the start-up box is open")
        << kHeader + "non una data\tB\r\n"
        << kHeader << int(SIGTERM) << true;
}

void tst_Program::normalEndWritesTheDataFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, signal);
    QFETCH(bool, box);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    if (!before.isEmpty())
        writeFile(data, before);

    // The box is seen only from outside, as a window on an X server.
    XServer x;
    if (box && !x.start())
        QSKIP("Xvfb is not installed (Debian package xvfb)");
    QProcess process;
    startIn(process, dir, QStringLiteral(PENSILIO_EXECUTABLE), {},
            box ? x.environment(italianEnvironment()) : italianEnvironment());
    if (box)
        QTRY_VERIFY_WITH_TIMEOUT(x.windowsOf(process).contains(QStringLiteral("dialog")), 20000);
    QCOMPARE(process.state(), QProcess::Running);
    endNormally(process, signal);
    QCOMPARE(readFile(data), after);
    if (box) {
        // No one answered it: its text went to the error output.
        const QByteArray told = process.readAllStandardError();
        QVERIFY2(told.contains("non una data"), told.constData());
    }
}

// A FIFO named Memodata.dat used to hang the start inside open(), deaf to SIGTERM. Now the start
// refuses it with an error box, a termination signal still ends the program normally, and the
// FIFO is left in place.
void tst_Program::fifoDataFileNeitherBlocksTheStartNorIsReplaced()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("pensilio"));
    QVERIFY(QFile::copy(QStringLiteral(PENSILIO_EXECUTABLE), program));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("Memodata.dat")));
    QCOMPARE(::mkfifo(fifo.constData(), 0666), 0);
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path()); // where the memos go instead
    process.setProcessEnvironment(env);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    // The lock beside the FIFO says the program is up and answers signals.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("Memodata.dat.lock"))) ||
                                 process.state() != QProcess::Running,
                             20000);
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(ends(process, 30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    struct stat st
    {
    };
    QCOMPARE(::lstat(fifo.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // No one answered the boxes: their texts went to the error output, the memos aside.
    const QString told = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(told.contains(QStringLiteral("Not a regular file but a named pipe")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("non è stato sostituito")), qPrintable(told));
    QDirIterator saved(home.path(), {QStringLiteral("Memodata-*.dat")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QVERIFY(saved.hasNext());
}

void tst_Program::killedRunIsRecoveredAtTheNextStart()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    writeFile(data, kHeader + kMemo);

    // A run that posts changes and is then killed outright, as a crash or a power cut would.
    QProcess lost;
    startIn(lost, dir, QStringLiteral(PENSILIO_DRIVER),
            {QStringLiteral("i 2025-12-09 19:07 PRIMA"), QStringLiteral("i 2025-12-09 20:00 DOPO"),
             QStringLiteral("i 2025-12-09 20:00 PARI"),
             QStringLiteral("c 0 2025-12-10 08:00 SPOSTATO"), QStringLiteral("d 0")});
    QByteArray expected;
    QTRY_VERIFY_WITH_TIMEOUT((expected += lost.readAllStandardOutput()).endsWith("<end>\n"), 30000);
    expected.chop(6);
    QVERIFY(expected.contains("SPOSTATO") && !expected.contains("Riunione"));
    ::kill(static_cast<pid_t>(lost.processId()), SIGKILL);
    QVERIFY(ends(lost, 30000));
    QCOMPARE(readFile(data), kHeader + kMemo);                  // nothing was saved...
    QVERIFY(QFile::exists(data + QStringLiteral(".giornale"))); // ...but all was kept

    // The next start replays the changes and says so in a box; its end writes them.
    QProcess next;
    startIn(next, dir, QStringLiteral(PENSILIO_EXECUTABLE));
    QCOMPARE(next.state(), QProcess::Running);
    endNormally(next);
    // The same memos; among memos of the same date and time the replay's order may differ.
    auto lines = [](const QByteArray &bytes) {
        QList<QByteArray> all = bytes.split('\n');
        std::sort(all.begin(), all.end());
        return all;
    };
    QCOMPARE(lines(readFile(data)), lines(expected));
    QVERIFY(readFile(data).startsWith(kHeader));
    QVERIFY(!QFile::exists(data + QStringLiteral(".giornale")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             3); // the two programs and the data file: no journal, lock or temporary file left
}

void tst_Program::secondStartOnAFolderHandsOver()
{
    QTemporaryDir dir;
    QTemporaryDir other;
    // A lock left by a copy that died: the process it names is gone.
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("0.2")});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    writeFile(other.filePath(QStringLiteral("Memodata.dat.lock")),
              QByteArray::number(deadPid) + "\npensilio\n" + QSysInfo::machineHostName().toUtf8() +
                  "\n");

    QProcess first;
    startIn(first, dir, QStringLiteral(PENSILIO_EXECUTABLE));
    QProcess elsewhere;
    startIn(elsewhere, other, QStringLiteral(PENSILIO_EXECUTABLE));
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    startIn(second, dir, QStringLiteral(PENSILIO_EXECUTABLE));
    QVERIFY(ends(second, 120000)); // slow under the sanitizers with three copies up
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The copy in another folder, whose lock was stale, runs on.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(elsewhere.state(), QProcess::Running);
    endNormally(first);
    endNormally(elsewhere);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Memodata.dat"))), kHeader);
    QCOMPARE(readFile(other.filePath(QStringLiteral("Memodata.dat"))), kHeader);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Memodata.dat.lock"))));
}

// A second start while the first copy saved its memos used to be counted as handed over: the
// ending copy still listened, and the second start vanished without a window.
void tst_Program::secondStartWhileTheFirstSavesStartsAfterIt()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    // Enough memos that saving them takes a while.
    QByteArray memos = kHeader;
    for (int i = 0; i < 200000; ++i)
        memos += QByteArray::number(1 + i % 28).rightJustified(2, '0') +
                 "/01/2025 10:" + QByteArray::number(10 + i % 50) + ":00\tMEMO " +
                 QByteArray::number(i) + "\tnota\t250101100000\r\n";
    writeFile(data, memos);

    QProcess first;
    startIn(first, dir, QStringLiteral(PENSILIO_EXECUTABLE));
    // A command answered by the first copy says its window is up.
    QProcess list;
    list.setProcessEnvironment(italianEnvironment());
    list.start(dir.filePath(QStringLiteral("pensilio")), {QStringLiteral("--elenco")});
    QVERIFY(ends(list, 120000));
    QCOMPARE(list.exitCode(), 0);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QProcess second;
    startIn(second, dir, QStringLiteral(PENSILIO_EXECUTABLE));
    QVERIFY(ends(first, 120000));
    QCOMPARE(first.exitCode(), 0);
    // The first copy was ending, so nothing could raise it: the second one starts once the
    // first has saved, and works on every memo.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() != QProcess::Running ||
                                 QFile::exists(dir.filePath(QStringLiteral("Memodata.dat.lock"))),
                             60000);
    QVERIFY2(second.state() == QProcess::Running, second.readAllStandardError().constData());
    endNormally(second);
    const QByteArray after = readFile(data);
    QCOMPARE(after.count('\n'), memos.count('\n'));
}

// The window manager's close box of the main window did nothing while a modal window was open:
// Qt drops a close for a window that a modal one blocks.
void tst_Program::closeBoxOverAModalWindowEnds()
{
    XServer x;
    if (!x.start())
        QSKIP("Xvfb is not installed (Debian package xvfb)");
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    writeFile(data, kHeader + kMemo);
    // A memo an earlier end kept unconfirmed: the start asks about it in a modal box.
    const QString draft = data + QStringLiteral(".bozza");
    const QByteArray kept = "PENSILIO-BOZZA 1\ninserimento\n\n0\n" +
                            QByteArray("TENUTO").toBase64() + "\n" + QByteArray("n").toBase64() +
                            "\n";
    writeFile(draft, kept);

    QProcess process;
    startIn(process, dir, QStringLiteral(PENSILIO_EXECUTABLE), {},
            x.environment(italianEnvironment()));
    QTRY_VERIFY_WITH_TIMEOUT(x.windowsOf(process).contains(QStringLiteral("normal")) &&
                                 x.windowsOf(process).contains(QStringLiteral("dialog")),
                             20000);
    // Without a window manager the server does not always hand the first click to the program
    // straight after the box appeared: the user clicks until the program goes.
    const QDeadlineTimer deadline(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        x.clickCloseBox(process);
        process.waitForFinished(500);
    }
    QVERIFY2(process.state() == QProcess::NotRunning,
             qPrintable(QStringLiteral("the close box left the program running, its windows: ") +
                        x.windowsOf(process).join(QLatin1Char(' '))));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(readFile(data), kHeader + kMemo);
    // The question was not answered: the kept memo waits for the next start.
    QCOMPARE(readFile(draft), kept);
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"

