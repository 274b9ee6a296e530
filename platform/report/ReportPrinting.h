// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing: the pages a preview holds go out as they are, page by page, over the printer's page
// range. The preview's pages are the printed ones, so the page numbers a user reads in the
// preview are the pages a range prints.

#include <QPointF>
#include <QSizeF>
#include <QtGlobal>
#include <functional>

class QPrinter;

namespace pensilio::report {

class PageStore;
class PrintProgress;

enum class PrintOutcome
{
    Printed,
    Cancelled,  // the user's Cancel, or the preview closed: the job is abandoned
    NoPrinter,  // nothing to print to; nothing was begun
    NoPages,    // the page range holds no page of the report; nothing was begun
    Failed,     // the job could not begin, or the printer refused a page
    Interrupted // the pages went away under the job
};

struct PrintResult
{
    PrintOutcome outcome = PrintOutcome::Printed;
    qint64 pagesPrinted = 0; // sheets sent before the job ended, copies included
    qint64 pagesWanted = 0;
};

// Where a page goes on the paper the printer ends with: at its real size where the paper holds
// it, otherwise scaled down until it fits; centred either way, so no part of it is ever cut.
struct PagePlacement
{
    double scale = 1;
    QPointF offsetMm; // of the page's top left corner from the paper's
};
PagePlacement placePage(const QSizeF &pageMm, const QSizeF &paperMm);

// A printer that can take a job: an installed printer, or a file to print into.
bool isUsablePrinter(const QPrinter &printer);

// Which page of the report each sheet of a job carries: the printer's page range within the
// report, in the printer's page order, with the copies the printer does not make itself,
// collated or not.
struct SheetOrder
{
    int first = 1;
    int last = 0;
    int copies = 1;
    bool collated = true;
    bool reversed = false;
    qint64 sheets() const;
    int pageOf(qint64 sheet) const; // from 1
};
SheetOrder sheetOrderOf(const QPrinter &printer, int pageCount);

// Copies the printer does not make itself (a file has no copies) are printed here, collated
// unless the printer is set otherwise. 'goOn' runs before each page: it lets pending events
// through and answers false when the job is to be abandoned (the window that owns the pages has
// closed). An abandoned or failed job leaves no file behind that could pass for the whole report.
PrintResult printPages(const PageStore &store, QPrinter &printer, PrintProgress *progress,
                       const std::function<bool()> &goOn);

} // namespace pensilio::report
