// SPDX-License-Identifier: GPL-3.0-or-later
// The memo report's template and its pages, laid out with the real fonts' own metrics.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "output/ReportTableSource.h"
#include "output/UFQRSTSCAD.h"
#include "platform/memdata/Table.h"
#include "platform/report/layout/FontMeasurer.h"
#include "platform/report/layout/PageRenderer.h"
#include "platform/report/layout/PageStore.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/layout/support_pagetext.h"
#include "platform/report/support_recordingdevice.h"
#include "support_reportmemos.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pensilio;
using namespace pensilio::report;
using testing::PageText;

namespace {

using Memos = testing::ReportMemos;

// Reads a laid-out PageStore back as text lines such as "text 18.47,14.23 'parte 3'": the kind,
// then x,y in mm, then the quoted text.
struct Pages
{
    PageStore store;
    QStringList page(int i) const { return PageText::of(store.page(i), store.styles()); }
    // The y of the text lines of a page, keyed by their text, in mm.
    double yOf(int i, const QString &text) const
    {
        // Matches the whole quoted text at the line's end, so 'Memo 11' is not taken for 'Memo 1'.
        // The second space-separated field is "x,y", and the part after its comma is y. Returns -1
        // when no line matches.
        for (const QString &line : page(i))
            if (line.endsWith(QLatin1Char('\'') + text + QLatin1Char('\'')))
                return line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char(','), 1).toDouble();
        return -1;
    }
    // Counts lines whose text begins with prefix, since every text follows " '" in its line.
    int count(int i, const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : page(i))
            n += line.contains(QLatin1String(" '") + prefix) ? 1 : 0;
        return n;
    }
};

// Lays the memo report out into pages.store with the real fonts' metrics; nothing is drawn.
void runReport(Memos &memos, Pages &pages)
{
    testing::RecordingMessageBoxes boxes;
    TFFQRSTSCAD form(memos.table, &boxes);
    ReportTableSource source(memos.table);
    const FontMeasurer measurer;
    ReportRun(form.QRSTScad, source, measurer, pages.store).run();
}

// The height of one 8 pt Courier New line as the measurer gives it. A note grows by this much for
// each line past its first.
double lineHeight8()
{
    FontSpec font;
    font.family = QStringLiteral("Courier New");
    font.pointSize = 8;
    return FontMeasurer().lineHeight(font);
}

} // namespace

// Each test lays out its own memos; no test shares state with another.
class tst_ReportQRSTScad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateHoldsTheDeclaredGeometry();
    void oneLineNotesFillPages_data();
    void oneLineNotesFillPages();
    void emptyNoteKeepsTheBandAtItsHeight();
    void lineBreaksGrowTheBand();
    void noteGoesOnAtTheTopOfTheNextPage();
    void dateTimeTexts_data();
    void dateTimeTexts();
    void fullSubjectFitsOnOneLine();
    void laterPagesCarryNoCaptionsOrLines();
    void runLeavesTheLastMemoCurrent();
    void printAllListsEveryMemoWhateverMovesTheTableMeanwhile_data();
    void printAllListsEveryMemoWhateverMovesTheTableMeanwhile();
    void renderedPageMatchesTheLayoutInMillimetres();
    void everyResolutionDrawsTheSameLines();
};

// Checks the report's title, its A4 paper in mm, its two bands and every element's box and font as
// one list, so a change to any value shows in a single diff.
void tst_ReportQRSTScad::templateHoldsTheDeclaredGeometry()
{
    Memos memos;
    testing::RecordingMessageBoxes boxes;
    TFFQRSTSCAD form(memos.table, &boxes);
    const ReportTemplate &r = form.QRSTScad;
    QCOMPARE(r.title, QStringLiteral("STAMPA MEMO"));
    QCOMPARE(r.paper, QSizeF(210, 297));
    QCOMPARE(r.bands.size(), size_t(2));
    QStringList geometry;
    for (const ReportBand &band : r.bands) {
        geometry << QStringLiteral("%1 %2x%3").arg(band.name).arg(band.width).arg(band.height);
        for (const ReportElement &e : band.elements)
            geometry << QStringLiteral("%1 %2,%3 %4x%5 %6pt%7%8")
                            .arg(e.name)
                            .arg(e.left)
                            .arg(e.top)
                            .arg(e.width)
                            .arg(e.height)
                            .arg(e.font.pointSize)
                            .arg(e.font.bold ? QStringLiteral(" bold") : QString())
                            .arg(e.font.underline ? QStringLiteral(" underlined") : QString());
    }
    // Line elements keep the default font; only their box matters.
    QCOMPARE(geometry, (QStringList{
                           QStringLiteral("QRBand1 189.97x28.31"),
                           QStringLiteral("QRLabel1 0,2.65 190.24x5.03 10pt bold"),
                           QStringLiteral("QRLTipo 0,9.26 200.29x5.03 12pt bold"),
                           QStringLiteral("QRShape2 0,14.82 190.76x2.38 10pt"),
                           QStringLiteral("QRLabel3 0.53,16.93 0x4.5 8pt underlined"),
                           QStringLiteral("QRLabel2 36.51,16.93 0x4.5 8pt"),
                           QStringLiteral("QRLabel11 8.47,22.23 0x4.5 8pt"),
                           QStringLiteral("QRShape1 0,25.93 190.76x2.38 10pt"),
                           QStringLiteral("QRBand2 189.97x9.79"),
                           QStringLiteral("QRDBText1 0.53,0 46.3x4.5 8pt bold underlined"),
                           QStringLiteral("QRDBText2 51.33,0 137.32x4.5 8pt bold underlined"),
                           QStringLiteral("QRDBText18 8.47,4.23 180.71x4.5 8pt"),
                       }));
    // Indices follow the list above: bands[1].elements[2] is QRDBText18 and bands[0].elements[1]
    // is QRLTipo.
    QCOMPARE(r.bands[1].elements[2].field, QStringLiteral("Note"));
    QCOMPARE(r.bands[1].elements[2].sizing, Sizing::Stretching);
    QCOMPARE(r.bands[0].elements[1].alignment, Alignment::Centre);
    QCOMPARE(r.bands[0].elements[3].color, QColor(128, 128, 128));
}

void tst_ReportQRSTScad::oneLineNotesFillPages_data()
{
    // The usable height runs from 10 to 287 mm, that is 277 mm. 26 memo bands under the header
    // would need 282.85 mm, and 29 bands without it 283.91 mm, hence 25 and 28.
    QTest::addColumn<int>("memos");
    QTest::addColumn<QList<int>>("perPage");
    // 28.31 + 25 x 9.79 = 273.06 mm of 277; 28 x 9.79 = 274.12 mm.
    QTest::newRow("one memo") << 1 << QList<int>{1};
    QTest::newRow("page one full") << 25 << QList<int>{25};
    QTest::newRow("the 26th opens page two") << 26 << QList<int>{25, 1};
    QTest::newRow("further pages hold 28") << 82 << QList<int>{25, 28, 28, 1};
}

void tst_ReportQRSTScad::oneLineNotesFillPages()
{
    QFETCH(int, memos);
    QFETCH(QList<int>, perPage);
    Memos m;
    m.addMany(memos);
    Pages pages;
    runReport(m, pages);
    QList<int> got;
    // Every memo's subject begins with "Memo ", so each memo on a page counts once.
    for (int i = 0; i < pages.store.pageCount(); ++i)
        got << pages.count(i, QStringLiteral("Memo "));
    QCOMPARE(got, perPage);
}

void tst_ReportQRSTScad::emptyNoteKeepsTheBandAtItsHeight()
{
    Memos m;
    // An empty note must not grow the band.
    m.add(WallDateTime::fromParts(2025, 3, 1, 9), "Solo", QByteArray());
    Pages pages;
    runReport(m, pages);
    QCOMPARE(pages.store.pageCount(), 1);
    const QStringList withFills = PageText::of(pages.store.page(0), pages.store.styles(), true);
    // With fills shown, the header band comes first at the margins, 10,10. The memo's band follows
    // right under it at 10 + 28.31 = 38.31 mm with its own 9.79 mm. Exactly two fills means the
    // band did not stretch.
    QCOMPARE(withFills.first(), QStringLiteral("fill 10.00,10.00 189.97x28.31"));
    QVERIFY(withFills.contains(QStringLiteral("fill 10.00,38.31 189.97x9.79")));
    QCOMPARE(withFills.filter(QStringLiteral("fill ")).size(), 2);
}

void tst_ReportQRSTScad::lineBreaksGrowTheBand()
{
    Memos m;
    // CR LF separates the note's three lines.
    m.add(WallDateTime::fromParts(2025, 3, 1, 9), "Primo", "riga uno\r\nriga due\r\nriga tre");
    m.add(WallDateTime::fromParts(2025, 3, 2, 9), "Secondo", "altro");
    Pages pages;
    runReport(m, pages);
    const double lh = lineHeight8();
    const double bandTop = 10 + 28.31;
    // The note's top lies 4.23 mm into its band, so its first line is at 10 + 28.31 + 4.23 = 42.54
    // mm. Expected values are rounded to hundredths, as the page text prints them.
    QCOMPARE(pages.yOf(0, QStringLiteral("riga uno")), qRound((bandTop + 4.23) * 100) / 100.0);
    QCOMPARE(pages.yOf(0, QStringLiteral("riga tre")),
             qRound((bandTop + 4.23 + 2 * lh) * 100) / 100.0);
    // Two lines past the first make the band two line heights taller.
    QCOMPARE(pages.yOf(0, QStringLiteral("Secondo")),
             qRound((bandTop + 9.79 + 2 * lh) * 100) / 100.0);
}

// 24 memos fill the first page but for one band. The 25th has a twelve-line note that cannot fit,
// so it goes on at the top of page two without its date and subject.
void tst_ReportQRSTScad::noteGoesOnAtTheTopOfTheNextPage()
{
    Memos m;
    m.addMany(24);
    QByteArrayList lines;
    for (int i = 1; i <= 12; ++i)
        lines << "parte " + QByteArray::number(i);
    m.add(WallDateTime::fromParts(2026, 1, 1, 9), "Lunga", lines.join("\r\n"));
    m.add(WallDateTime::fromParts(2026, 1, 2, 9), "Dopo", "fine");
    Pages pages;
    runReport(m, pages);
    QCOMPARE(pages.store.pageCount(), 2);
    // The 25th band starts at 273.06 - 9.79 = 263.27 mm; 23.73 mm are left to 287 mm.
    const double lh = lineHeight8();
    // After the 25th band's own 9.79 mm, 287 - 273.27 - 9.79 = 3.94 mm remain on page one, and
    // extra counts the whole note lines that fit there. The 1e-6 keeps an exact fit from rounding
    // down.
    const int extra = int((287 - (10 + 28.31 + 24 * 9.79) - 9.79 + 1e-6) / lh);
    const QStringList page2 = pages.page(1);
    // Page one holds the note's first line and extra more, so page two starts with line extra + 2.
    // That line sits at 10 + 4.23 mm, the note's place within its band.
    QCOMPARE(page2.first(), QStringLiteral("text 18.47,14.23 'parte %1'").arg(extra + 2));
    QCOMPARE(pages.count(1, QStringLiteral("Lunga")), 0);
    QCOMPARE(pages.count(1, QStringLiteral("01/01/2026")), 0);
    QCOMPARE(pages.count(0, QStringLiteral("parte ")), extra + 1);
    const int left = 12 - (extra + 1);
    // The continued band is 9.79 mm plus one line height for each of its remaining lines past the
    // first, so "Dopo" starts where it ends.
    QCOMPARE(pages.yOf(1, QStringLiteral("Dopo")),
             qRound((10 + 9.79 + (left - 1) * lh) * 100) / 100.0);
}

void tst_ReportQRSTScad::dateTimeTexts_data()
{
    QTest::addColumn<WallDateTime>("when");
    QTest::addColumn<QString>("text");
    // Milliseconds are dropped, and a time of exactly midnight, even with 500 ms, prints the date
    // alone.
    QTest::newRow("midnight prints the date alone")
        << WallDateTime::fromParts(2025, 12, 9, 0, 0, 0, 500) << QStringLiteral("09/12/2025");
    QTest::newRow("a minute past midnight")
        << WallDateTime::fromParts(2025, 12, 9, 0, 1, 0) << QStringLiteral("09/12/2025 00:01:00");
    QTest::newRow("afternoon") << WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250)
                               << QStringLiteral("09/12/2025 19:07:33");
}

void tst_ReportQRSTScad::dateTimeTexts()
{
    QFETCH(WallDateTime, when);
    QFETCH(QString, text);
    Memos m;
    m.add(when, "x", "y");
    Pages pages;
    runReport(m, pages);
    // 38.31 mm is the first memo band's top, 10 + 28.31, where the date is placed.
    QCOMPARE(pages.yOf(0, text), 38.31);
}

void tst_ReportQRSTScad::fullSubjectFitsOnOneLine()
{
    Memos m;
    // Fifty W characters: yOf finds the subject only if it was laid out whole, on one line of its
    // 137.32 mm box.
    const QByteArray subject(50, 'W');
    m.add(WallDateTime::fromParts(2025, 5, 5, 5), subject, "n");
    Pages pages;
    runReport(m, pages);
    QCOMPARE(pages.yOf(0, QString::fromLatin1(subject)), 38.31);
}

// 30 memos put 25 on page one and 5 on page two.
void tst_ReportQRSTScad::laterPagesCarryNoCaptionsOrLines()
{
    Memos m;
    m.addMany(30);
    Pages pages;
    runReport(m, pages);
    const QStringList page1 = pages.page(0);
    QCOMPARE(page1.filter(QStringLiteral("line ")).size(), 2);
    // The grey lines sit at their boxes' middles: 10 + 14.82 + 2.38 / 2 = 26.01 mm and 10 + 25.93
    // + 1.19 = 37.12 mm.
    QVERIFY(page1.contains(QStringLiteral("line 10.00,26.01-200.76,26.01")));
    QVERIFY(page1.contains(QStringLiteral("line 10.00,37.12-200.76,37.12")));
    for (const char *caption : {"'Data/ora'", "'Oggetto'", "'Note'", "'STAMPA MEMO: Totale'",
                                "'PENSILIO - Memo (Versione freeware 1.0)'"}) {
        QCOMPARE(page1.filter(QLatin1String(caption)).size(), 1);
        QCOMPARE(pages.page(1).filter(QLatin1String(caption)).size(), 0);
    }
    QCOMPARE(pages.page(1).filter(QStringLiteral("line ")).size(), 0);
    // Without the header, page two's first memo starts at the top margin.
    QCOMPARE(pages.yOf(1, QStringLiteral("Memo 26")), 10.0);
}

// The run starts from position 3 yet ends on the 40th memo, position 39, subject "Memo 40".
void tst_ReportQRSTScad::runLeavesTheLastMemoCurrent()
{
    Memos m;
    m.addMany(40);
    m.table.setCurrentPosition(3);
    Pages pages;
    runReport(m, pages);
    QCOMPARE(m.table.currentPosition(), 39);
    QCOMPARE(m.table.fieldText(m.oggetto), QByteArray("Memo 40"));
}

// What the main window may do to the table while a run lets events through before a memo.
enum class Meanwhile
{
    FocusToFirst,  // the grid's filter moves the current record back to the first memo
    FocusToLast,   // ... or on to the last one
    DeleteAhead,   // "Memo 8" is deleted while memo 3 is about to print
    DeleteCurrent, // memo 3 is deleted just before it prints
    Insert,        // a memo dated between memo 3 and 4 is inserted
    Reopen,        // the table is closed and opened again (its rows read afresh)
};

// The run prints the memos present when it began, less any deleted before their turn, and an
// inserted memo does not appear. After the reopen, only memos 1 and 2, printed before it, remain
// among the "Memo" subjects.
void tst_ReportQRSTScad::printAllListsEveryMemoWhateverMovesTheTableMeanwhile_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QStringList>("printed");
    QStringList all;
    for (int i = 1; i <= 12; ++i)
        all << QStringLiteral("Memo %1").arg(i);
    QStringList withoutEight = all;
    withoutEight.removeAll(QStringLiteral("Memo 8"));
    QStringList withoutThree = all;
    withoutThree.removeAll(QStringLiteral("Memo 3"));
    QTest::newRow("filter moves focus to the first memo") << Meanwhile::FocusToFirst << all;
    QTest::newRow("filter moves focus to the last memo") << Meanwhile::FocusToLast << all;
    QTest::newRow("a memo ahead deleted") << Meanwhile::DeleteAhead << withoutEight;
    QTest::newRow("the next memo deleted") << Meanwhile::DeleteCurrent << withoutThree;
    // A memo added after the run began is not the run's: it prints in the next one.
    QTest::newRow("a memo inserted") << Meanwhile::Insert << all;
    QTest::newRow("table reopened") << Meanwhile::Reopen << all.mid(0, 2);
}

void tst_ReportQRSTScad::printAllListsEveryMemoWhateverMovesTheTableMeanwhile()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QStringList, printed);
    Memos m;
    m.addMany(12);
    testing::RecordingMessageBoxes boxes;
    TFFQRSTSCAD form(m.table, &boxes);
    ReportTableSource source(m.table);
    const FontMeasurer measurer;
    Pages pages;
    ReportRun run(form.QRSTScad, source, measurer, pages.store);
    int before = 0;
    // The hook runs before each memo and before counts the calls, so before == 3 acts just ahead
    // of the third memo.
    run.setBeforeRecord([&] {
        ++before;
        switch (meanwhile) {
        case Meanwhile::FocusToFirst:
            m.table.setCurrentPosition(0);
            break;
        case Meanwhile::FocusToLast:
            m.table.setCurrentPosition(m.table.recordCount() - 1);
            break;
        case Meanwhile::DeleteAhead:
            if (before == 3) {
                // Position 7 is "Memo 8", since positions start at 0.
                m.table.setCurrentPosition(7);
                m.table.deleteCurrent();
            }
            break;
        case Meanwhile::DeleteCurrent:
            if (before == 3)
                m.table.deleteCurrent();
            break;
        case Meanwhile::Insert:
            if (before == 3)
                m.add(WallDateTime::fromParts(2025, 1, 1, 8, 2, 30), "Inserito", "");
            break;
        case Meanwhile::Reopen:
            if (before == 3) {
                m.table.close();
                m.table.open();
                m.addMany(20, "altre");
            }
            break;
        }
    });
    // Whatever the hook did, the run must still complete.
    QCOMPARE(run.run(), ReportRun::Outcome::Complete);
    // Only "Memo" and "Inserito" subjects are collected; texts of any other kind are ignored.
    QStringList subjects;
    for (int i = 0; i < pages.store.pageCount(); ++i)
        for (const QString &line : pages.page(i))
            if (line.contains(QLatin1String(" 'Memo ")) ||
                line.contains(QLatin1String("'Inserito")))
                subjects << line.section(QLatin1Char('\''), 1, 1);
    QCOMPARE(subjects, printed);
}

// Draws page one at 96 dpi, about 3.78 pixels per mm, into a 794 x 1123 image. The ink is then
// measured in mm against the template.
void tst_ReportQRSTScad::renderedPageMatchesTheLayoutInMillimetres()
{
    Memos m;
    m.add(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33), "Oggetto di prova", "Nota");
    Pages pages;
    runReport(m, pages);
    constexpr double dpmm = 96 / 25.4;
    QImage image(qRound(210 * dpmm), qRound(297 * dpmm), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QVERIFY(PageRenderer(painter, pages.store.styles(), dpmm).render(pages.store.page(0)));
    }
    // Any pixel darker than grey level 200 counts as ink.
    const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 200; };
    // Horizontal extent of the ink between two heights given in mm.
    const auto columns = [&](double topMm, double bottomMm, double fromMm = 0, double toMm = 210) {
        // If no ink is found, left stays at the image width and right at -1, so the extent
        // returned ends at 0 mm. The last check of the test relies on this.
        int left = image.width(), right = -1;
        for (int y = qRound(topMm * dpmm); y < qRound(bottomMm * dpmm); ++y)
            for (int x = qRound(fromMm * dpmm); x < qMin(image.width(), qRound(toMm * dpmm)); ++x)
                if (ink(x, y)) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        return std::pair<double, double>(left / dpmm, (right + 1) / dpmm);
    };
    const double pixel = 1 / dpmm;
    const double glyphBearing = 0.5; // the space a glyph keeps before its ink, at most
    // The grey lines: from the left margin 190.76 mm long, at their boxes' middles.
    for (const double y : {10 + 16.01, 10 + 27.12}) {
        // The line's middle in pixels, with -0.5 turning a pixel edge into its row. One row on
        // either side is searched for the exact grey at x = 100 mm.
        const int row = qRound(y * dpmm - 0.5);
        int found = -1;
        for (int dy = -1; dy <= 1 && found < 0; ++dy)
            if (image.pixel(qRound(100 * dpmm), row + dy) == qRgb(128, 128, 128))
                found = row + dy;
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("no grey line near %1 mm").arg(y)));
        const auto [left, right] = columns(found / dpmm, (found + 1) / dpmm);
        // The tolerance is one pixel, 1 / 3.78 = 0.26 mm.
        QVERIFY(qAbs(left - 10) <= pixel);
        QVERIFY(qAbs(right - 200.76) <= pixel);
    }
    // The title is centred on its 200.29 mm box, 5.15 mm right of the page's middle.
    const auto [titleLeft, titleRight] = columns(10 + 9.26, 10 + 14.29);
    QVERIFY2(qAbs((titleLeft + titleRight) / 2 - (10 + 200.29 / 2)) <= pixel,
             qPrintable(QString::number((titleLeft + titleRight) / 2)));
    // The product label is centred on its 190.24 mm box, with its middle at 105.12 mm.
    const auto [productLeft, productRight] = columns(10 + 2.65, 10 + 7.68);
    QVERIFY(qAbs((productLeft + productRight) / 2 - (10 + 190.24 / 2)) <= pixel);
    // The memo's date at 0.53 mm, its subject at 51.33 mm, the note indented by 8.47 mm.
    const double bandTop = 10 + 28.31;
    const auto [dateLeft, dateRight] = columns(bandTop, bandTop + 3, 0, 60);
    // The date may start up to a glyph's bearing after its box's left edge at 10.53 mm, but never
    // before it.
    QVERIFY2(dateLeft >= 10.53 - pixel && dateLeft <= 10.53 + glyphBearing + pixel,
             qPrintable(QString::number(dateLeft)));
    QVERIFY(dateRight <= 10 + 0.53 + 46.30);
    const auto [subjectLeft, subjectRight] = columns(bandTop, bandTop + 3, 60);
    QVERIFY2(subjectLeft >= 61.33 - pixel && subjectLeft <= 61.33 + glyphBearing + pixel,
             qPrintable(QString::number(subjectLeft)));
    Q_UNUSED(subjectRight)
    const auto [noteLeft, noteRight] = columns(bandTop + 4.23, bandTop + 7);
    QVERIFY2(noteLeft >= 18.47 - pixel && noteLeft <= 18.47 + glyphBearing + pixel,
             qPrintable(QString::number(noteLeft)));
    Q_UNUSED(noteRight)
    // Nothing is drawn below the band.
    const auto [belowLeft, belowRight] = columns(bandTop + 9.79 + 0.5, 287);
    QCOMPARE(belowRight, 0.0); // no ink: the extent stays empty
    Q_UNUSED(belowLeft)
}

// Regression: the preview laid pages out with the screen's metrics and the print with the
// printer's, whose fonts round to other sizes, so lines and pages broke differently.
void tst_ReportQRSTScad::everyResolutionDrawsTheSameLines()
{
    Memos m;
    const auto when = [](int i) {
        // One minute apart, so each memo gets its own date in the order added.
        return WallDateTime::fromParts(2025, 1, 1, 8).addMSecs(qint64(i) * 60'000);
    };
    int i = 0;
    // Words of every length, so that some line of each note ends a character or two from the
    // note's right edge.
    for (int length = 1; length <= 14; ++length) {
        QByteArray note;
        // Words run from length to length + 2 characters, and every fifth ends with a hyphen
        // instead of a space, until the note reaches 900 bytes.
        for (int w = 0; note.size() < 900; ++w)
            note += QByteArray(length + w % 3, char('a' + w % 26)) + (w % 5 == 4 ? "-" : " ");
        m.add(when(i++), "Parole " + QByteArray::number(length), note);
    }
    // Words longer than the note is wide, cut between characters.
    for (int length : {107, 108, 250, 1000})
        m.add(when(i++), "Lunga", QByteArray(length, 'W'));
    // Many lines, running over pages.
    QByteArrayList lines;
    for (int n = 1; n <= 80; ++n)
        lines << "riga " + QByteArray::number(n);
    for (int k = 0; k < 4; ++k)
        m.add(when(i++), "Righe", lines.join("\r\n"));
    Pages pages;
    runReport(m, pages);
    // The four notes of 80 lines take the layout over at least five pages.
    QVERIFY(pages.store.pageCount() >= 5);

    QStringList reference;
    // 1200 dpi is drawn first and kept as the reference. Each other resolution must draw the very
    // same lines, in the same order.
    for (const int dpi : {1200, 96, 300, 600}) {
        testing::RecordingDevice device(dpi);
        QPainter painter(&device);
        PageRenderer renderer(painter, pages.store.styles(), device.dotsPerMm());
        for (int page = 0; page < pages.store.pageCount(); ++page) {
            // Each page is drawn from an untransformed painter.
            painter.resetTransform();
            QVERIFY(renderer.render(pages.store.page(page)));
        }
        painter.end();
        QStringList drawn = device.lines();
        if (reference.isEmpty()) {
            // More than 500 lines ensures the comparison covers many line breaks.
            QVERIFY(drawn.size() > 500);
            reference = drawn;
            continue;
        }
        QCOMPARE(drawn.size(), reference.size());
        for (qsizetype l = 0; l < drawn.size(); ++l)
            QVERIFY2(drawn[l] == reference[l],
                     qPrintable(QStringLiteral("%1 dpi: %2, at 1200 dpi: %3")
                                    .arg(dpi)
                                    .arg(drawn[l], reference[l])));
        // No line runs past the widest box of the report (the title's, 10 + 200.29 mm).
        QVERIFY2(device.rightmost() <= 210.29 + 0.01,
                 qPrintable(QString::number(device.rightmost())));
    }
    // Every note's lines end inside the note's box.
    for (const QString &line : reference) {
        // Note lines start at 10 + 8.47 = 18.47 mm. The last field of a line is its width, which
        // must end by 18.47 + 180.71 = 199.18 mm.
        if (!line.startsWith(QLatin1String("18.47,")))
            continue;
        const double width = line.section(QLatin1Char(' '), -1).toDouble();
        QVERIFY2(18.47 + width <= 10 + 8.47 + 180.71 + 0.01, qPrintable(line));
    }
}

QTEST_MAIN(tst_ReportQRSTScad)
#include "tst_reportqrstscad.moc"
