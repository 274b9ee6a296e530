// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's cost at scale: one posted change appended and flushed to the disk while the table
// holds a million memos, and the replay of 10,000 changes at start-up against the load of the
// data file they were made on.
//
//   bench_journal [count [changes [folder]]]   default 1,000,000 memos, 10,000 changes, a
//                                               temporary folder (give one on the disk to measure
//                                               its flush, not a tmpfs)

#include "bench/MemoGenerator.h"
#include "bench/MemoTable.h"
#include "platform/core/Clock.h"
#include "platform/journal/TableChanges.h"
#include "store/recovery/MemoJournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace pensilio;

namespace {

double msSince(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A change as the user makes them: mostly new memos, some edits that move a memo, some deletes.
void change(memdata::Table &table, const bench::MemoFields &f, QRandomGenerator &random)
{
    const int kind = static_cast<int>(random.bounded(10));
    const WallDateTime when = WallDateTime::fromParts(
        1996 + static_cast<int>(random.bounded(30)), 1 + static_cast<int>(random.bounded(12)),
        1 + static_cast<int>(random.bounded(28)), static_cast<int>(random.bounded(24)));
    if (kind < 6 || table.recordCount() == 0) {
        table.append();
        table.setFieldDateTime(f.date, when);
        table.setFieldText(f.subject, QByteArray("RIUNIONE"));
        table.setFieldText(f.note, QByteArray("Portare i documenti"));
        table.post();
        return;
    }
    table.setCurrentPosition(static_cast<int>(random.bounded(table.recordCount())));
    if (kind < 9) {
        table.edit();
        table.setFieldDateTime(f.date, when);
        table.post();
    } else {
        table.deleteCurrent();
    }
}

struct Loaded
{
    memdata::Table table{QStringLiteral("ScadData")};
    bench::MemoFields fields;
    double loadMs = 0;
};

void load(Loaded &l, Clock *clock, const QString &file)
{
    l.fields = bench::defineMemoTable(l.table, clock);
    l.table.open();
    QElapsedTimer t;
    t.start();
    l.table.loadTextFile(file);
    l.loadMs = msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 count = args.size() > 1 ? args[1].toLongLong() : 1'000'000;
    const int changes = args.size() > 2 ? args[2].toInt() : 10'000;
    QTemporaryDir temp(args.size() > 3 ? args[3] + QStringLiteral("/bench_journal-XXXXXX")
                                       : QString());
    const QString file = temp.filePath(QStringLiteral("Memodata.dat"));
    if (!bench::writeDataFile(file, count, RegionalSettings{}))
        return 1;
    SystemClock clock;
    QRandomGenerator random(7);
    const auto stamp = [] { return QStringLiteral("bench"); };

    // The lost run: its changes go to the journal, one flush each.
    QByteArray journal;
    std::vector<double> perChange;
    double startMs = 0;
    {
        Loaded run;
        load(run, &clock, file);
        MemoJournal j(file, run.fields.date);
        QElapsedTimer t;
        t.start();
        j.start(run.table, stamp);
        startMs = msSince(t);
        for (int i = 0; i < changes; ++i) {
            t.restart();
            change(run.table, run.fields, random);
            perChange.push_back(msSince(t));
        }
        QFile f(j.fileName());
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        journal = f.readAll();
    }
    // The same changes without a journal: what the table's own work costs.
    std::vector<double> tableOnly;
    {
        Loaded run;
        load(run, &clock, file);
        QRandomGenerator again(7);
        QElapsedTimer t;
        for (int i = 0; i < changes; ++i) {
            t.restart();
            change(run.table, run.fields, again);
            tableOnly.push_back(msSince(t));
        }
    }
    // The next start: the data file is read, then the journal replayed.
    double replayMs = 0, loadMs = 0;
    int recovered = 0, already = 0, met = 0;
    {
        QFile f(MemoJournal::journalNameFor(file));
        if (!f.open(QIODevice::WriteOnly) || f.write(journal) != journal.size())
            return 1;
        f.close();
        Loaded next;
        load(next, &clock, file);
        loadMs = next.loadMs;
        MemoJournal j(file, next.fields.date);
        QElapsedTimer t;
        t.start();
        const MemoJournal::StartOutcome outcome = j.start(next.table, stamp);
        recovered = outcome.replay.applied;
        already = outcome.replay.alreadyThere;
        met = outcome.replay.metChangedRow;
        replayMs = msSince(t);
    }
    auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(q * double(v.size() - 1))];
    };
    std::printf("memos %lld, changes %d, journal %lld bytes\n", count, changes,
                static_cast<long long>(journal.size()));
    std::printf("first change of the run: %.3f ms\n", perChange.front());
    std::printf("one change with journal: median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
                quantile(perChange, 0.5), quantile(perChange, 0.99), quantile(perChange, 1.0));
    std::printf("one change, table alone: median %.3f ms, 99th percentile %.3f ms\n",
                quantile(tableOnly, 0.5), quantile(tableOnly, 0.99));
    std::printf("journal start: %.1f ms\n", startMs);
    std::printf("load of the data file %.1f ms; replay of %d changes %.1f ms (%.3f x the load)\n",
                loadMs, recovered, replayMs, replayMs / loadMs);
    std::printf("  applied %d, already there %d, met a changed memo %d\n", recovered, already, met);
    return recovered + already + met == changes ? 0 : 2;
}
