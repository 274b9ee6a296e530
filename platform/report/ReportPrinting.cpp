// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/ReportPrinting.h"

#include "platform/report/PreviewDialogs.h"
#include "platform/report/layout/PageRenderer.h"
#include "platform/report/layout/PageStore.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>


namespace pensilio::report {

namespace {

bool begin(QPainter &painter, QPrinter &printer)
{
    printer.setFullPage(true); // the pages carry their own margins
    return painter.begin(&printer);
}

// A file cannot be withdrawn from a spooler: a half-written document is removed instead, so
// nothing remains that looks like the whole report.
void removeOutputFile(const QPrinter &printer)
{
    // Only a PDF job with a named output file leaves anything on disk to remove.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

void abandon(QPainter &painter, QPrinter &printer)
{
    // The job is aborted before the painter ends, so the print system drops it instead of
    // finishing it.
    printer.abort();
    painter.end();
    removeOutputFile(printer);
}

// Rounding in a paper's size in millimetres does not count as too small.
constexpr double kPaperSlackMm = 0.5;

} // namespace

PagePlacement placePage(const QSizeF &pageMm, const QSizeF &paperMm)
{
    PagePlacement placement;
    // An empty page or paper keeps scale 1 and offset zero.
    if (pageMm.isEmpty() || paperMm.isEmpty())
        return placement;
    // An A4 page (210×297) on A5 paper (148×210) takes the smaller ratio, min(0.705, 0.707) =
    // 0.705. Paper of 209.7×297 still prints the page at full size.
    if (pageMm.width() > paperMm.width() + kPaperSlackMm ||
        pageMm.height() > paperMm.height() + kPaperSlackMm)
        placement.scale =
            qMin(paperMm.width() / pageMm.width(), paperMm.height() / pageMm.height());
    const QSizeF placed = pageMm * placement.scale;
    // The leftover space is split evenly: 148×209.3 placed on 148×210 gives an offset of (0, 0.35)
    // mm.
    placement.offsetMm =
        QPointF((paperMm.width() - placed.width()) / 2, (paperMm.height() - placed.height()) / 2);
    return placement;
}

bool isUsablePrinter(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

SheetOrder sheetOrderOf(const QPrinter &printer, int pageCount)
{
    SheetOrder order;
    order.last = pageCount;
    // A fromPage of 0 means no range was chosen. A toPage below fromPage counts as fromPage, and
    // last is clamped to the report. A fromPage past the report's end makes first greater than
    // last, so there are no sheets.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        order.first = printer.fromPage();
        order.last = qMin(pageCount, qMax(printer.fromPage(), printer.toPage()));
    }
    // When the printer makes copies itself, the job prints each page once.
    order.copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    order.collated = printer.collateCopies();
    // The print system leaves the page order to the program: "Reverse" prints the last first.
    order.reversed = printer.pageOrder() == QPrinter::LastPageFirst;
    return order;
}

qint64 SheetOrder::sheets() const
{
    // Pages 2 to 4 with 3 copies give 9 sheets.
    return first > last ? 0 : qint64(last - first + 1) * copies;
}

int SheetOrder::pageOf(qint64 sheet) const
{
    const int pages = last - first + 1;
    // For pages 2 to 4 with 3 copies, collated sheets carry 2,3,4,2,3,4,2,3,4 and uncollated
    // sheets carry 2,2,2,3,3,3,4,4,4. Reversed counts down from last instead.
    const int step = static_cast<int>(collated ? sheet % pages : sheet / copies);
    return reversed ? last - step : first + step;
}

PrintResult printPages(const PageStore &store, QPrinter &printer, PrintProgress *progress,
                       const std::function<bool()> &goOn)
{
    PrintResult result;
    if (!isUsablePrinter(printer)) {
        result.outcome = PrintOutcome::NoPrinter;
        return result;
    }
    const SheetOrder order = sheetOrderOf(printer, store.pageCount());
    if (order.sheets() == 0) {
        result.outcome = PrintOutcome::NoPages;
        return result;
    }
    result.pagesWanted = order.sheets();
    QPainter painter;
    // Nothing has begun, so there is nothing to abandon.
    if (!begin(painter, printer)) {
        result.outcome = PrintOutcome::Failed;
        return result;
    }
    // Ends the job early and returns the count of sheets already sent.
    const auto stop = [&](PrintOutcome outcome) {
        abandon(painter, printer);
        result.outcome = outcome;
        return result;
    };
    if (progress)
        progress->setPercent(0);
    // At 600 dpi this is about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    const PagePlacement placement =
        placePage(store.paperSize(), printer.pageLayout().fullRect(QPageLayout::Millimeter).size());
    PageRenderer renderer(painter, store.styles(), dotsPerMm * placement.scale);
    for (qint64 sheet = 0; sheet < result.pagesWanted; ++sheet) {
        const int page = order.pageOf(sheet);
        // goOn runs before any painting, and the events it lets through may close the window.
        if (goOn && !goOn())
            return stop(PrintOutcome::Cancelled);
        if (progress && progress->isCancelled())
            return stop(PrintOutcome::Cancelled);
        // The store is the pages' only owner; pages that went away are never read.
        if (!store.hasPage(page - 1))
            return stop(PrintOutcome::Interrupted);
        // The first sheet goes on the page begin() opened, so a new page is only asked for between
        // sheets.
        if (result.pagesPrinted > 0 && !printer.newPage())
            return stop(PrintOutcome::Failed);
        painter.save();
        // The offset is in millimetres and the painter works in device dots.
        painter.translate(placement.offsetMm * dotsPerMm);
        const bool whole = renderer.render(store.page(page - 1));
        painter.restore();
        if (!whole)
            return stop(PrintOutcome::Failed);
        ++result.pagesPrinted;
        if (progress)
            progress->setPercent(static_cast<int>(result.pagesPrinted * 100 / result.pagesWanted));
    }
    // The last page can still fail when the job closes, and its file goes like any other failed
    // job's.
    if (!painter.end()) {
        removeOutputFile(printer);
        result.outcome = PrintOutcome::Failed;
        return result;
    }
    return result;
}

} // namespace pensilio::report
