// SPDX-License-Identifier: GPL-3.0-or-later
// The memo report over a large table, each figure measured in one run against loading the same
// data file with LoadTextFile:
//   - page 1 is ready to show (finished and drawn) within 100 ms of the command;
//   - the whole run into the preview's page store takes at most twice the load;
//   - the page store holds at most twice the data file's size;
//   - printing the preview's pages to a PDF file gives as many pages as the preview shows, and
//     embeds each font once, not once per page; its time is reported beside the preview's.
//
//   bench_report [count]          default 1,000,000 memos
//   bench_report --pdf-pages N    pages printed to the PDF file (default 0: every page)

#include "bench/MemoGenerator.h"
#include "bench/MemoTable.h"
#include "output/ReportTableSource.h"
#include "output/UFQRSTSCAD.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBoxes.h"
#include "platform/memdata/Table.h"
#include "platform/report/PreviewDialogs.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/layout/PageRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace pensilio;

namespace {

class SilentBoxes final : public MessageBoxes
{
public:
    void showMessage(const QString &, const QString &) override {}
    bool askYesNo(const QString &, const QString &) override { return false; }
    void showError(const QString &, const QString &) override {}
};

class NoDialogs final : public report::PreviewDialogs
{
public:
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool printSetup(QWidget *, QPrinter &, int) override { return false; }
    std::unique_ptr<report::PrintProgress> printProgress(QWidget *) override { return nullptr; }
};

void declareMemoTable(memdata::Table &table, Clock *clock)
{
    bench::defineMemoTable(table, clock);
    table.open();
}

int countMatches(const QByteArray &bytes, const char *pattern)
{
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QString::fromLatin1(pattern))));
}

// The thread's own processor time: other work on a shared machine does not count in it.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The whole process's processor time: printing may hand work to other threads.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool verdict(const char *what, double value, double limit, const char *unit)
{
    const bool ok = value <= limit;
    std::printf("  %-44s %12.1f %-3s (limit %.1f) %s\n", what, value, unit, limit,
                ok ? "ok" : "OVER");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qint64 count = 1'000'000;
    int pdfPages = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--pdf-pages" && i + 1 < argc)
            pdfPages = QByteArray(argv[++i]).toInt();
        else
            count = arg.toLongLong();
    }

    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("Memodata.dat"));
    if (!bench::writeDataFile(dataFile, count, RegionalSettings())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dataFile));
        return 2;
    }
    const qint64 fileSize = QFileInfo(dataFile).size();
    std::printf("report over %lld memos, data file %.1f MB\n", static_cast<long long>(count),
                fileSize / 1e6);

    SystemClock clock;
    memdata::Table table(QStringLiteral("ScadData"));
    declareMemoTable(table, &clock);
    QElapsedTimer timer;
    timer.start();
    double cpuStart = cpuMs();
    table.loadTextFile(dataFile);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const double loadCpuMs = cpuMs() - cpuStart;
    std::printf("  LoadTextFile: %.1f ms (processor %.1f ms), %d memos\n", loadMs, loadCpuMs,
                table.recordCount());

    SilentBoxes boxes;
    NoDialogs dialogs;
    TFFQRSTSCAD form(table, &boxes, &dialogs);

    // Printing to a PDF file, from the preview once its run is complete.
    const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
    QPrinter &printer = form.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (pdfPages > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(1, pdfPages);
    }
    report::PrintResult printed;
    double printMs = -1;
    double printCpuMs = -1;

    double firstPageMs = -1, runMs = -1, runCpuMs = -1;
    qsizetype storeBytes = 0;
    int pageCount = 0;
    // Follows the command from the event loop: page 1 drawn as the preview draws it, then the
    // end of the run, when the figures are taken and the window is closed.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        report::ReportPreview *preview = form.preview();
        if (!preview)
            return;
        watch.stop();
        QObject::connect(&preview->store(), &report::PageStore::pageAdded, preview,
                         [&, preview](int pages) {
                             if (pages != 1)
                                 return;
                             QImage image(794, 1123, QImage::Format_RGB32);
                             image.fill(Qt::white);
                             QPainter painter(&image);
                             report::PageRenderer(painter, preview->store().styles(), 96 / 25.4)
                                 .render(preview->store().page(0));
                             firstPageMs = timer.nsecsElapsed() / 1e6;
                         });
        QObject::connect(preview, &report::ReportPreview::runFinished, preview, [&, preview] {
            runMs = timer.nsecsElapsed() / 1e6;
            runCpuMs = cpuMs() - cpuStart;
            storeBytes = preview->store().commandBytes();
            pageCount = preview->store().pageCount();
            // The print button's job: the preview's pages into the PDF file.
            QTimer::singleShot(0, preview, [&, preview] {
                QElapsedTimer printTimer;
                printTimer.start();
                const double printCpuStart = processCpuMs();
                printed = report::printPages(preview->store(), printer, nullptr, {});
                printCpuMs = processCpuMs() - printCpuStart;
                printMs = printTimer.nsecsElapsed() / 1e6;
                preview->window()->close();
            });
        });
    });
    watch.start();
    timer.restart();
    cpuStart = cpuMs();
    form.StampaTotale();

    std::printf("  pages: %d, page store: %.1f MB\n", pageCount, storeBytes / 1e6);
    bool ok = true;
    ok &= verdict("page 1 ready after the command", firstPageMs, 100, "ms");
    ok &= verdict("whole run into the page store", runMs, 2 * loadMs, "ms");
    // On a machine shared with other work the processor times compare more fairly.
    verdict("  the same in processor time", runCpuMs, 2 * loadCpuMs, "ms");
    ok &= verdict("page store / data file size", double(storeBytes) / fileSize, 2.0, "x");

    QFile file(pdf);
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    const int pages = countMatches(content, "/Type\\s*/Page(?![s\\w])");
    const int embedded = countMatches(content, "/FontFile[23]?\\b");
    std::printf("  preview: %d pages in %.1f ms; PDF: %d pages in %.1f ms, %.1f MB, %d embedded "
                "font files\n",
                pageCount, runMs, pages, printMs, content.size() / 1e6, embedded);
    std::printf("  processor time: run into the page store %.1f ms, PDF %.1f ms, together %.1f "
                "ms\n",
                runCpuMs, printCpuMs, runCpuMs + printCpuMs);
    if (pdfPages == 0 && (pages != pageCount || printed.outcome != report::PrintOutcome::Printed)) {
        std::printf("  PDF pages differ from the preview's: OVER\n");
        ok = false;
    }
    // Courier New regular and bold are the report's only faces.
    ok &= verdict("embedded font files in the PDF", embedded, 2, "");
    return ok ? 0 : 1;
}
