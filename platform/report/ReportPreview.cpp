// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/ReportPreview.h"

#include "platform/core/MessageBoxes.h"
#include "platform/report/EventPump.h"
#include "platform/report/PreviewDialogs.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/layout/FontMeasurer.h"
#include "platform/report/layout/ReportRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPrinter>

namespace pensilio::report {

ReportPreview::ReportPreview(const ReportTemplate &report, ReportDataSource &source,
                             Services services)
    : m_report(report), m_source(source), m_services(std::move(services))
{}

ReportPreview::~ReportPreview() = default;

ReportTemplate ReportPreview::orientedReport() const
{
    ReportTemplate report = m_report;
    // The orientation chosen in printer setup is the report's from then on.
    if (m_services.printer &&
        m_services.printer->pageLayout().orientation() == QPageLayout::Landscape &&
        report.paper.height() > report.paper.width())
        report.paper.transpose();
    return report;
}

void ReportPreview::exec()
{
    // Copies, printer and orientation are the report's from one preview to the next, but a page
    // range belongs to the pages it was chosen from: every preview starts with all its pages,
    // or a later print would silently print a few pages of a longer report.
    if (m_services.printer) {
        m_services.printer->setPrintRange(QPrinter::AllPages);
        m_services.printer->setFromTo(0, 0);
    }
    m_window = std::make_unique<PreviewWindow>(m_store, m_services.boxes, m_services.dialogs,
                                               m_services.boxTitle);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    connect(m_window.get(), &PreviewWindow::closed, this, [this, &loop] {
        m_closed = true;
        if (m_run)
            m_run->cancel();
        loop.quit();
    });
    connect(m_window.get(), &PreviewWindow::printSetupRequested, this, &ReportPreview::printSetup);
    connect(m_window.get(), &PreviewWindow::printRequested, this, &ReportPreview::print);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, [this, &loop] {
        m_closed = true;
        if (m_run)
            m_run->cancel();
        loop.quit();
    });
    m_window->showMaximized();
    Q_EMIT windowOpened(m_window.get());

    if (runReport() && !m_closed) {
        Q_EMIT runFinished();
        if (!m_closed && !QCoreApplication::closingDown())
            loop.exec();
    }
    m_window->hide();
    m_window.reset();
}

bool ReportPreview::runReport()
{
    const ReportTemplate report = orientedReport();
    PreviewWindow *window = m_window.get();
    m_store.setTitle(report.title);
    m_store.setPaperSize(report.paper);
    m_store.clear();
    window->setState(PreviewWindow::State::Running);
    // The layout's metrics belong to no device, so the printed pages are the preview's.
    const FontMeasurer measurer;
    ReportRun run(report, m_source, measurer, m_store);
    EventPump pump;
    run.setBeforeRecord([&] { pump(); });
    run.setProgress([window](int percent) { window->setProgress(percent); });
    window->setProgress(0);
    m_run = &run;
    const ReportRun::Outcome outcome = run.run();
    m_run = nullptr;
    if (outcome != ReportRun::Outcome::Complete || m_closed)
        return false;
    window->setState(PreviewWindow::State::Complete);
    return true;
}

void ReportPreview::printSetup()
{
    if (!m_window || m_window->state() != PreviewWindow::State::Complete || m_printing ||
        !m_services.printer)
        return;
    // The dialog opens on the whole report, or on the range chosen for these pages, kept
    // within them.
    QPrinter &printer = *m_services.printer;
    const int pages = qMax(1, m_store.pageCount());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = qBound(1, printer.fromPage(), pages);
        printer.setFromTo(from, qBound(from, printer.toPage(), pages));
    } else {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, pages);
    }
    if (!m_services.dialogs->printSetup(m_window.get(), printer, m_store.pageCount()))
        return;
    // A new orientation is the report's from then on: its pages are laid out again on the turned
    // paper, so that the preview still shows what prints.
    if (orientedReport().paper != m_store.paperSize())
        runReport();
}

void ReportPreview::print()
{
    if (!m_window || m_window->state() == PreviewWindow::State::Running || m_printing ||
        !m_services.printer)
        return;
    QPrinter &printer = *m_services.printer;
    if (!isUsablePrinter(printer))
        return;
    m_printing = true;
    m_window->setPrinting(true);
    printer.setDocName(m_report.title);
    std::unique_ptr<PrintProgress> progress = m_services.dialogs->printProgress(m_window.get());
    EventPump pump;
    // Closing the preview, or the program's end closing every window, abandons the job as
    // Cancel does: the pages it prints belong to the window.
    const PrintResult result = printPages(m_store, printer, progress.get(), [this, &pump] {
        pump();
        return !m_closed;
    });
    progress.reset();
    m_printing = false;
    m_window->setPrinting(false);
    tellEarlyEnd(result);
}

void ReportPreview::tellEarlyEnd(const PrintResult &result)
{
    if (!m_services.boxes)
        return;
    QString text;
    switch (result.outcome) {
    case PrintOutcome::Printed:
    case PrintOutcome::Cancelled:
    case PrintOutcome::NoPrinter:
        return;
    case PrintOutcome::NoPages:
        text = QStringLiteral("The chosen page range holds no page of the report; nothing was "
                              "printed.");
        break;
    case PrintOutcome::Failed:
    case PrintOutcome::Interrupted:
        text = result.pagesPrinted == 0
                   ? QStringLiteral("The report could not be printed.")
                   : QStringLiteral("Printing stopped after %1 of %2 pages: the report was not "
                                    "printed whole.")
                         .arg(result.pagesPrinted)
                         .arg(result.pagesWanted);
        break;
    }
    m_services.boxes->showMessage(m_services.boxTitle, text);
}

} // namespace pensilio::report
