// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over a large memo table: how long showing and painting it takes next to
// loading the table alone, and the cost of the gestures a user repeats (a page of rows, a post).
// With --cycle, the whole cycle a user waits for (start, load, show, end, save), each run in a
// child process of its own, against the sqlite3 shell's round trip of the same file (import into
// a database file, whose commit flushes it to the disk, and export) in the same run.
//
//   QT_QPA_PLATFORM=offscreen bench_mainwindow [count]
//   QT_QPA_PLATFORM=offscreen bench_mainwindow --cycle [count [folder]]

#include "bench/ChildProcess.h"
#include "bench/MemoGenerator.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBoxes.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "store/UDM1.h"
#include "ui/main/UFFMAIN.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pensilio;

namespace {

class SilentBoxes final : public MessageBoxes
{
public:
    void showMessage(const QString &, const QString &) override {}
    bool askYesNo(const QString &, const QString &) override { return false; }
    void showError(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
};

double ms(QElapsedTimer &timer)
{
    const double value = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return value;
}

using bench::ChildResult;
using bench::runChild;

// In the child: one run of the program's cycle over the data file in 'folder'; prints the time
// to the painted window and the time from the close to the end of the save.
int cycleChild(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    SystemClock clock;
    SilentBoxes boxes;
    Services services;
    services.clock = &clock;
    services.boxes = &boxes;
    services.executablePath = folder + QStringLiteral("/pensilio");
    double shown = 0;
    {
        TDM1 dm1(services);
        {
            TFFMAIN window(dm1, services);
            window.resize(1280, 800);
            window.show();
            window.grab();
            shown = ms(timer);
            window.close();
        }
    }
    std::printf("%.1f %.1f\n", shown, ms(timer));
    return 0;
}

int cycle(const QStringList &args)
{
    const qint64 count = args.size() > 2 ? args[2].toLongLong() : 1'000'000;
    QTemporaryDir dir(args.size() > 3 ? args[3] + QStringLiteral("/bench_cycle-XXXXXX")
                                      : QString());
    const QString file = dir.filePath(QStringLiteral("Memodata.dat"));
    if (!bench::writeDataFile(file, count, RegionalSettings{}))
        return 1;
    const double fileMb = double(QFileInfo(file).size()) / 1048576.0;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string folder = dir.path().toStdString();
    std::printf("memos %lld, file %.1f MB\n", static_cast<long long>(count), fileMb);
    std::printf("%-34s %9s %9s %9s %9s %7s\n", "", "wall ms", "cpu ms", "shown ms", "end ms",
                "x file");
    // The first run reads the file as the generator wrote it, in no order; the second the file
    // the first one saved, as every later run of the program does.
    ChildResult runs[2];
    for (int i = 0; i < 2; ++i) {
        runs[i] = runChild({self, "--cycle-child", folder});
        double shown = 0, end = 0;
        std::sscanf(runs[i].output.c_str(), "%lf %lf", &shown, &end);
        std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2f\n",
                    i == 0 ? "program, generated file" : "program, its own saved file",
                    runs[i].wallMs, runs[i].cpuMs, shown, end,
                    double(runs[i].maxRssKb) / 1024.0 / fileMb);
    }
    const std::string db = folder + "/roundtrip.db";
    const ChildResult sqlite =
        runChild({"sqlite3", db}, ".mode tabs\n.headers on\n.import '" + file.toStdString() +
                                      "' memo\n.once '" + folder +
                                      "/roundtrip.tsv'\nselect * from memo;\n");
    std::printf("%-34s %9.1f %9.1f %9s %9s %7.2f\n", "sqlite3 round trip", sqlite.wallMs,
                sqlite.cpuMs, "", "", double(sqlite.maxRssKb) / 1024.0 / fileMb);
    for (int i = 0; i < 2; ++i)
        std::printf("program run %d / sqlite3: wall %.2f x, cpu %.2f x\n", i + 1,
                    runs[i].wallMs / sqlite.wallMs, runs[i].cpuMs / sqlite.cpuMs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--cycle-child"))
        return cycleChild(args[2]);
    if (args.size() > 1 && args[1] == QLatin1String("--cycle"))
        return cycle(args);
    const qint64 count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    QTemporaryDir dir;
    bench::writeDataFile(dir.filePath(QStringLiteral("Memodata.dat")), count, RegionalSettings{});

    SystemClock clock;
    SilentBoxes boxes;
    Services services;
    services.clock = &clock;
    services.boxes = &boxes;
    services.executablePath = dir.filePath(QStringLiteral("pensilio"));

    QElapsedTimer timer;
    timer.start();
    TDM1 dm1(services);
    const double load = ms(timer);
    {
        TFFMAIN window(dm1, services);
        window.resize(1280, 800);
        window.show();
        window.grab();
        const double shown = ms(timer);

        grid::BandedGridView *gridView = window.cxGrid1;
        gridView->setFocus();
        const int pages = 50;
        for (int i = 0; i < pages; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(gridView, &down);
            gridView->viewport()->grab();
        }
        const double page = ms(timer) / pages;

        const int posts = 50;
        for (int i = 0; i < posts; ++i) {
            dm1.ScadData.append();
            dm1.ScadData.setFieldText(dm1.ScadDataOggetto, "BENCH");
            dm1.ScadData.post();
        }
        const double post = ms(timer) / posts;
        for (int i = 0; i < posts; ++i)
            gridView->viewport()->grab();
        const double paint = ms(timer) / posts;

        std::printf(
            "memos %lld\nload %.1f ms\nwindow shown and painted %.1f ms (%.2f x the load; "
            "together %.2f x)\npage down + paint %.2f ms\npost %.2f ms\nfull paint %.2f ms\n",
            static_cast<long long>(count), load, shown, shown / load, (load + shown) / load, page,
            post, paint);
    }
    dm1.ScadData.close(); // the benchmark writes no data file
    return 0;
}
