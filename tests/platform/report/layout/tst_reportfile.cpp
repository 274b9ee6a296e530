// SPDX-License-Identifier: GPL-3.0-or-later
// Saving prepared pages to a report file and loading them back; damaged files give a message.

#include "platform/core/Error.h"
#include "platform/report/layout/PageCommands.h"
#include "platform/report/layout/PageStore.h"
#include "platform/report/layout/ReportFile.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/layout/support_pagetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using namespace pensilio::report;
using testing::PageText;

namespace {

const QString kCorpus = QStringLiteral(PENSILIO_FIXTURES "/../../fuzz/corpus/reportfile/");

// The files in this directory are loaded directly; each one is built to sit exactly at a limit,
// just past it, or to carry wrong content under a correct checksum.
void fillStore(PageStore &store)
{
    ReportTemplate report;
    report.title = QStringLiteral("STAMPA MEMO");
    report.paper = QSizeF(100, 60);
    ReportBand detail;
    detail.height = 10;
    detail.width = 80;
    ReportElement text;
    text.kind = ElementKind::FieldText;
    text.field = QStringLiteral("f");
    text.width = 80;
    text.height = 10;
    text.font.bold = true;
    text.alignment = Alignment::Centre;
    detail.elements.push_back(text);
    ReportElement rule;
    rule.kind = ElementKind::HorizontalLine;
    rule.width = 80;
    rule.height = 2;
    rule.color = QColor(128, 128, 128);
    detail.elements.push_back(rule);
    report.bands.push_back(detail);
    std::vector<std::vector<QByteArray>> rows;
    for (int i = 0; i < 9; ++i)
        rows.push_back({"caff\xe8 " + QByteArray::number(i)});
    testing::RowsSource source({QStringLiteral("F")}, rows);
    const testing::FixedMeasurer measurer;
    store.setTitle(report.title);
    store.setPaperSize(report.paper);
    ReportRun(report, source, measurer, store).run();
}

// Flattens each page into one string of its commands, fills included, joined by ';'. A failed
// comparison then points at the page that differs.
QStringList allPages(const std::vector<QByteArray> &pages, const PageStyles &styles)
{
    QStringList out;
    for (const QByteArray &page : pages)
        out << PageText::of(page, styles, true).join(QLatin1Char(';'));
    return out;
}

} // namespace

class tst_ReportFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedPagesLoadBackUnchanged();
    void filesOfTheFirstVersionStillLoad();
    void damagedFilesGiveAMessage_data();
    void damagedFilesGiveAMessage();
    void savingWhereNoFileCanBeMadeThrows();
    void filesAtTheLimitsLoadAndPastThemDoNot_data();
    void filesAtTheLimitsLoadAndPastThemDoNot();
    void whatSavesLoadsAndPastTheLimitsNothingSaves_data();
    void whatSavesLoadsAndPastTheLimitsNothingSaves();
};

void tst_ReportFile::savedPagesLoadBackUnchanged()
{
    PageStore store;
    fillStore(store);
    QCOMPARE(store.pageCount(), 3); // four bands of 10 mm on each 40 mm page
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("memo.QRP"));
    reportfile::save(name, store);
    // The loaded result carries its own title, paper, style tables and pages, and each is checked
    // against the store it came from.
    const ReportPages loaded = reportfile::load(name);
    QCOMPARE(loaded.title, QStringLiteral("STAMPA MEMO"));
    QCOMPARE(loaded.paper, QSizeF(100, 60));
    QCOMPARE(loaded.styles.fonts(), store.styles().fonts());
    QCOMPARE(loaded.styles.colors(), store.styles().colors());
    std::vector<QByteArray> original;
    for (int i = 0; i < store.pageCount(); ++i)
        original.push_back(store.page(i));
    // Each side is read against its own style tables, so a font or colour index resolves in the
    // table it was written with.
    QCOMPARE(allPages(loaded.pages, loaded.styles), allPages(original, store.styles()));
}

void tst_ReportFile::filesOfTheFirstVersionStillLoad()
{
    // A file kept from the first version of the format must still load, fonts and text alike.
    const ReportPages loaded = reportfile::load(kCorpus + QStringLiteral("valid_two_pages.QRP"));
    QCOMPARE(loaded.pages.size(), size_t(2));
    QCOMPARE(loaded.styles.fonts().at(0).family, QStringLiteral("Courier New"));
    QVERIFY(loaded.styles.fonts().at(0).bold && loaded.styles.fonts().at(0).underline);
    QCOMPARE(PageText::of(loaded.pages[0], loaded.styles),
             (QStringList{QStringLiteral("text 10.00,12.65 'PENSILIO - Memo'"),
                          QStringLiteral("line 10.00,26.01-200.76,26.01"),
                          QStringLiteral("text 10.53,40.00 '01/02/2025 \xe8'")}));
    // A page with no commands loads as an empty byte array.
    QVERIFY(loaded.pages[1].isEmpty());
}

void tst_ReportFile::damagedFilesGiveAMessage_data()
{
    PageStore store;
    fillStore(store);
    // encode gives the file's bytes in memory, so each row below can damage its own copy of them.
    const QByteArray good = reportfile::encode(store);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("damaged");
    // Empty bytes and a file of another kind share one message, distinct from the message for a
    // damaged report file.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("not a report file");
    QTest::newRow("another kind of file")
        << QByteArray("%PDF-1.4 ...") << QStringLiteral("not a report file");
    // Dropping the last 3 bytes leaves a file that starts correctly but is incomplete.
    QTest::newRow("cut short") << good.left(good.size() - 3) << damaged;
    QByteArray flipped = good;
    // XOR with 0x40 flips one bit of the middle byte. Content is otherwise unchanged, yet loading
    // must still fail.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    QTest::newRow("a byte changed") << flipped << damaged;
    QByteArray newer = good;
    // Writing 2 at offset 8 must produce the "newer version" message, so the version is read from
    // that byte.
    newer[8] = 2;
    QTest::newRow("a newer version") << newer << QStringLiteral("newer version");
    // These carry a correct checksum over wrong content, as a hostile file would.
    QFile pastEnd(kCorpus + QStringLiteral("text_past_end.QRP"));
    QVERIFY(pastEnd.open(QIODevice::ReadOnly));
    QTest::newRow("a text running past its page") << pastEnd.readAll() << damaged;
    QFile huge(kCorpus + QStringLiteral("huge_page_count.QRP"));
    QVERIFY(huge.open(QIODevice::ReadOnly));
    QTest::newRow("more pages than the file holds") << huge.readAll() << damaged;
}

void tst_ReportFile::damagedFilesGiveAMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bad.QRP"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    try {
        reportfile::load(name);
        QFAIL("a damaged file loaded");
    } catch (const Error &error) {
        // The message must name both the problem and the file's path.
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY(error.message().contains(name));
    }
}

void tst_ReportFile::savingWhereNoFileCanBeMadeThrows()
{
    PageStore store;
    fillStore(store);
    QTemporaryDir dir;
    // The directory "no" does not exist inside the temporary directory, so no file can be created
    // there and save must throw.
    QVERIFY_THROWS_EXCEPTION(
        Error, reportfile::save(dir.filePath(QStringLiteral("no/such/x.QRP")), store));
}

// Regression: a crafted file with a million lines on a page took seconds per repaint, and tens of
// thousands of colours were looked up one by one while loading.
void tst_ReportFile::filesAtTheLimitsLoadAndPastThemDoNot_data()
{
    // File names are relative to kCorpus.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::newRow("as many commands as a page may carry") << "commands_at_limit.QRP" << true;
    QTest::newRow("one command more") << "commands_past_limit.QRP" << false;
    QTest::newRow("as many colours as a file may hold") << "many_colours.QRP" << true;
    QTest::newRow("one colour more") << "colours_past_limit.QRP" << false;
    QTest::newRow("a font over 400 points") << "font_past_limit.QRP" << false;
    QTest::newRow("paper over 2 metres") << "paper_past_limit.QRP" << false;
}

void tst_ReportFile::filesAtTheLimitsLoadAndPastThemDoNot()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    try {
        const ReportPages pages = reportfile::load(kCorpus + file);
        QVERIFY2(loads, "a file past the limits loaded");
        // Each file at a limit holds exactly one page.
        QCOMPARE(pages.pages.size(), size_t(1));
    } catch (const Error &error) {
        QVERIFY2(!loads, qPrintable(error.message()));
        // A file past a limit is reported with the same "damaged" wording as a corrupt one.
        QVERIFY2(error.message().contains(QLatin1String("damaged")), qPrintable(error.message()));
    }
}

void tst_ReportFile::whatSavesLoadsAndPastTheLimitsNothingSaves_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("saves");
    // The page's command count equals "lines": one text plus lines − 1 hairlines. For
    // kMaxCommandsPerPage + 1, that is one text and kMaxCommandsPerPage hairlines.
    QTest::newRow("a page of as many commands as allowed")
        << reportfile::kMaxCommandsPerPage << 10.0 << true;
    QTest::newRow("a page of one command more")
        << reportfile::kMaxCommandsPerPage + 1 << 10.0 << false;
    // The font limit is checked on saving as well, at kMaxPointSize and at one point above it.
    QTest::newRow("the largest font") << 1 << reportfile::kMaxPointSize << true;
    QTest::newRow("a larger font") << 1 << reportfile::kMaxPointSize + 1 << false;
}

void tst_ReportFile::whatSavesLoadsAndPastTheLimitsNothingSaves()
{
    QFETCH(int, lines);
    QFETCH(double, points);
    QFETCH(bool, saves);
    PageStore store;
    FontSpec font;
    font.pointSize = points;
    QByteArray page;
    PageWriter writer(page);
    // The text command is written first, so every row has at least one command and one font to
    // check.
    writer.text(QRectF(10, 10, 50, 5), store.styles().fontIndex(font),
                store.styles().colorIndex(qRgb(0, 0, 0)), TextFlag::None, 0, "x");
    for (int i = 1; i < lines; ++i)
        writer.hairline(10, 20, 200, 20, 0);
    // The page is handed to the store directly, without a report run.
    store.pageFinished(1, page);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("limit.QRP"));
    if (!saves) {
        // Saving past a limit must throw before anything is written.
        QVERIFY_THROWS_EXCEPTION(Error, reportfile::save(name, store));
        // No partial file may be left behind at the target name.
        QVERIFY(!QFile::exists(name));
        return;
    }
    reportfile::save(name, store);
    const ReportPages loaded = reportfile::load(name);
    // What saves must load back byte for byte, and the largest allowed font keeps its exact point
    // size.
    QCOMPARE(loaded.pages.front(), page);
    QCOMPARE(loaded.styles.fonts().front().pointSize, points);
}

QTEST_MAIN(tst_ReportFile)
#include "tst_reportfile.moc"
