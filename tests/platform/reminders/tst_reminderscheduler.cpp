// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler hands over each row once, when the clock reaches its date, whatever the table
// and the clock do in between.

#include "ManualClock.h"
#include "platform/core/Clock.h"
#include "platform/memdata/Table.h"
#include "platform/reminders/ReminderScheduler.h"

#include <QTest>

using namespace pensilio;
using memdata::RowId;
using pensilio::testing::ManualClock;
using reminders::ReminderScheduler;

namespace {

// Every time in these tests is t0 plus an offset, and init() sets the manual clock back to t0
// before each test, so "now" starts at offset 0.
const WallDateTime t0 = WallDateTime::fromParts(2025, 12, 9, 10, 0, 0, 0);
constexpr qint64 kMinute = 60'000;

// Negative offsets give times before t0. For example, at(-kMinute) is 09:59 on the same day.
WallDateTime at(qint64 ms)
{
    return t0.addMSecs(ms);
}

} // namespace

// Except in the last test, a ManualClock sets the time and each call to check() stands in for the
// scheduler's timer firing. This makes every hand-over depend only on what the test does.
class tst_ReminderScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void memoDueInOneMinuteNotifiesOnceAtThatMinute();
    void timerWaitsForTheNextRowButNeverMoreThanAMinute_data();
    void timerWaitsForTheNextRowButNeverMoreThanAMinute();
    void movedRowNotifiesAtItsNewTime_data();
    void movedRowNotifiesAtItsNewTime();
    void deletedRowDoesNotNotify();
    void rowPostedNotInTheFutureDoesNotNotify_data();
    void rowPostedNotInTheFutureDoesNotNotify();
    void rowMovedIntoThePastDoesNotNotify();
    void dueRowIsNotLostWhenAnotherIsPostedBeforeTheTimer();
    void clockSetForwardHandsOverEveryRowPassed();
    void clockSetBackRemindsAgainWhenTheTimeComesAgain();
    void missedRowsSinceAMoment_data();
    void missedRowsSinceAMoment();
    void closedTableStopsTheTimer();
    void realTimerFiresAtTheDueTime();

private:
    RowId add(const char *name, WallDateTime when);
    void moveTo(RowId row, WallDateTime when);
    QString name(RowId row) const;
    void makeScheduler(Clock &clock);

    // Shared by every test and reset to t0 in init(); makeScheduler can instead be given another
    // clock.
    ManualClock m_clock;
    std::unique_ptr<memdata::Table> m_table;
    std::unique_ptr<ReminderScheduler> m_scheduler;
    // These hold the field indices returned by addField, and stay at -1 until init() has run.
    int m_when = -1;
    int m_name = -1;
    // The due handler appends one entry per call, such as "due:A,B" or "missed:M10,M0", so each
    // batch handed over shows as one string.
    QStringList m_log;
};

// QTest runs this before each test function, so each test gets a fresh table kept in When order.
// Position 0 is therefore the earliest row. The scheduler is built only after the table is open.
void tst_ReminderScheduler::init()
{
    m_clock.set(t0);
    m_log.clear();
    m_table = std::make_unique<memdata::Table>(QStringLiteral("T"));
    m_when = m_table->addField({QStringLiteral("When"), memdata::FieldType::DateTime});
    m_name = m_table->addField({QStringLiteral("Name"), memdata::FieldType::Text, 20});
    m_table->setSortField(m_when);
    m_table->open();
    makeScheduler(m_clock);
}

// The handler captures this and reads names through m_table, so the table must still exist
// whenever a batch is handed over.
void tst_ReminderScheduler::makeScheduler(Clock &clock)
{
    m_scheduler = std::make_unique<ReminderScheduler>(*m_table, m_when, clock);
    m_scheduler->setDueHandler(
        [this](const std::vector<RowId> &rows, ReminderScheduler::Batch batch) {
            QStringList names;
            for (RowId row : rows)
                names << name(row);
            m_log << (batch == ReminderScheduler::Batch::Missed ? QStringLiteral("missed:")
                                                                : QStringLiteral("due:")) +
                         names.join(QLatin1Char(','));
        });
}

// The scheduler is built on *m_table and is released first, so it never outlives the table.
void tst_ReminderScheduler::cleanup()
{
    m_scheduler.reset();
    m_table.reset();
}

// currentRow() is read after post(), so the id returned is that of the row just posted. The tests
// check armedInterval right after add, because posting is what reschedules.
RowId tst_ReminderScheduler::add(const char *name, WallDateTime when)
{
    m_table->append();
    m_table->setFieldDateTime(m_when, when);
    m_table->setFieldText(m_name, QByteArray(name));
    m_table->post();
    return m_table->currentRow();
}

// The row is found by id and not by position, because positions follow the When order and can
// shift.
void tst_ReminderScheduler::moveTo(RowId row, WallDateTime when)
{
    m_table->setCurrentPosition(m_table->positionOf(row));
    m_table->edit();
    m_table->setFieldDateTime(m_when, when);
    m_table->post();
}

QString tst_ReminderScheduler::name(RowId row) const
{
    return QString::fromLatin1(m_table->text(row, m_name).toByteArray());
}

// A row one minute ahead arms the timer for exactly 60000 ms. One millisecond before the row is
// due, the timer is armed for just 1 ms.
void tst_ReminderScheduler::memoDueInOneMinuteNotifiesOnceAtThatMinute()
{
    m_scheduler->start();
    add("A", at(kMinute));
    QCOMPARE(m_scheduler->armedInterval(), int(kMinute));

    m_clock.set(at(kMinute - 1));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList());
    QCOMPARE(m_scheduler->armedInterval(), 1);

    m_clock.set(at(kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A")});

    // Later checks, up to an hour on, must not hand A over a second time.
    for (qint64 later : {kMinute + 1, 2 * kMinute, 60 * kMinute}) {
        m_clock.set(at(later));
        m_scheduler->check();
    }
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A")});
}

// The expected interval is the time to the earliest future row, capped at one minute; past rows
// are ignored. In "next in 1.5 s", -5 is in the past and 1500 is under 60000, so the interval is
// 1500.
void tst_ReminderScheduler::timerWaitsForTheNextRowButNeverMoreThanAMinute_data()
{
    QTest::addColumn<QList<qint64>>("rows"); // offsets from now
    QTest::addColumn<int>("interval");
    QTest::newRow("no row") << QList<qint64>{} << int(kMinute);
    QTest::newRow("only rows in the past") << QList<qint64>{-kMinute, -1} << int(kMinute);
    QTest::newRow("next in an hour: woken each minute")
        << QList<qint64>{60 * kMinute} << int(kMinute);
    QTest::newRow("next in 1.5 s") << QList<qint64>{-5, 1500, 1600} << 1500;
    QTest::newRow("ties wait for the same moment") << QList<qint64>{900, 900} << 900;
}

void tst_ReminderScheduler::timerWaitsForTheNextRowButNeverMoreThanAMinute()
{
    QFETCH(QList<qint64>, rows);
    QFETCH(int, interval);
    for (qint64 offset : rows)
        add("R", at(offset));
    // The rows are posted before start(), so it is start() that arms the timer for them.
    m_scheduler->start();
    QCOMPARE(m_scheduler->armedInterval(), interval);
}

void tst_ReminderScheduler::movedRowNotifiesAtItsNewTime_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::newRow("later") << kMinute << 3 * kMinute;
    QTest::newRow("earlier") << 10 * kMinute << kMinute / 2;
}

// With "later", to is 180000, so the interval is capped at 60000. With "earlier", to is 30000, so
// the interval is 30000.
void tst_ReminderScheduler::movedRowNotifiesAtItsNewTime()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    m_scheduler->start();
    const RowId row = add("A", at(from));
    add("B", at(20 * kMinute));
    moveTo(row, at(to));
    QCOMPARE(m_scheduler->armedInterval(), int(std::min(to, kMinute)));

    // Walk the clock minute by minute, as the timer would wake, past both times.
    QStringList seen;
    // The clock moves in half-minute steps up to 15 minutes, and each new log entry is stamped
    // with its time in seconds. B, at 20 minutes, lies beyond the walk, so only A should appear,
    // exactly at its new time, for example "due:A@30" in the "earlier" case.
    for (qint64 t = 0; t <= 15 * kMinute; t += kMinute / 2) {
        m_clock.set(at(t));
        m_scheduler->check();
        if (m_log.size() > seen.size()) {
            seen << QStringLiteral("%1@%2").arg(m_log.last()).arg(t / 1000);
        }
    }
    QCOMPARE(seen, QStringList{QStringLiteral("due:A@%1").arg(to / 1000)});
}

void tst_ReminderScheduler::deletedRowDoesNotNotify()
{
    m_scheduler->start();
    add("A", at(kMinute));
    add("B", at(2 * kMinute));
    // Position 0 is A, the earliest row.
    m_table->setCurrentPosition(0);
    m_table->deleteCurrent();
    QCOMPARE(m_scheduler->armedInterval(), int(kMinute)); // now waiting for B, two minutes off
    m_clock.set(at(kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList());
    m_clock.set(at(2 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList{QStringLiteral("due:B")});
}

void tst_ReminderScheduler::rowPostedNotInTheFutureDoesNotNotify_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("an hour ago") << -60 * kMinute << QStringList();
    QTest::newRow("a millisecond ago") << qint64(-1) << QStringList();
    // A new memo's default date is the clock's time.
    QTest::newRow("now") << qint64(0) << QStringList();
    QTest::newRow("a millisecond ahead") << qint64(1) << QStringList{QStringLiteral("due:A")};
}

// The scheduler is started a minute before t0, and the row is then posted with the clock at t0.
// Only a row strictly after the clock at posting time is reminded later.
void tst_ReminderScheduler::rowPostedNotInTheFutureDoesNotNotify()
{
    QFETCH(qint64, offset);
    QFETCH(QStringList, expected);
    m_clock.set(at(-kMinute));
    m_scheduler->start();
    m_clock.set(t0);
    add("A", at(offset));
    m_clock.set(at(kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, expected);
}

void tst_ReminderScheduler::rowMovedIntoThePastDoesNotNotify()
{
    m_scheduler->start();
    const RowId row = add("A", at(kMinute));
    m_clock.set(at(kMinute / 2));
    // With the clock at half a minute, moving A to a quarter minute puts it in the past, so no
    // later check hands it over.
    moveTo(row, at(kMinute / 4));
    m_clock.set(at(2 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList());
}

void tst_ReminderScheduler::dueRowIsNotLostWhenAnotherIsPostedBeforeTheTimer()
{
    // A came due a moment ago and the timer has not had its turn yet; posting B, which is not
    // in the future, must not swallow A.
    m_scheduler->start();
    add("A", at(kMinute));
    m_clock.set(at(kMinute + 500));
    add("B", at(kMinute + 200));
    // The post itself handed A over, without waiting for check(). B, which was not in the future
    // when posted, is never handed over.
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A")});
    m_scheduler->check();
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A")});
}

void tst_ReminderScheduler::clockSetForwardHandsOverEveryRowPassed()
{
    m_scheduler->start();
    add("A", at(kMinute));
    add("B", at(2 * kMinute));
    add("C", at(120 * kMinute));
    // A machine woken after an hour's sleep: the timer's minute ran out long ago.
    m_clock.set(at(60 * kMinute));
    m_scheduler->check();
    // Both rows passed during the jump come as one batch. C, an hour ahead, leaves the timer
    // capped at a minute.
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A,B")});
    QCOMPARE(m_scheduler->armedInterval(), int(kMinute));
    m_clock.set(at(120 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, (QStringList{QStringLiteral("due:A,B"), QStringLiteral("due:C")}));
}

void tst_ReminderScheduler::clockSetBackRemindsAgainWhenTheTimeComesAgain()
{
    m_scheduler->start();
    add("A", at(kMinute));
    add("B", at(3 * kMinute));
    m_clock.set(at(kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList{QStringLiteral("due:A")});

    // The clock was running fast and is put back: A lies ahead again and is due again then.
    m_clock.set(at(-kMinute));
    m_scheduler->check();
    QCOMPARE(m_log.size(), 1);
    // A is again two minutes ahead, so the timer is capped at 60000 ms.
    QCOMPARE(m_scheduler->armedInterval(), int(kMinute));
    m_clock.set(at(0));
    m_scheduler->check();
    QCOMPARE(m_log.size(), 1);
    m_clock.set(at(kMinute));
    m_scheduler->check();
    m_clock.set(at(3 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, (QStringList{QStringLiteral("due:A"), QStringLiteral("due:A"),
                                 QStringLiteral("due:B")}));
}

void tst_ReminderScheduler::missedRowsSinceAMoment_data()
{
    // Rows at -90, -30, -20, -10 and 0 minutes from now, and one ahead at +10.
    QTest::addColumn<qint64>("since"); // minutes from now; 1 for none
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no moment") << qint64(1) << QStringList();
    QTest::newRow("one") << qint64(-15) << QStringList{QStringLiteral("missed:M10,M0")};
    QTest::newRow("from a row's own time: after it only")
        << qint64(-30) << QStringList{QStringLiteral("missed:M20,M10,M0")};
    QTest::newRow("all past") << qint64(-1000)
                              << QStringList{QStringLiteral("missed:M90,M30,M20,M10,M0")};
    QTest::newRow("since now") << qint64(0) << QStringList();
    QTest::newRow("since ahead of the clock") << qint64(5) << QStringList();
}

void tst_ReminderScheduler::missedRowsSinceAMoment()
{
    QFETCH(qint64, since);
    QFETCH(QStringList, expected);
    for (qint64 m : {-90, -30, -20, -10, 0})
        add(QStringLiteral("M%1").arg(-m).toLatin1().constData(), at(m * kMinute));
    add("P10", at(10 * kMinute));
    // The missed rows come as a single batch during start(). P10, being ahead, is never among
    // them.
    m_scheduler->start(since == 1 ? WallDateTime() : at(since * kMinute));
    QCOMPARE(m_log, expected);
    m_clock.set(at(10 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log.last(), QStringLiteral("due:P10"));
    QCOMPARE(m_log.size(), expected.size() + 1);
}

void tst_ReminderScheduler::closedTableStopsTheTimer()
{
    add("A", at(kMinute));
    m_scheduler->start();
    QVERIFY(m_scheduler->armedInterval() > 0);
    m_table->close();
    // After the table closes, the interval reads -1, and a later check hands nothing over.
    QCOMPARE(m_scheduler->armedInterval(), -1);
    m_clock.set(at(2 * kMinute));
    m_scheduler->check();
    QCOMPARE(m_log, QStringList());
}

void tst_ReminderScheduler::realTimerFiresAtTheDueTime()
{
    SystemClock clock;
    // A fresh scheduler replaces the one from init(), this time on the system clock.
    makeScheduler(clock);
    m_scheduler->start();
    add("A", clock.now().addMSecs(150));
    // The test uses <= because some milliseconds may pass between reading the clock and posting.
    QVERIFY(m_scheduler->armedInterval() <= 150);
    // QTRY processes events while it waits, so the real timer can fire, well within the five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{QStringLiteral("due:A")}, 5000);
}

QTEST_GUILESS_MAIN(tst_ReminderScheduler)
#include "tst_reminderscheduler.moc"
