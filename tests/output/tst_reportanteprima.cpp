// SPDX-License-Identifier: GPL-3.0-or-later
// "Stampa TOTALE" and Anteprima end to end: the preview window, the run behind it, closing it,
// and printing into a PDF file.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "output/UFQRSTSCAD.h"
#include "platform/memdata/Table.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/layout/ReportFile.h"
#include "platform/report/layout/support_pagetext.h"
#include "platform/report/support_previewpanels.h"
#include "platform/report/support_recordingdialogs.h"
#include "support_reportmemos.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pensilio;
using namespace pensilio::report;

namespace {

using Memos = testing::ReportMemos;

// Holds a memo table, message boxes and dialogs that record what they are asked, and the memo form
// built over them. Each test makes its own Form, so no state carries from one test to the next.
struct Form
{
    Memos memos;
    testing::RecordingMessageBoxes boxes;
    testing::RecordingDialogs dialogs;
    // Declared after the three members it is given, because members are built in declaration
    // order. Moved above them, the form would receive the table and the recorders before they
    // exist. They are also destroyed after the form.
    TFFQRSTSCAD form{memos.table, &boxes, &dialogs};

    // Runs 'whenComplete' once the run has finished, with the preview still open; the window
    // is closed afterwards unless the action closed it.
    void preview(const std::function<void(ReportPreview &)> &whenComplete)
    {
        // The poll is armed before StampaTotale is called, so the action runs from the events
        // processed while the report is open. The tests read their results right after preview
        // returns.
        whenOpen([whenComplete](ReportPreview *preview) {
            // Captures the preview pointer and a copy of the callback, since it may run later from
            // a queued signal, after this lambda has returned.
            const auto act = [preview, whenComplete] {
                if (whenComplete)
                    whenComplete(*preview);
                // Closing the window ends the preview: several tests expect form.preview() to be
                // null once preview returns.
                if (preview->window())
                    preview->window()->close();
            };
            // A short run may already be finished when the poll first sees the preview; then the
            // action runs at once, otherwise on runFinished. The queued connection runs it from
            // the event loop after the emitter has returned, not inside the run's own code. With
            // the preview as context, the connection is dropped if the preview is destroyed first.
            if (!preview->isRunning())
                act();
            else
                QObject::connect(preview, &ReportPreview::runFinished, preview, act,
                                 Qt::QueuedConnection);
        });
        // Starts the run that opens the preview the poll is waiting for.
        form.StampaTotale();
    }

    // The report's printer prints into this PDF file.
    QString printInto(const QString &pdf)
    {
        // PDF output lets pdfPages count the pages the job wrote.
        form.printer().setOutputFormat(QPrinter::PdfFormat);
        form.printer().setOutputFileName(pdf);
        // Returned so a caller can name the file and set it up in one statement.
        return pdf;
    }

    // Calls 'action' from the event loop as soon as a preview is open.
    void whenOpen(const std::function<void(ReportPreview *)> &action)
    {
        // Parented to the form, so a timer that never finds a preview, as with an empty table, is
        // deleted with the form. An interval of 0 makes it fire on every pass of the event loop.
        auto *poll = new QTimer(&form);
        poll->setInterval(0);
        // With the form as context, the connection ends if the form is destroyed first.
        QObject::connect(poll, &QTimer::timeout, &form, [this, poll, action] {
            if (ReportPreview *preview = form.preview()) {
                // Stopped first so the action runs only once, even if the action itself processes
                // events. deleteLater is used rather than delete because the timer is the sender
                // of the signal being handled.
                poll->stop();
                poll->deleteLater();
                action(preview);
            }
        });
        poll->start();
    }
};

// The range a print dialog would open on: "all pages 1-5", "pages 2-3".
QString rangeOf(const QPrinter &printer)
{
    // Gives, for example, "all pages 1-5" for a printer set to print all of five pages, and "pages
    // 2-3" for a range from 2 to 3. A test can then compare the dialog's starting state as one
    // string.
    return QStringLiteral("%1%2-%3")
        .arg(printer.printRange() == QPrinter::AllPages ? QStringLiteral("all pages ")
                                                         : QStringLiteral("pages "))
        .arg(printer.fromPage())
        .arg(printer.toPage());
}

// Counts the page objects written into a PDF: each page carries "/Type /Page", while the negative
// lookahead skips "/Pages", the page tree's node, and longer names. Returns -1 when the file
// cannot be opened, which tells the tests that a job left no file.
int pdfPages(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot break the
    // text search.
    const QString content = QString::fromLatin1(file.readAll());
    return int(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class tst_ReportAnteprima : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTableOpensNothing();
    void previewShowsEveryMemoAndLeavesTheLastCurrent();
    void closingThePreviewStopsTheRun();
    void printPrintsThePreviewsPagesIntoTheChosenFile();
    void nothingElseStartsWhilePrinting();
    void closingWindowsAbandonsThePrint_data();
    void closingWindowsAbandonsThePrint();
    void pagesTakenFromUnderThePrintAreNeverRead();
    void aJobThatCannotBeginSaysSo();
    void printSetupKeepsThePageRange();
    void pageRangeOfOnePreviewPrintedPartOfTheNext();
    void loadedFilesTitleReplacedTheCaption();
    void turnedPaperPrintedPortraitPagesShrunk();
    void cancelAbandonsThePrintJob();
    void loadedReportPrintsItsStoredPages();
    void noUsablePrinterPrintsNothing();
};

// With no memos, StampaTotale must neither open a preview nor show a message.
void tst_ReportAnteprima::emptyTableOpensNothing()
{
    Form f;
    bool opened = false;
    // Queued before the call so it fires in the first events processed, while any preview
    // StampaTotale opened would still exist. processEvents below delivers it if StampaTotale
    // returned first.
    QTimer::singleShot(0, [&] { opened = f.form.preview() != nullptr; });
    f.form.StampaTotale();
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(f.boxes.log, QStringList());
    // A preview window could exist hidden; only a visible one counts as opened.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<PreviewWindow *>(w) || !w->isVisible());
}

// Starts from the 11th memo, yet the three pages hold all 60, and the 60th, at position 59, is
// left current.
void tst_ReportAnteprima::previewShowsEveryMemoAndLeavesTheLastCurrent()
{
    Form f;
    f.memos.addMany(60);
    f.memos.table.setCurrentPosition(10);
    QString caption, pages, progress;
    bool maximized = false;
    Zoom zoom = Zoom::Fit;
    f.preview([&](ReportPreview &preview) {
        PreviewWindow *w = preview.window();
        caption = w->windowTitle();
        // Either reading of the maximized state is accepted.
        maximized = w->isMaximized() || (w->windowState() & Qt::WindowMaximized);
        zoom = w->zoom();
        pages = pageText(w);
        progress = progressText(w);
    });
    QCOMPARE(caption, QStringLiteral("STAMPA MEMO"));
    QVERIFY(maximized);
    // The preview opens at full zoom, not fitted to the window.
    QCOMPARE(zoom, Zoom::Full);
    QCOMPARE(pages, QStringLiteral("Page 1 of 3")); // 25 + 28 + 7
    // An empty progress text shows the run had finished when the action read it.
    QCOMPARE(progress, QString());
    QVERIFY(!f.form.preview());
    QCOMPARE(f.memos.table.currentPosition(), 59);
}

// With 3000 memos the run is still going when the preview opens, so the window can be closed
// mid-run.
void tst_ReportAnteprima::closingThePreviewStopsTheRun()
{
    Form f;
    f.memos.addMany(3000);
    int pagesWhenClosed = 0;
    bool running = false;
    f.whenOpen([&](ReportPreview *preview) {
        running = preview->isRunning();
        // pageAdded carries the number of pages stored so far. The window is closed when the
        // second page arrives, and pagesWhenClosed is set only there, so its value 2 proves the
        // close happened then.
        connect(&preview->store(), &PageStore::pageAdded, preview, [&, preview](int count) {
            if (count == 2) {
                pagesWhenClosed = count;
                preview->window()->close();
            }
        });
    });
    f.form.StampaTotale();
    QVERIFY(running);
    QCOMPARE(pagesWhenClosed, 2);
    // The first two pages hold 25 + 28 = 53 memos. The bound of 500 below leaves room for a few
    // more before the run notices the close, but not for the 3000.
    QVERIFY(!f.form.preview());
    // The run stopped soon after the window closed, far from the last memo.
    QVERIFY2(f.memos.table.currentPosition() < 500,
             qPrintable(QString::number(f.memos.table.currentPosition())));
}

// Prints the three pages of 60 memos into a PDF from inside the preview. The document name must be
// the report title and the progress dialog must run to 100.
void tst_ReportAnteprima::printPrintsThePreviewsPagesIntoTheChosenFile()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(60);
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("memo.pdf")));
    int previewPages = 0;
    f.preview([&](ReportPreview &preview) {
        previewPages = preview.store().pageCount();
        // Moved to the first memo just before printing, so that position 0 afterwards shows the
        // print left the table alone.
        f.memos.table.setCurrentPosition(0);
        preview.print();
    });
    QCOMPARE(previewPages, 3);
    QCOMPARE(pdfPages(pdf), previewPages);
    QCOMPARE(f.form.printer().docName(), QStringLiteral("STAMPA MEMO"));
    QCOMPARE(f.dialogs.log.first(), QStringLiteral("progress window"));
    QVERIFY(f.dialogs.log.contains(QStringLiteral("progress 100")));
    // The job prints the pages the preview holds; it does not walk the table again.
    QCOMPARE(f.memos.table.currentPosition(), 0);
    QCOMPARE(f.boxes.log, QStringList());
}

// 200 memos make 25 + 6 x 28 = 193 on the first seven pages and 7 on the eighth. Halfway through
// the print, the preview's actions and direct calls are tried to show that nothing else starts.
void tst_ReportAnteprima::nothingElseStartsWhilePrinting()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(200); // 8 pages
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("memo.pdf")));
    f.dialogs.fileName = dir.filePath(QStringLiteral("other.QRP"));
    QStringList seen;
    ReportPreview *first = nullptr;
    // Each printed page reports a percentage; 50 is reached after page 4 of 8.
    f.dialogs.onPercent = [&](int percent) {
        if (percent != 50)
            return;
        ReportPreview *preview = f.form.preview();
        PreviewWindow *w = preview->window();
        for (const char *hint : {"Load Report", "Save Report", "Print", "Printer setup"})
            if (previewAction(w, QString::fromLatin1(hint))->isEnabled())
                seen << QString::fromLatin1(hint);
        // Even when asked directly, nothing saves, loads or prints a second time.
        w->loadReport();
        w->saveReport();
        preview->print();
        f.form.StampaTotale();
        seen << (f.form.preview() == preview ? QStringLiteral("same preview")
                                             : QStringLiteral("another preview"));
        first = preview;
    };
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QVERIFY(first);
    QCOMPARE(seen, QStringList{QStringLiteral("same preview")});
    // One "window" entry means a single progress window. No "open[" or "save[" entry means neither
    // file dialog was shown.
    QCOMPARE(f.dialogs.log.filter(QStringLiteral("window")).size(), 1);
    QCOMPARE(f.dialogs.log.filter(QStringLiteral("open[")).size(), 0);
    QCOMPARE(f.dialogs.log.filter(QStringLiteral("save[")).size(), 0);
    QCOMPARE(pdfPages(pdf), 8);
    QCOMPARE(f.boxes.log, QStringList());
}

// Runs the test twice: once closing only the preview, once closing every top-level window.
void tst_ReportAnteprima::closingWindowsAbandonsThePrint_data()
{
    QTest::addColumn<bool>("everyWindow");
    QTest::newRow("the preview closed") << false;
    QTest::newRow("the program's end closes every window") << true;
}

void tst_ReportAnteprima::closingWindowsAbandonsThePrint()
{
    QFETCH(bool, everyWindow);
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(200);
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("memo.pdf")));
    // 25 percent is reached after page 2 of 8. Page 3 would report 37, as 3 of 8 is 37.5 percent.
    f.dialogs.onPercent = [&](int percent) {
        if (percent != 25)
            return;
        if (everyWindow)
            QApplication::closeAllWindows();
        else
            f.form.preview()->window()->close();
    };
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QVERIFY(!f.form.preview());
    QVERIFY(f.dialogs.log.contains(QStringLiteral("progress 25")));
    // The next page is not printed: the job ends as Cancel ends it, without a word.
    QVERIFY(!f.dialogs.log.contains(QStringLiteral("progress 37")));
    QVERIFY2(!QFile::exists(pdf), "the half-written file is removed");
    QCOMPARE(f.boxes.log, QStringList());
}

// Empties the preview's page store once pages 1 and 2 of 8 have printed. The job stops there, says
// how far it got and removes the partial file.
void tst_ReportAnteprima::pagesTakenFromUnderThePrintAreNeverRead()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(200);
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("memo.pdf")));
    f.dialogs.onPercent = [&](int percent) {
        if (percent == 25)
            f.form.preview()->store().clear();
    };
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QCOMPARE(f.boxes.log,
             QStringList{QStringLiteral("message[tst_reportanteprima]: Printing stopped after 2 of "
                                        "8 pages: the report was not printed whole.")});
    QVERIFY(!QFile::exists(pdf));
}

// The folder does not exist inside the temporary directory, so the PDF cannot be opened. The job
// fails before any page and a message box says so.
void tst_ReportAnteprima::aJobThatCannotBeginSaysSo()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(3);
    f.form.printer().setOutputFormat(QPrinter::PdfFormat);
    f.form.printer().setOutputFileName(dir.filePath(QStringLiteral("no such folder/memo.pdf")));
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QCOMPARE(f.boxes.log, QStringList{QStringLiteral(
                              "message[tst_reportanteprima]: The report could not be printed.")});
}

void tst_ReportAnteprima::printSetupKeepsThePageRange()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(60);
    const QString pdf = dir.filePath(QStringLiteral("range.pdf"));
    // The setup dialog's callback picks PDF output and pages 2 to 3.
    f.dialogs.setup = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
    };
    f.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Printer setup"))->trigger();
        previewAction(preview.window(), QStringLiteral("Print"))->trigger();
    });
    // The first entry in the dialog log records the setup dialog with the three pages this run
    // made.
    QCOMPARE(f.dialogs.log.first(), QStringLiteral("setup[pages 3]"));
    // Pages 2 and 3 of the three are printed, so the file holds 2.
    QCOMPARE(pdfPages(pdf), 2);
    // Kept for that preview: its dialog opens on the range chosen.
    QString shownAgain;
    f.dialogs.setup = [&](QPrinter &printer) { shownAgain = rangeOf(printer); };
    f.preview([&](ReportPreview &preview) {
        QPrinter &printer = f.form.printer();
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 9); // past the pages this run made
        // With only 3 pages laid out, the range 2 to 9 set above opens as 2 to 3: its end is cut
        // to the last page.
        previewAction(preview.window(), QStringLiteral("Printer setup"))->trigger();
    });
    QCOMPARE(shownAgain, QStringLiteral("pages 2-3"));
}

// A page range chosen in one preview stayed, hidden behind the dialog's folded options, for
// every later preview: a later "OK" or "Print" printed 2 of the next report's pages. Each
// preview now starts with all its pages, and its dialog opens on 1 to the page count.
void tst_ReportAnteprima::pageRangeOfOnePreviewPrintedPartOfTheNext()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(60); // 3 pages
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("next.pdf")));
    // In the first preview the setup dialog picks pages 2 to 3 and two copies; nothing is printed
    // from that preview.
    f.dialogs.setup = [&](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
    };
    f.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Printer setup"))->trigger();
    });
    // 120 memos now: 25 + 3 x 28 = 109 on four pages and 11 on a fifth.
    f.memos.addMany(60); // 5 pages
    QString shown;
    f.dialogs.setup = [&](QPrinter &printer) { shown = rangeOf(printer); };
    f.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Printer setup"))->trigger();
        previewAction(preview.window(), QStringLiteral("Print"))->trigger();
    });
    QCOMPARE(shown, QStringLiteral("all pages 1-5"));
    // The copies stay the report's; the file makes them, so 2 x 5 sheets.
    QCOMPARE(f.form.printer().copyCount(), 2);
    QCOMPARE(pdfPages(pdf), 10);
}

// Loading a report file put the file's stored title in the caption "STAMPA MEMO".
void tst_ReportAnteprima::loadedFilesTitleReplacedTheCaption()
{
    QTemporaryDir dir;
    PageStore other;
    // Two A4 pages with one text each, titled "ALTRO RAPPORTO", saved as a report file for the
    // form to load.
    testing::fillOnePerPage(other, 2, QSizeF(210, 297));
    other.setTitle(QStringLiteral("ALTRO RAPPORTO"));
    const QString saved = dir.filePath(QStringLiteral("altro.QRP"));
    reportfile::save(saved, other);

    Form f;
    f.memos.addMany(3);
    f.dialogs.fileName = saved;
    QString caption, progress, pages;
    f.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Load Report"))->trigger();
        caption = preview.window()->windowTitle();
        progress = progressText(preview.window());
        pages = pageText(preview.window());
    });
    // The store now holds the file's two pages instead of this run's single page. The caption
    // still keeps the report's own title.
    QCOMPARE(pages, QStringLiteral("Page 1 of 2"));
    QCOMPARE(caption, QStringLiteral("STAMPA MEMO"));
    QCOMPARE(progress, QString());
}

// Landscape chosen in printer setup applied only from the next preview: the open preview kept its
// portrait pages, and they printed shrunk to seven tenths on the turned paper.
void tst_ReportAnteprima::turnedPaperPrintedPortraitPagesShrunk()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(60);
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("turned.pdf")));
    // The setup dialog's callback turns the paper to landscape and changes nothing else.
    f.dialogs.setup = [](QPrinter &printer) { printer.setPageOrientation(QPageLayout::Landscape); };
    QSizeF paper;
    int pages = 0;
    QString shown;
    bool printable = false;
    f.preview([&](ReportPreview &preview) {
        QCOMPARE(preview.store().pageCount(), 3);
        previewAction(preview.window(), QStringLiteral("Printer setup"))->trigger();
        // Read after setup: the open preview is laid out again on 297 x 210 mm paper, which takes
        // more than the three portrait pages.
        paper = preview.store().paperSize();
        pages = preview.store().pageCount();
        shown = pageText(preview.window());
        // Print must still be enabled after the new layout.
        printable = previewAction(preview.window(), QStringLiteral("Print"))->isEnabled();
        previewAction(preview.window(), QStringLiteral("Print"))->trigger();
    });
    QCOMPARE(paper, QSizeF(297, 210));
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QCOMPARE(shown, QStringLiteral("Page 1 of %1").arg(pages));
    QVERIFY(printable);
    QCOMPARE(pdfPages(pdf), pages);
    // Printed at its real size: the PDF's pages are landscape A4.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Landscape A4 is 297 mm wide, about 841.9 points, so depending on rounding the MediaBox width
    // starts with 841 or 842.
    QVERIFY(content.contains("/MediaBox [0 0 841") || content.contains("/MediaBox [0 0 842"));
    QCOMPARE(f.boxes.log, QStringList());
}

// Cancel in the progress dialog stops the job at 25 percent. No message follows and no finished
// file is left.
void tst_ReportAnteprima::cancelAbandonsThePrintJob()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(200);
    const QString pdf = f.printInto(dir.filePath(QStringLiteral("cancelled.pdf")));
    f.dialogs.cancelAt = 25; // after page 2 of 8
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QVERIFY(f.dialogs.log.contains(QStringLiteral("progress 25")));
    QVERIFY(!f.dialogs.log.contains(QStringLiteral("progress 37")));
    QCOMPARE(f.boxes.log, QStringList());
    QVERIFY(!f.dialogs.log.contains(QStringLiteral("progress 100")));
    // pdfPages gives -1 if the file was removed and 0 if it holds no page objects; either means no
    // finished document.
    QVERIFY2(pdfPages(pdf) <= 0, "an abandoned job leaves no finished document");
}

// Saves the three pages of one form's preview, then loads them into another form whose own run
// made one page. The print must follow the loaded pages.
void tst_ReportAnteprima::loadedReportPrintsItsStoredPages()
{
    QTemporaryDir dir;
    Form f;
    f.memos.addMany(60);
    const QString saved = dir.filePath(QStringLiteral("memo.QRP"));
    f.dialogs.fileName = saved;
    f.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Save Report"))->trigger();
    });

    Form other;
    other.memos.addMany(1); // its own run has one page; the loaded file has three
    const QString pdf = dir.filePath(QStringLiteral("loaded.pdf"));
    other.form.printer().setOutputFormat(QPrinter::PdfFormat);
    other.form.printer().setOutputFileName(pdf);
    other.dialogs.fileName = saved;
    other.preview([&](ReportPreview &preview) {
        previewAction(preview.window(), QStringLiteral("Load Report"))->trigger();
        QCOMPARE(pageText(preview.window()), QStringLiteral("Page 1 of 3"));
        previewAction(preview.window(), QStringLiteral("Print"))->trigger();
    });
    QCOMPARE(pdfPages(pdf), 3);
}

// With an empty output file name, print shows no progress window and no message.
void tst_ReportAnteprima::noUsablePrinterPrintsNothing()
{
    Form f;
    f.memos.addMany(3);
    f.form.printer().setOutputFormat(QPrinter::PdfFormat);
    f.form.printer().setOutputFileName(QString());
    f.preview([&](ReportPreview &preview) { preview.print(); });
    QCOMPARE(f.dialogs.log, QStringList());
    QCOMPARE(f.boxes.log, QStringList());
}

QTEST_MAIN(tst_ReportAnteprima)
#include "tst_reportanteprima.moc"
