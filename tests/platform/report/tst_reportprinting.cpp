// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a page store: where each page goes on the paper the printer ends with, and how many
// sheets a job into a file makes.

#include "platform/report/ReportPrinting.h"
#include "platform/report/layout/PageStore.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/layout/support_pagetext.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using namespace pensilio::report;

namespace {

// Every page the store gets is 210 x 297, the same page size placePage is handed below, so each
// paper row is measured against that size.
void fill(PageStore &store, int pages)
{
    testing::fillOnePerPage(store, pages, QSizeF(210, 297));
}

// What readPdf finds in a written file: the number of page objects and the first media box in
// points; both stay zero when the file cannot be opened or holds no box.
struct Pdf
{
    int pages = 0;
    QSizeF mediaPoints;
};

Pdf readPdf(const QString &fileName)
{
    Pdf pdf;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return pdf;
    // Latin-1 turns each byte into one character, so binary stream data cannot break the text
    // search below.
    const QString content = QString::fromLatin1(file.readAll());
    // The lookahead skips "/Type /Pages", the page tree, and longer names, so only the objects of
    // single pages are counted.
    pdf.pages = int(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
    // Only the first media box that starts at 0 0 is read, so a file whose pages differ in size is
    // checked by its first one alone.
    const QRegularExpressionMatch box =
        QRegularExpression(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"))
            .match(content);
    if (box.hasMatch())
        pdf.mediaPoints = QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble());
    return pdf;
}

} // namespace

class tst_ReportPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placementKeepsEveryPageWhole_data();
    void placementKeepsEveryPageWhole();
    void jobIntoAFile_data();
    void jobIntoAFile();
    void reverseOfferedYetPagesPrintedFirstToLast_data();
    void reverseOfferedYetPagesPrintedFirstToLast();
};

// Each row gives the paper in millimetres and the scale and offset expected for a 210 x 297 page.
// For Letter the height rules: scale 279.4 / 297 is about 0.9407, the page is about 197.56 wide,
// and (215.9 - 197.56) / 2 leaves about 9.17 on each side.
void tst_ReportPrinting::placementKeepsEveryPageWhole_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("A4 prints as it is") << QSizeF(210, 297) << 1.0 << QPointF(0, 0);
    // Letter is wider but shorter: the height decides, the page sits in the middle.
    QTest::newRow("Letter") << QSizeF(215.9, 279.4) << 279.4 / 297
                            << QPointF((215.9 - 210 * 279.4 / 297) / 2, 0);
    // A5 is half of A4 and a little narrower in proportion: the width decides.
    QTest::newRow("A5") << QSizeF(148, 210) << 148.0 / 210
                        << QPointF(0, (210 - 297 * 148.0 / 210) / 2);
    QTest::newRow("A4 turned to landscape")
        << QSizeF(297, 210) << 210.0 / 297 << QPointF((297 - 210 * 210.0 / 297) / 2, 0);
    // A larger sheet keeps the page at its real size, centred.
    QTest::newRow("A3") << QSizeF(297, 420) << 1.0 << QPointF(43.5, 61.5);
    // A sheet 0.1 short each way still takes the page at full size, overhanging by 0.05 on every
    // side; the 0.5 tolerance of the containment check admits that.
    QTest::newRow("a rounding short of A4 is A4")
        << QSizeF(209.9, 296.9) << 1.0 << QPointF(-0.05, -0.05);
}

void tst_ReportPrinting::placementKeepsEveryPageWhole()
{
    QFETCH(QSizeF, paper);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    const PagePlacement placed = placePage(QSizeF(210, 297), paper);
    // The actual scale goes into the failure message, so a wrong row shows what placePage gave.
    QVERIFY2(qAbs(placed.scale - scale) < 1e-9, qPrintable(QString::number(placed.scale)));
    QVERIFY2((placed.offsetMm - offset).manhattanLength() < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(placed.offsetMm.x()).arg(placed.offsetMm.y())));
    // The page as placed on the paper, in millimetres; it must lie within the paper grown by half
    // a millimetre on every side.
    const QRectF page(placed.offsetMm, QSizeF(210, 297) * placed.scale);
    QVERIFY(QRectF(QPointF(0, 0), paper).adjusted(-0.5, -0.5, 0.5, 0.5).contains(page));
}

// A from of 0 leaves the printer's range alone. Sheets counts every page written, copies included,
// and mediaPoints is the paper size in points.
void tst_ReportPrinting::jobIntoAFile_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QSizeF>("mediaPoints");
    // A4 in points: 210 x 72 / 25.4 is about 595.3 and 297 x 72 / 25.4 about 841.9.
    const QSizeF a4(595.3, 841.9);
    QTest::newRow("every page") << QPageSize::A4 << 1 << 0 << 0 << 5 << a4;
    // Regression: copies were left to the file, which has none.
    QTest::newRow("copies 2, range 2-3") << QPageSize::A4 << 2 << 2 << 3 << 4 << a4;
    QTest::newRow("copies 3 of everything") << QPageSize::A4 << 3 << 0 << 0 << 15 << a4;
    // Regression: an A4 page on the chosen paper was cut; it is scaled down onto it whole.
    QTest::newRow("Letter") << QPageSize::Letter << 1 << 0 << 0 << 5 << QSizeF(612, 792);
    QTest::newRow("A5") << QPageSize::A5 << 1 << 0 << 0 << 5 << QSizeF(419.5, 595.3);
}

void tst_ReportPrinting::jobIntoAFile()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(int, copies);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, sheets);
    QFETCH(QSizeF, mediaPoints);
    // The directory and the job.pdf in it go away when the test returns.
    QTemporaryDir dir;
    PageStore store;
    fill(store, 5);
    QCOMPARE(store.pageCount(), 5);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
    printer.setPageSize(QPageSize(paper));
    // The copy count is set on the printer; since the PDF written must hold every copy, the sheet
    // count covers pages times copies.
    printer.setCopyCount(copies);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    const PrintResult result = printPages(store, printer, nullptr, {});
    // The result's page count must equal the sheets actually found in the file.
    QCOMPARE(result.outcome, PrintOutcome::Printed);
    QCOMPARE(result.pagesPrinted, qint64(sheets));
    const Pdf pdf = readPdf(printer.outputFileName());
    QCOMPARE(pdf.pages, sheets);
    // Sizes are compared within one point, because the file holds rounded sizes.
    QVERIFY2(
        qAbs(pdf.mediaPoints.width() - mediaPoints.width()) < 1 &&
            qAbs(pdf.mediaPoints.height() - mediaPoints.height()) < 1,
        qPrintable(
            QStringLiteral("%1x%2").arg(pdf.mediaPoints.width()).arg(pdf.mediaPoints.height())));
}

// Sheets lists the page numbers, counted from 1, in the order they are printed, joined by commas.
void tst_ReportPrinting::reverseOfferedYetPagesPrintedFirstToLast_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<int>("from"); // 0: every page
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("sheets");
    // A file makes no copies of its own, so the job makes them: the order is the job's.
    QTest::newRow("pages 1-3") << false << 1 << true << 1 << 3 << "1,2,3";
    // Regression: "Reverse" in the print dialog printed 1, 2, 3.
    QTest::newRow("pages 1-3 reversed") << true << 1 << true << 1 << 3 << "3,2,1";
    QTest::newRow("every page reversed") << true << 1 << true << 0 << 0 << "5,4,3,2,1";
    // A range of 4 to 9 on a 5-page document keeps only pages 4 and 5.
    QTest::newRow("range past the end, reversed") << true << 1 << true << 4 << 9 << "5,4";
    // Collated copies repeat the whole reversed range; uncollated copies repeat each page before
    // the next.
    QTest::newRow("two collated copies reversed") << true << 2 << true << 2 << 3 << "3,2,3,2";
    QTest::newRow("two uncollated copies reversed") << true << 2 << false << 2 << 3 << "3,3,2,2";
    QTest::newRow("two uncollated copies") << false << 2 << false << 2 << 3 << "2,2,3,3";
}

void tst_ReportPrinting::reverseOfferedYetPagesPrintedFirstToLast()
{
    QFETCH(bool, reverse);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, sheets);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
    printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    // The order is worked out for a 5-page document from the printer's settings alone, before
    // anything is printed.
    const SheetOrder order = sheetOrderOf(printer, 5);
    QStringList pages;
    // pageOf gives the page number, from 1, that each sheet in turn prints.
    for (qint64 sheet = 0; sheet < order.sheets(); ++sheet)
        pages << QString::number(order.pageOf(sheet));
    QCOMPARE(pages.join(QLatin1Char(',')), sheets);
    // The job prints the sheets the order names.
    PageStore store;
    fill(store, 5);
    const PrintResult result = printPages(store, printer, nullptr, {});
    QCOMPARE(result.outcome, PrintOutcome::Printed);
    // The file must hold exactly as many pages as the order has sheets.
    QCOMPARE(readPdf(printer.outputFileName()).pages, int(pages.size()));
}

QTEST_MAIN(tst_ReportPrinting)
#include "tst_reportprinting.moc"
