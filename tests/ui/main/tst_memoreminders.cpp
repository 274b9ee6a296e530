// SPDX-License-Identifier: GPL-3.0-or-later
// The memo reminders as the user meets them: what a notification says, when it comes, what the
// memos due while the program was closed give at start, and where its action leads.

#include "GridModelChecker.h"
#include "ManualClock.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "RecordingNotifier.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "store/UDM1.h"
#include "ui/main/MemoReminders.h"
#include "ui/main/UFFMAIN.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using memdata::RowId;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingDesktopShell;
using pensilio::testing::RecordingMessageBoxes;
using pensilio::testing::RecordingNotifier;

namespace {

// Milliseconds are set so the text must drop them: one minute on, 19:07:33.250 becomes
// 19:08:33.250 and reads "09/12/2025 19:08:33".
const WallDateTime kNow = WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250);
// Milliseconds, the unit of WallDateTime::addMSecs and of the scheduler's armed interval.
constexpr qint64 kMinute = 60'000;

} // namespace

// Each test gets a new data module, main window and grid checker from init. The reminders come
// only from startProgram. Notifications go to a recording notifier, not to a desktop service.
class tst_MemoReminders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void notificationText_data();
    void notificationText();
    void memoDueInOneMinuteNotifiesOnceThroughTheNotifier();
    void newMemoWithItsDefaultDateDoesNotNotify();
    void memosDueWhileClosed_data();
    void memosDueWhileClosed();
    void manyDueAtOnceWhileRunningGiveOneNotification_data();
    void manyDueAtOnceWhileRunningGiveOneNotification();
    void actionFocusesTheMemo();
    void actionLeavesTheCurrentMemoWhenItCannotShowIt_data();
    void actionLeavesTheCurrentMemoWhenItCannotShowIt();

private:
    void startProgram(WallDateTime lastWrite = {});
    RowId addMemo(const QByteArray &subject, WallDateTime when, const QByteArray &note = {});
    QString currentSubject() const;

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
    RecordingDesktopShell m_shell;
    // Handed to MemoReminders in startProgram. Its log holds one entry per notification shown:
    // title, body and action joined by "|", with line breaks written as "\n", as the expectations
    // read.
    RecordingNotifier m_notifier;
    Services m_services;
    // These are held by pointer so init can build them anew and cleanup can destroy them in a
    // fixed order: reminders, checker, window, then data module.
    std::unique_ptr<TDM1> m_dm1;
    std::unique_ptr<TFFMAIN> m_main;
    std::unique_ptr<testing::GridModelChecker> m_modelChecker;
    std::unique_ptr<MemoReminders> m_reminders;
};

void tst_MemoReminders::init()
{
    // The data file a previous startProgram(lastWrite) wrote is removed before TDM1 is built for
    // this test.
    QFile::remove(m_dir.filePath(QStringLiteral("Memodata.dat")));
    // The previous test's changes are journaled and never saved: no replay box here.
    QFile::remove(m_dir.filePath(QStringLiteral("Memodata.dat.giornale")));
    // Tests move the clock forward, so each starts again at kNow.
    m_clock.set(kNow);
    m_boxes.log.clear();
    m_notifier.clear();
    // These services are members, not locals, because MemoReminders is given them later in
    // startProgram and must find them alive.
    m_services = Services{};
    m_services.clock = &m_clock;
    m_services.boxes = &m_boxes;
    m_services.shell = &m_shell;
    m_services.title = QStringLiteral("Pensilio");
    m_services.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    m_dm1 = std::make_unique<TDM1>(m_services);
    m_main = std::make_unique<TFFMAIN>(*m_dm1, m_services);
    // The checker watches the new window's grid model for the whole test.
    m_modelChecker = std::make_unique<testing::GridModelChecker>(*m_main->cxGrid1DBTableView1);
    // The size is set before any show, so every test lays the window out at 950×548.
    m_main->resize(950, 548);
}

void tst_MemoReminders::cleanup()
{
    // Nothing the reminders do may ever end in an error box. Torn down first, so that a failed
    // comparison leaves no window behind on a data module the next test replaces.
    const QStringList boxes = m_boxes.log;
    // The reminders go first; they hold the window and data module destroyed after them.
    m_reminders.reset();
    m_modelChecker.reset();
    m_main.reset();
    // The table is closed before its data module is destroyed.
    m_dm1->ScadData.close();
    m_dm1.reset();
    QCOMPARE(boxes, QStringList());
}

// Shows the window and starts the reminders as the program does; a non-null lastWrite first
// writes the data file and dates it then, as the previous normal end would have.
void tst_MemoReminders::startProgram(WallDateTime lastWrite)
{
    // With the default null lastWrite no file is written, and the program starts with its memos
    // only in memory.
    if (!lastWrite.isNull()) {
        const QString name = m_dm1->dataFileName();
        m_dm1->ScadData.saveTextFile(name);
        QFile file(name);
        // QFileDevice::setFileTime needs an open file, hence the open before dating it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file's modification time stands for the previous run's end. memosDueWhileClosed
        // shows that memos due after it, up to the clock, are reported at start.
        QVERIFY(file.setFileTime(QDateTime(lastWrite.date(), lastWrite.time()),
                                 QFileDevice::FileModificationTime));
    }
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The reminders are built only after the window is exposed. start() already reports memos due
    // while closed, so the log can be compared right after this call.
    m_reminders = std::make_unique<MemoReminders>(*m_dm1, *m_main, m_services, m_notifier);
    m_reminders->start();
}

RowId tst_MemoReminders::addMemo(const QByteArray &subject, WallDateTime when,
                                 const QByteArray &note)
{
    memdata::Table &t = m_dm1->ScadData;
    t.append();
    t.setFieldDateTime(m_dm1->ScadDataDataOra, when);
    t.setFieldText(m_dm1->ScadDataOggetto, subject);
    t.setFieldText(m_dm1->ScadDatanote, note);
    t.post();
    // After post the new row is current, so its id is the memo just added.
    return t.currentRow();
}

QString tst_MemoReminders::currentSubject() const
{
    const memdata::Table &t = m_dm1->ScadData;
    if (t.currentRow() == memdata::kNoRow)
        return QStringLiteral("<none>");
    return QString::fromLatin1(t.text(t.currentRow(), m_dm1->ScadDataOggetto).toByteArray());
}

void tst_MemoReminders::notificationText_data()
{
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<WallDateTime>("when");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("expected");
    const WallDateTime evening = WallDateTime::fromParts(2025, 12, 24, 18, 30, 5);
    // Only the note's first line reaches the body. The CRLF ends it, so "portare i conti" is
    // dropped.
    QTest::newRow("subject, date and time, first line of the note")
        << QByteArray("RIUNIONE") << evening << QByteArray("Sala verde\r\nportare i conti")
        << QStringLiteral("RIUNIONE|24/12/2025 18:30:05\\nSala verde|Apri");
    // An empty subject falls back to the title "Promemoria".
    QTest::newRow("no subject") << QByteArray() << evening << QByteArray("solo nota")
                                << QStringLiteral(
                                       "Promemoria|24/12/2025 18:30:05\\nsolo nota|Apri");
    // A subject of spaces counts as none. An empty note leaves the body as the date alone.
    QTest::newRow("blank subject, no note")
        << QByteArray("   ") << evening << QByteArray()
        << QStringLiteral("Promemoria|24/12/2025 18:30:05|Apri");
    // At 00:00:00 only the date is shown, with no time.
    QTest::newRow("midnight shows the date alone")
        << QByteArray("NATALE") << WallDateTime::fromParts(2025, 12, 25) << QByteArray()
        << QStringLiteral("NATALE|25/12/2025|Apri");
    // A note whose first line is empty adds nothing, even though later lines have text.
    QTest::newRow("note starting with a line break")
        << QByteArray("X") << evening << QByteArray("\nseconda riga")
        << QStringLiteral("X|24/12/2025 18:30:05|Apri");
    // The stored bytes are converted to the characters shown in the expected text, not passed
    // through as Latin-1.
    QTest::newRow("Windows-1252 text")
        << QByteArray("CAFF\xC8") << evening << QByteArray("\x80 5 \x96 pagato")
        << QString::fromUtf8("CAFFÈ|24/12/2025 18:30:05\\n€ 5 – pagato|Apri");
    QTest::newRow("200 characters stay whole")
        << QByteArray("X") << evening << QByteArray(200, 'n')
        << QStringLiteral("X|24/12/2025 18:30:05\\n") + QString(200, QLatin1Char('n')) +
               QStringLiteral("|Apri");
    // 1000 characters are cut to 199 plus the ellipsis U+2026, making 200 in all.
    QTest::newRow("longer lines are cut to 200 with an ellipsis")
        << QByteArray("X") << evening << QByteArray(1000, 'n')
        << QStringLiteral("X|24/12/2025 18:30:05\\n") + QString(199, QLatin1Char('n')) +
               QChar(0x2026) + QStringLiteral("|Apri");
}

void tst_MemoReminders::notificationText()
{
    QFETCH(QByteArray, subject);
    QFETCH(WallDateTime, when);
    QFETCH(QByteArray, note);
    QFETCH(QString, expected);
    startProgram();
    const RowId row = addMemo(subject, when, note);
    // The notification is built for the row and shown straight through the recorder with no
    // actions. The scheduler plays no part here.
    m_notifier.show(m_reminders->notificationOf(row), {});
    QCOMPARE(m_notifier.log, QStringList{expected});
}

void tst_MemoReminders::memoDueInOneMinuteNotifiesOnceThroughTheNotifier()
{
    startProgram();
    addMemo("TELEFONARE", kNow.addMSecs(kMinute), "al dentista");
    reminders::ReminderScheduler &scheduler = m_reminders->scheduler();
    // The memo is due at kNow+60000 with the clock at kNow, so the scheduler arms for exactly
    // 60000 ms.
    QCOMPARE(scheduler.armedInterval(), int(kMinute));
    m_clock.set(kNow.addMSecs(kMinute));
    // The check at the due moment gives the notification. The second check, a minute later, must
    // add nothing.
    scheduler.check();
    m_clock.set(kNow.addMSecs(2 * kMinute));
    scheduler.check();
    QCOMPARE(m_notifier.log,
             QStringList{QStringLiteral("TELEFONARE|09/12/2025 19:08:33\\nal dentista|Apri")});
}

void tst_MemoReminders::newMemoWithItsDefaultDateDoesNotNotify()
{
    startProgram();
    // The clock moves on while the user types: the date stays the moment the memo was begun,
    // later than the scheduler's last look at the clock.
    m_clock.set(kNow.addMSecs(5000));
    // A step is set while the memo is appended and posted. It is cleared again before the jump, so
    // the check sees exactly ten minutes past kNow.
    m_clock.setStep(700);
    memdata::Table &t = m_dm1->ScadData;
    // No date is written, so the memo keeps the default the table gives it.
    t.append();
    t.setFieldText(m_dm1->ScadDataOggetto, QByteArray("SUBITO"));
    t.post();
    m_clock.setStep(0);
    m_clock.set(kNow.addMSecs(10 * kMinute));
    // Ten minutes on, the memo is long past its date, yet no notification comes.
    m_reminders->scheduler().check();
    QCOMPARE(m_notifier.log, QStringList());
}

void tst_MemoReminders::memosDueWhileClosed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << 0 << QStringList();
    // lastEnd is kNow minus 60 minutes, 18:07:33, so M1 at lastEnd+1 minute reads 18:08:33.
    QTest::newRow("one") << 1 << QStringList{QStringLiteral("M1|09/12/2025 18:08:33|Apri")};
    // Up to three memos each get their own notification, with the dates one minute apart.
    QTest::newRow("three, each") << 3
                                 << QStringList{QStringLiteral("M1|09/12/2025 18:08:33|Apri"),
                                                QStringLiteral("M2|09/12/2025 18:09:33|Apri"),
                                                QStringLiteral("M3|09/12/2025 18:10:33|Apri")};
    // Four give a single notification that counts them and lists each subject.
    QTest::newRow("four, counted")
        << 4
        << QStringList{QStringLiteral(
                          "4 promemoria scaduti mentre il programma era chiuso|M1\\nM2\\nM3\\nM4|Apri")};
}

void tst_MemoReminders::memosDueWhileClosed()
{
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    // The previous run ended an hour ago; memos before it had their turn then, memos ahead of
    // the clock wait for theirs.
    const WallDateTime lastEnd = kNow.addMSecs(-60 * kMinute);
    // Both memos are at or before lastEnd and must not be reported again.
    addMemo("BEFORE", lastEnd.addMSecs(-kMinute));
    addMemo("AT THE END", lastEnd);
    for (int i = 1; i <= count; ++i)
        addMemo("M" + QByteArray::number(i), lastEnd.addMSecs(i * kMinute));
    // This memo is one millisecond ahead of the clock, not yet due, and absent from every expected
    // log.
    addMemo("AHEAD", kNow.addMSecs(1));
    startProgram(lastEnd);
    QCOMPARE(m_notifier.log, expected);

    // Each action brings the window forward; a single memo's also focuses it.
    if (count > 0) {
        // Position 0 is BEFORE, the earliest date. Moving there first shows whether the action
        // moves the current memo.
        m_dm1->ScadData.setCurrentPosition(0);
        m_notifier.activate(0);
        // The summary of four leaves BEFORE current. A single memo's notification, the first of
        // three, makes M1 current.
        QCOMPARE(currentSubject(), count == 4 ? QStringLiteral("BEFORE") : QStringLiteral("M1"));
    }
}

void tst_MemoReminders::manyDueAtOnceWhileRunningGiveOneNotification_data()
{
    QTest::addColumn<QByteArrayList>("subjects");
    QTest::addColumn<QString>("expected");
    // The body once held nothing but the count a title already gave: a reader heard no subject.
    QTest::newRow("four, all listed")
        << QByteArrayList{"A", "B", "C", "D"}
        << QStringLiteral("4 promemoria scaduti|A\\nB\\nC\\nD|Apri");
    // Five short subjects still fit all on their own lines.
    QTest::newRow("five fit")
        << QByteArrayList{"A", "B", "C", "D", "E"}
        << QStringLiteral("5 promemoria scaduti|A\\nB\\nC\\nD\\nE|Apri");
    // Seven give four lines and a count of the rest: 4 listed plus "e altri 3" is 7.
    QTest::newRow("more than fit, the rest counted")
        << QByteArrayList{"A", "B", "C", "D", "E", "F", "G"}
        << QStringLiteral("7 promemoria scaduti|A\\nB\\nC\\nD\\ne altri 3|Apri");
    // A blank subject reads as "Promemoria" in the list.
    QTest::newRow("no subject still reads")
        << QByteArrayList{"A", "  ", "C", "D"}
        << QStringLiteral("4 promemoria scaduti|A\\nPromemoria\\nC\\nD|Apri");
    // 50-character subjects fill the body sooner: three fit, then "e altri 3" covers the other
    // three of six.
    const QByteArray full(50, 'X');
    QTest::newRow("long subjects fewer lines")
        << QByteArrayList{full, full, full, full, full, full}
        << QStringLiteral("6 promemoria scaduti|%1\\n%1\\n%1\\ne altri 3|Apri")
               .arg(QString::fromLatin1(full));
}

void tst_MemoReminders::manyDueAtOnceWhileRunningGiveOneNotification()
{
    QFETCH(QByteArrayList, subjects);
    QFETCH(QString, expected);
    startProgram();
    for (int i = 0; i < subjects.size(); ++i)
        addMemo(subjects.at(i), kNow.addMSecs(kMinute + i));
    // The clock goes past the last one, so a single check finds them all due together.
    m_clock.set(kNow.addMSecs(kMinute + subjects.size()));
    m_reminders->scheduler().check();
    QCOMPARE(m_notifier.log, QStringList{expected});
}

void tst_MemoReminders::actionFocusesTheMemo()
{
    // PRIMO is already past when the program starts without a data file, and it gives no
    // notification. Only SECONDO is due at the check.
    addMemo("PRIMO", kNow.addMSecs(-kMinute));
    addMemo("SECONDO", kNow.addMSecs(kMinute));
    addMemo("TERZO", kNow.addMSecs(2 * kMinute));
    startProgram();
    // PRIMO is made current and the focus is put on a button, so the action's effect on both can
    // be seen.
    m_dm1->ScadData.setCurrentPosition(0);
    m_main->BBInserisci->setFocus();
    m_clock.set(kNow.addMSecs(kMinute));
    m_reminders->scheduler().check();
    QCOMPARE(m_notifier.log.size(), 1);
    // The window is minimized so the action must also restore it.
    m_main->showMinimized();

    m_notifier.activate(0);
    QCOMPARE(currentSubject(), QStringLiteral("SECONDO"));
    const grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    // The grid's focused row must be the row of the table's current memo.
    QCOMPARE(view->focusedRow(), view->indexOfRow(m_dm1->ScadData.currentRow()));
    QVERIFY(!m_main->isMinimized());
    QVERIFY(m_main->isVisible());
    // The focus is waited for with a retry, since it may arrive through later events.
    QTRY_VERIFY(m_main->cxGrid1->hasFocus());
}

void tst_MemoReminders::actionLeavesTheCurrentMemoWhenItCannotShowIt_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("the memo was deleted") << QStringLiteral("deleted");
    QTest::newRow("the grid's filter hides it") << QStringLiteral("filtered");
    QTest::newRow("a memo is being edited") << QStringLiteral("editing");
}

void tst_MemoReminders::actionLeavesTheCurrentMemoWhenItCannotShowIt()
{
    QFETCH(QString, obstacle);
    addMemo("PRIMO", kNow.addMSecs(-kMinute));
    const RowId due = addMemo("SECONDO", kNow.addMSecs(kMinute));
    startProgram();
    m_clock.set(kNow.addMSecs(kMinute));
    m_reminders->scheduler().check();
    QCOMPARE(m_notifier.log.size(), 1);

    memdata::Table &t = m_dm1->ScadData;
    if (obstacle == QLatin1String("deleted")) {
        // The due memo is deleted after its notification was shown.
        t.setCurrentPosition(t.positionOf(due));
        t.deleteCurrent();
    } else if (obstacle == QLatin1String("filtered")) {
        // The filter hides only the due memo. Every other row still shows.
        m_main->cxGrid1DBTableView1->setRowFilter(
            [due](const memdata::Table &, RowId row) { return row != due; });
    }
    // Each case leaves PRIMO current before the action.
    t.setCurrentPosition(0);
    if (obstacle == QLatin1String("editing")) {
        t.edit();
        t.setFieldText(m_dm1->ScadDatanote, QByteArray("in corso"));
    }

    m_notifier.activate(0);
    QCOMPARE(currentSubject(), QStringLiteral("PRIMO"));
    if (obstacle == QLatin1String("editing")) {
        // The pending change is neither posted nor dropped.
        QCOMPARE(t.state(), memdata::TableState::Edit);
        QCOMPARE(t.fieldText(m_dm1->ScadDatanote), QByteArray("in corso"));
        // The edit is cancelled so cleanup closes a table with no pending change.
        t.cancel();
    }
}

QTEST_MAIN(tst_MemoReminders)
#include "tst_memoreminders.moc"
