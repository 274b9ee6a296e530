// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the real program: with no copy running it works on the data file with no
// display at all; with a copy running it hands the command to that copy; misuse and failures
// end with a status and a reason, and change nothing.

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using pensilio::testing::readFile;
using pensilio::testing::writeFile;

namespace {

// The header line the program writes at the top of the data file, with CRLF line ends; each test
// builds its expected file by appending memo lines to it.
const QByteArray kHeader("DataOra\tOggetto\tnote\tNumScad\r\n");

// The outcome of one run: status stays -1 when the program did not finish within the wait, is -2
// when it ended by a crash or signal, and is otherwise its exit code.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The environment of a script over ssh or from cron: no display of any kind.
QProcessEnvironment scriptEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed the program finds no display, and with LC_ALL and
    // LC_TIME gone LANG alone sets the locale, so the expected Italian texts and dd/MM/yyyy dates
    // hold on any machine.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_TIME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    return env;
}

// Copies the built program into the folder on the first call and reuses that copy afterwards, so
// each folder gets its own Memodata.dat beside its program.
QString programIn(const QTemporaryDir &dir)
{
    const QString program = dir.filePath(QStringLiteral("pensilio"));
    if (!QFile::exists(program))
        QFile::copy(QStringLiteral(PENSILIO_EXECUTABLE), program);
    return program;
}

// The working directory is the folder, so a relative file name such as tutti.ics resolves inside
// it.
Run run(const QTemporaryDir &dir, const QStringList &args)
{
    QProcess process;
    process.setProcessEnvironment(scriptEnvironment());
    process.setWorkingDirectory(dir.path());
    process.start(programIn(dir), args);
    Run r;
    // On a time-out r keeps status -1 and empty texts, so a check for status 0 fails instead of
    // reading a half-finished run.
    if (!process.waitForFinished(120000))
        return r;
    // A crashed process has no meaningful exit code, so -2 marks it apart from every real code.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsWorkOnTheDataFileWithoutADisplay();
    void misuseAndFailuresSayWhyAndChangeNothing_data();
    void misuseAndFailuresSayWhyAndChangeNothing();
    void dataFileNotReadWholeIsLeftAlone();
    void commandsGoToTheRunningCopy();
};

void tst_CommandLine::commandsWorkOnTheDataFileWithoutADisplay()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    // The help text must name each command, and --help must end with status 0.
    Run r = run(dir, {QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    for (const char *command : {"--esporta-ics", "--importa-ics", "--nuovo", "--elenco"})
        QVERIFY2(r.out.contains(QLatin1String(command)), command);

    // A note with a newline inside it: the data file keeps the text before the newline at the
    // start of the memo's line, and --elenco prints the newline as the two characters \n.
    r = run(dir,
            {QStringLiteral("--nuovo"), QStringLiteral("09/12/2025"), QStringLiteral("19:07:33"),
             QStringLiteral("riunione"), QStringLiteral("Portare i documenti\nal notaio")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // An empty time gives a memo with only a date, written as 25/12/2025 with no time part.
    r = run(dir, {QStringLiteral("--nuovo"), QStringLiteral("25/12/2025"), QString(),
                  QStringLiteral("natale è")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QByteArray saved = readFile(data);
    QVERIFY2(saved.startsWith(
                 QByteArray(kHeader + "09/12/2025 19:07:33\tRIUNIONE\tPortare i documenti")),
             saved.constData());
    // The subject is stored in upper case in the data file's single-byte code page, where È is the
    // byte C8; --elenco below prints it back as È.
    QVERIFY(saved.contains("\r\n25/12/2025\tNATALE \xC8\t\t"));
    // A command-line run leaves no journal beside the data file once it has written it.
    QVERIFY(!QFile::exists(data + QStringLiteral(".giornale")));

    r = run(dir, {QStringLiteral("--elenco")});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral(
                 "09/12/2025 19:07:33\tRIUNIONE\tPortare i documenti\\nal notaio\t")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("25/12/2025\tNATALE È\t\t")), qPrintable(lines[1]));
    // The last day counts whole.
    r = run(dir, {QStringLiteral("--elenco"), QStringLiteral("--da"), QStringLiteral("01/12/2025"),
                  QStringLiteral("--a"), QStringLiteral("09/12/2025")});
    QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{lines[0]});
    r = run(dir,
            {QStringLiteral("--elenco"), QStringLiteral("--da"), QStringLiteral("10/12/2025")});
    QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{lines[1]});

    // A relative name is the current folder's; the other folder takes the same memos.
    r = run(dir, {QStringLiteral("--esporta-ics"), QStringLiteral("tutti.ics")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QTemporaryDir other;
    r = run(other, {QStringLiteral("--importa-ics"), dir.filePath(QStringLiteral("tutti.ics"))});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The import reports the two memos it adds, and the second folder's data file then matches the
    // first one byte for byte.
    QVERIFY2(r.out.contains(QStringLiteral("Memo da aggiungere: 2")), qPrintable(r.out));
    QCOMPARE(run(other, {QStringLiteral("--elenco")}).out,
             run(dir, {QStringLiteral("--elenco")}).out);
    QCOMPARE(readFile(other.filePath(QStringLiteral("Memodata.dat"))), saved);
    // A list or an export leaves the data file as it is.
    const QDateTime written = QFileInfo(data).lastModified();
    run(dir, {QStringLiteral("--elenco")});
    QCOMPARE(QFileInfo(data).lastModified(), written);
}

// Each row gives the arguments, the expected status (2 for misuse of the command line, 1 for a
// failure while working) and a text the error output must contain.
void tst_CommandLine::misuseAndFailuresSayWhyAndChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QString fixtures = QStringLiteral(PENSILIO_FIXTURES "/ics/");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("--sconosciuto")} << 2
                                     << "Comando sconosciuto: --sconosciuto";
    QTest::newRow("no such date") << QStringList{QStringLiteral("--nuovo"),
                                                 QStringLiteral("31/02/2025"),
                                                 QStringLiteral("10:00:00"), QStringLiteral("X")}
                                  << 2 << "Data e ora non valide";
    QTest::newRow("missing subject")
        << QStringList{QStringLiteral("--nuovo"), QStringLiteral("01/02/2025")} << 2
        << "--nuovo vuole DATA ORA OGGETTO";
    // Seven Cyrillic letters that the data file's code page cannot store; the reason gives their
    // count.
    QTest::newRow("text the code page cannot hold")
        << QStringList{QStringLiteral("--nuovo"), QStringLiteral("01/02/2025"),
                       QStringLiteral("10:00:00"), QStringLiteral("Встреча")}
        << 2 << "7 caratteri";
    // 51 characters, one more than the 50 a subject may have.
    QTest::newRow("subject too long")
        << QStringList{QStringLiteral("--nuovo"), QStringLiteral("01/02/2025"),
                       QStringLiteral("10:00:00"), QString(51, QLatin1Char('x'))}
        << 2 << "supera i 50 caratteri";
    QTest::newRow("list without its date")
        << QStringList{QStringLiteral("--elenco"), QStringLiteral("--da")} << 2
        << "--elenco prende solo";
    QTest::newRow("damaged calendar")
        << QStringList{QStringLiteral("--importa-ics"),
                       fixtures + QStringLiteral("damaged-cut-off.ics")}
        << 1 << "è danneggiato";
    QTest::newRow("not a calendar") << QStringList{QStringLiteral("--importa-ics"),
                                                   fixtures + QStringLiteral("not-calendar.vcf")}
                                    << 1 << "non è un calendario";
    QTest::newRow("missing calendar")
        << QStringList{QStringLiteral("--importa-ics"), QStringLiteral("/nessuna/cartella/x.ics")}
        << 1 << "Cannot open file \"/nessuna/cartella/x.ics\"";
    QTest::newRow("export nowhere")
        << QStringList{QStringLiteral("--esporta-ics"), QStringLiteral("/nessuna/cartella/x.ics")}
        << 1 << "Cannot create file \"/nessuna/cartella/x.ics\"";
}

// Every case starts from a data file holding one memo and must leave it byte for byte unchanged,
// write nothing to standard output, leave no journal, and report on standard error behind the
// program's name.
void tst_CommandLine::misuseAndFailuresSayWhyAndChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray before = kHeader + "09/12/2025 19:07:33\tRIUNIONE\t\t251209190733\r\n";
    writeFile(data, before);
    const Run r = run(dir, args);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.startsWith(QStringLiteral("pensilio: ")) && r.err.contains(reason),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(readFile(data), before);
    QVERIFY(!QFile::exists(data + QStringLiteral(".giornale")));
}

// The data file has a line the program cannot read, so a write would drop that line; --nuovo must
// fail with status 1, name the line, and leave the file as it was.
void tst_CommandLine::dataFileNotReadWholeIsLeftAlone()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray before = kHeader + "non una data\tB\r\n";
    writeFile(data, before);
    const Run r = run(dir, {QStringLiteral("--nuovo"), QStringLiteral("01/02/2025"),
                            QStringLiteral("10:00:00"), QStringLiteral("X")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("'non una data' is not a valid date and time")),
             qPrintable(r.err));
    QCOMPARE(readFile(data), before);
}

void tst_CommandLine::commandsGoToTheRunningCopy()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
    const QByteArray before = kHeader + "09/12/2025 19:07:33\tRIUNIONE\t\t251209190733\r\n";
    writeFile(data, before);
    QProcess window;
    QProcessEnvironment env = scriptEnvironment();
    // The running copy gets the offscreen platform: it needs a display platform for its window,
    // while the command runs started later keep no display at all.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    window.start(programIn(dir), {});
    QVERIFY(window.waitForStarted());
    // The lock beside the data file appears once the window copy is up; commands sent before then
    // would find no copy to hand them to.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + QStringLiteral(".lock")), 20000);

    Run r = run(dir, {QStringLiteral("--nuovo"), QStringLiteral("01/01/2026"),
                      QStringLiteral("08:00:00"), QStringLiteral("dal terminale")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    r = run(dir, {QStringLiteral("--importa-ics"),
                  QStringLiteral(PENSILIO_FIXTURES "/ics/all-day.ics")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The running copy's table has them; the data file waits for the copy's end.
    r = run(dir, {QStringLiteral("--elenco")});
    QCOMPARE(r.status, 0);
    // The listing comes from the running copy's table in date order: the memo already on file,
    // then the all-day memo from the calendar, and later the memo added from the terminal.
    QVERIFY2(r.out.startsWith(QStringLiteral("09/12/2025 19:07:33\tRIUNIONE\t\t251209190733\n"
                                             "25/12/2025\tNATALE\t\t")) &&
                 r.out.contains(QStringLiteral("\n01/01/2026 08:00:00\tDAL TERMINALE\t\t")),
             qPrintable(r.out));
    QCOMPARE(readFile(data), before);
    // A command the program does not know still ends with status 2 when a copy is running.
    r = run(dir, {QStringLiteral("--sconosciuto")});
    QCOMPARE(r.status, 2);

    ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitCode(), 0);
    const QByteArray after = readFile(data);
    QVERIFY2(after.contains("\r\n25/12/2025\tNATALE\t\t") &&
                 after.contains("\r\n01/01/2026 08:00:00\tDAL TERMINALE\t\t"),
             after.constData());
}

// The test process only starts other processes, so it needs no GUI application and no display of
// its own.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"

