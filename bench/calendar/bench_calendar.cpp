// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the memos as a calendar file and taking such a file in again, against writing the HTML
// list of the same memos in the same run: the calendar is one more way out of the same grid view,
// so the list's time is the yardstick.
//
//   bench_calendar [count ...]      default 100,000

#include "bench/MemoGenerator.h"
#include "bench/MemoGridColumns.h"
#include "bench/MemoTable.h"
#include "output/calendar/MemoCalendar.h"
#include "output/calendar/MemoImport.h"
#include "platform/core/Clock.h"
#include "platform/grid/export/HtmlExport.h"
#include "platform/grid/export/HtmlViewSource.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/memdata/Table.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

using namespace pensilio;
using namespace pensilio::grid;

namespace {

// This maps the benchmark's field names back to the program's own, which the calendar and import
// functions take.
MemoFields fieldsOf(const bench::MemoFields &b)
{
    MemoFields f;
    f.recId = b.recId;
    f.dataOra = b.date;
    f.oggetto = b.subject;
    f.note = b.note;
    f.numScad = b.key;
    return f;
}

// Nanoseconds become milliseconds with the fraction kept, so short runs still show.
double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    // Without a platform given by the caller the offscreen one is used, so the benchmark runs with
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<qint64> counts;
    // Each argument is a memo count; text that is not a number gives 0.
    for (int i = 1; i < argc; ++i)
        counts.push_back(QByteArray(argv[i]).toLongLong());
    if (counts.empty())
        counts = {100'000};

    // The temporary folder and whatever is left in it are removed when the program ends.
    QTemporaryDir dir;
    std::printf("%10s | %9s | %9s %6s | %9s %6s\n", "memos", "html ms", "ics ms", "x html",
                "import ms", "x html");
    for (const qint64 count : counts) {
        const QString data = dir.filePath(QStringLiteral("Memodata.dat"));
        // Each count rewrites the same data file with the default seed, so a count gives the same
        // memos on every run.
        bench::writeDataFile(data, count, RegionalSettings{});
        SystemClock clock;
        memdata::Table table(QStringLiteral("ScadData"));
        const MemoFields f = fieldsOf(bench::defineMemoTable(table, &clock));
        table.open();
        table.loadTextFile(data);

        GridViewModel model;
        model.setColumns(bench::memoGridColumns());
        model.setTable(&table);
        GridViewModelHtmlSource source(model);
        HtmlExportLook look;
        // The HTML list is laid out to fill a width of 778, the same for every count.
        look.layout = GridLayout(model.columns(), 778, GridLayout::Fit::FillWidth);
        look.system = HtmlSystemColors::fromPalette(look.palette);
        ExportGrid grid{true, &source, look};
        ExportRequest request;
        request.fileName = dir.filePath(QStringLiteral("MemoLst.html"));

        QElapsedTimer t;
        t.start();
        // Only the export itself is timed; the table, model and look were built before the timer
        // started.
        exportGrid(grid, request);
        const double htmlMs = msSince(t);

        const QString ics = dir.filePath(QStringLiteral("Memo.ics"));
        t.restart();
        // The calendar takes the rows in the order of the model's row list, and the present UTC
        // time goes into the calendar as its stamp.
        writeMemoCalendar(ics, memoCalendar(table, f, memoRowsOfView(table, model.rowList()),
                                            QDateTime::currentDateTimeUtc()));
        const double icsMs = msSince(t);

        // Into an empty table, as a new folder would take the file.
        memdata::Table fresh(QStringLiteral("ScadData"));
        const MemoFields g = fieldsOf(bench::defineMemoTable(fresh, &clock));
        fresh.open();
        QFile file(ics);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        // The calendar file is read before the timer restarts, so the import time covers only
        // planning and applying.
        const QByteArray document = file.readAll();
        t.restart();
        const MemoImportPlan plan =
            planMemoImportOf(document, ics, fresh, g, QTimeZone::systemTimeZone());
        const int added = applyMemoImport(plan, fresh, g);
        const double importMs = msSince(t);
        // The fresh table started empty, so every record in it should come from this import; a
        // difference goes to the error output.
        if (added != fresh.recordCount())
            std::fprintf(stderr, "import added %d of %d\n", added, int(count));

        // Both ratios divide by the HTML time of the same round, so a value above 1 means slower
        // than the list.
        std::printf("%10lld | %9.1f | %9.1f %6.2f | %9.1f %6.2f\n", static_cast<long long>(count),
                    htmlMs, icsMs, icsMs / htmlMs, importMs, importMs / htmlMs);
        std::fflush(stdout);
        // The list and the calendar are removed after each round; the data file is written over by
        // the next one.
        QFile::remove(request.fileName);
        QFile::remove(ics);
    }
    return 0;
}
