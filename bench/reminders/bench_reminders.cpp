// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder timer over a large memo table: the work that follows each post (hand over what
// fell due, find the next due memo, arm the timer), and a post with and without it.
//
//   bench_reminders [count]   (default 1,000,000 memos)

#include "bench/MemoGenerator.h"
#include "bench/MemoTable.h"
#include "platform/core/Clock.h"
#include "platform/memdata/Table.h"
#include "platform/reminders/ReminderScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace pensilio;

namespace {

void print(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-52s median %8.4f  p99 %8.4f  max %8.4f ms\n", what, ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;

    SystemClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    const bench::MemoFields f = bench::defineMemoTable(table, &clock);
    table.open();
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Memodata.dat"));
        bench::writeDataFile(file, count, RegionalSettings{});
        table.loadTextFile(file);
    }
    std::printf("%d memos\n", table.recordCount());

    reminders::ReminderScheduler scheduler(table, f.date, clock);
    int handed = 0;
    scheduler.setDueHandler(
        [&handed](const std::vector<memdata::RowId> &rows, reminders::ReminderScheduler::Batch) {
            handed += static_cast<int>(rows.size());
        });
    scheduler.start();

    QRandomGenerator rng(11);
    const WallDateTime now = clock.now();
    auto post = [&](int i) {
        table.append();
        // Memos from a year back to a year ahead: half of them in the future.
        table.setFieldDateTime(f.date, now.addMSecs((qint64(rng.bounded(730)) - 365) * 86'400'000 +
                                                    qint64(rng.bounded(86'400)) * 1000));
        table.setFieldText(f.subject, QByteArray("BENCH ") + QByteArray::number(i));
        table.post();
    };

    constexpr int kRuns = 2000;
    std::vector<double> withScheduler, withoutScheduler, rearm, check;
    QElapsedTimer t;
    for (int i = 0; i < kRuns; ++i) {
        t.start();
        post(i);
        withScheduler.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    table.removeObserver(&scheduler);
    for (int i = 0; i < kRuns; ++i) {
        t.start();
        post(i);
        withoutScheduler.push_back(double(t.nsecsElapsed()) / 1e6);
        // What the scheduler does when told of the post, timed on its own.
        const int position = table.currentPosition();
        t.start();
        scheduler.rowInserted(position);
        rearm.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    table.addObserver(&scheduler);
    for (int i = 0; i < kRuns; ++i) {
        t.start();
        scheduler.check();
        check.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    print("re-arm after a post (the scheduler's part)", rearm);
    print("timer's wake-up: hand over and re-arm", check);
    print("post a new memo, scheduler attached", withScheduler);
    print("post a new memo, no scheduler", withoutScheduler);
    std::printf("  armed for %d ms; %d memos handed over while measuring\n",
                scheduler.armedInterval(), handed);
    return 0;
}
