// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the memo data file at 10,000, 100,000 and 1,000,000 memos, each measured
// against the sqlite3 shell importing the same file in the same run: the load against an import
// into memory, the save (which flushes the file and its folder) against an import into a
// database file, whose commit flushes it. Every measurement runs in a child process of its own,
// so that its peak memory and processor time are its own; processor time (user and system) is
// the figure to compare on a shared machine.
//
//   bench_datafile [count ...] [--folder FOLDER]   FOLDER on the disk to measure flushes, not a tmpfs
//   bench_datafile --generate COUNT FILE   writes a data file and nothing else
//   bench_datafile --load FILE | --save FILE   one measurement, as the children run it

#include "bench/ChildProcess.h"
#include "bench/MemoGenerator.h"
#include "bench/MemoTable.h"
#include "platform/core/Clock.h"
#include "platform/memdata/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pensilio;

namespace {

using bench::ChildResult;
using bench::runChild;

using bench::defineMemoTable;

// In the child: load (and save, when asked) and print the times of the table's own work.
int child(const QString &mode, const QString &file)
{
    SystemClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    defineMemoTable(table, &clock);
    table.open();
    QElapsedTimer timer;
    timer.start();
    table.loadTextFile(file);
    const double loadMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    double saveMs = 0;
    if (mode == QLatin1String("--save")) {
        timer.restart();
        table.saveTextFile(file + QStringLiteral(".out"));
        saveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("%d %.1f %.1f\n", table.recordCount(), loadMs, saveMs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--generate"))
        return bench::writeDataFile(args[3], args[2].toLongLong(), RegionalSettings{}) ? 0 : 1;
    if (args.size() == 3 && args[1].startsWith(QLatin1String("--")))
        return child(args[1], args[2]);

    std::vector<qint64> counts;
    QString folder;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size())
            folder = args[++i];
        else
            counts.push_back(args[i].toLongLong());
    }
    if (counts.empty())
        counts = {10'000, 100'000, 1'000'000};

    QTemporaryDir dir(folder.isEmpty() ? QString()
                                       : folder + QStringLiteral("/bench_datafile-XXXXXX"));
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::printf("%9s %7s | %8s %8s %8s %8s %6s | %8s %8s %8s %8s %6s | %7s %7s\n", "memos",
                "file MB", "load", "cpu", "sqlite", "cpu", "cpu x", "save", "cpu", "sqlite+f",
                "cpu", "cpu x", "peak x", "sqlite");
    for (qint64 count : counts) {
        const QString file = dir.filePath(QStringLiteral("Memodata-%1.dat").arg(count));
        bench::writeDataFile(file, count, RegionalSettings{});
        const double fileMb = static_cast<double>(QFileInfo(file).size()) / 1048576.0;

        const ChildResult load = runChild({self, "--load", file.toStdString()});
        const ChildResult save = runChild({self, "--save", file.toStdString()});
        const std::string import = ".mode tabs\n.import '" + file.toStdString() + "' memo\n";
        const ChildResult sqlite = runChild({"sqlite3", ":memory:"}, import);
        const std::string db = file.toStdString() + ".db";
        ::unlink(db.c_str());
        const ChildResult flushed = runChild({"sqlite3", db}, import);
        int rows = 0;
        double loadMs = 0, saveMs = 0, dummy = 0;
        std::sscanf(load.output.c_str(), "%d %lf %lf", &rows, &loadMs, &dummy);
        std::sscanf(save.output.c_str(), "%d %lf %lf", &rows, &dummy, &saveMs);
        // The children's processor time holds the load too; the save's own is told apart by
        // taking away the load child's.
        const double saveCpu = save.cpuMs - load.cpuMs;
        std::printf("%9lld %7.1f | %8.1f %8.1f %8.1f %8.1f %6.2f | %8.1f %8.1f %8.1f %8.1f %6.2f | "
                    "%7.2f %7.2f\n",
                    static_cast<long long>(count), fileMb, loadMs, load.cpuMs, sqlite.wallMs,
                    sqlite.cpuMs, load.cpuMs / sqlite.cpuMs, saveMs, saveCpu, flushed.wallMs,
                    flushed.cpuMs, saveCpu / flushed.cpuMs,
                    static_cast<double>(std::max(load.maxRssKb, save.maxRssKb)) / 1024.0 / fileMb,
                    static_cast<double>(sqlite.maxRssKb) / 1024.0 / fileMb);
        std::fflush(stdout);
    }
    return 0;
}
