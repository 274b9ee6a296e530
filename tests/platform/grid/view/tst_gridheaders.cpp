// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's headers as the user handles them: the filter buttons and the hosted filter panel,
// moving and sizing columns and bands by dragging, with the columns still filling the width.

#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/CellLines.h"
#include "platform/grid/view/HeaderDrag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;

namespace {
// Column indices into the memo column set, as headerRect, filterButtonRect and the model's calls
// take them; the captions the tests compare show them in the order DataOra, Oggetto, note.
constexpr int kDataOra = 1, kOggetto = 3, kNote = 4;

// Each test builds its own grid from this fixture. The members are built in the order they are
// declared, so the checker is bound to a model that already exists. They are destroyed in reverse
// order, so the view goes before the model it shows and the model goes before the memo table it
// reads.
struct Screen
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    BandedGridView grid;

    // With autoWidth true the columns are stretched to fill the viewport, which most tests check
    // through fillsTo. resizeWithNaturalWidths passes false so that widths are kept as dragged.
    explicit Screen(bool autoWidth = true)
    {
        // Thirty memos, each one minute after the previous: i = 2 gives at(8) plus 120000 ms. The
        // rows are alike except for their time.
        for (int i = 0; i < 30; ++i)
            memos.add(GridMemos::at(8).addMSecs(qint64(i) * 60'000), "m");
        // Only the subject column gets filtering, so it is the only header with a filter button.
        // filterButtonAsksForTheDropDownAndDoesNotSort relies on DataOra and note returning a null
        // rect.
        model.setColumns(testing::memoColumns(
            [](int c, GridColumn &column) { column.options.filtering = c == kOggetto; }));
        GridViewOptions options;
        options.columnAutoWidth = autoWidth;
        model.setOptions(options);
        model.setTable(&memos.table);
        grid.setModel(&model);
        grid.resize(800, 400);
        grid.show();
    }
    QWidget *viewport() { return grid.viewport(); }
    // Sends a full left-button drag to the viewport synchronously: a press, one move halfway, a
    // move to the target, then a release. For example, from (100,10) to (40,10) the middle move
    // lands on (70,11), one pixel below the straight line.
    void drag(QPoint from, QPoint to)
    {
        auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            // The button that changes is always LeftButton. The buttons still held are passed
            // separately, which is why the release reports NoButton.
            QMouseEvent e(type, at, viewport()->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QApplication::sendEvent(viewport(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + (to - from) / 2 + QPoint(0, 1), Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Visible captions in screen order, joined with commas, for example "DataOra,Oggetto,note".
    // Drag tests compare this to see where a column landed.
    QString captions() const
    {
        QStringList out;
        for (int c : model.columns().visibleColumns())
            out << model.columns().caption(c);
        return out.join(QLatin1Char(','));
    }
    // One past the right edge of the last visible header, because QRect::right() is left + width -
    // 1. A header at left 600 and width 200 has right() 799, so this returns 800. When the columns
    // fill the width, this equals the viewport's width.
    int fillsTo() const
    {
        return grid.headerRect(model.columns().visibleColumns().back()).right() + 1;
    }
};
} // namespace

class tst_GridHeaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filterButtonAsksForTheDropDownAndDoesNotSort();
    void activeFilterButtonLooksDifferent();
    void filterPanelTakesRoomFromTheRows();
    void filterHidingEveryRowShowsTheEmptyText();
    void dragAColumnToANewPlace();
    void dragABandWithinItsKind();
    void resizeAColumnKeepsTheWidthFilled_data();
    void resizeAColumnKeepsTheWidthFilled();
    void resizeWithNaturalWidths();
    void noteDroppedIntoBandZeroLeftBandOneZeroWide();
    void groupedSubjectHadNoFilterButton();
    void headersByKeyboard();
    void groupRowSignWasWhiteOnWhiteWhenFocused();
    void dateTimeCellCutTheTimeNowPutsItOnTheSecondLine_data();
    void dateTimeCellShowedNoTimeNowFillsItsSecondLine();
    void dateTimeCellCutTheTimeNowPutsItOnTheSecondLine();
};

// Clicks on a header's filter button and checks that it emits the drop-down request instead of
// sorting. A click elsewhere on the same header must still add a sort key and must not request a
// second drop-down.
void tst_GridHeaders::filterButtonAsksForTheDropDownAndDoesNotSort()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    QVERIFY(s.grid.filterButtonRect(kDataOra).isNull());
    QVERIFY(s.grid.filterButtonRect(kNote).isNull());
    const QRect button = s.grid.filterButtonRect(kOggetto);
    QVERIFY(s.grid.headerRect(kOggetto).contains(button));
    QSignalSpy spy(&s.grid, &BandedGridView::filterDropDownRequested);
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), kOggetto);
    const QRect header = s.grid.headerRect(kOggetto);
    // The signal carries the whole header, not just the button, mapped to global coordinates so a
    // popup can be placed under the header.
    QCOMPARE(spy.at(0).at(1).toRect(),
             QRect(s.viewport()->mapToGlobal(header.topLeft()), header.size()));
    QVERIFY(s.model.sortKeys().empty());
    // The rest of the header still sorts.
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, header.center() - QPoint(30, 0));
    QCOMPARE(s.model.sortKeys().size(), size_t(1));
    QCOMPARE(spy.count(), 1);
}

// Compares grabbed pixels of the button. After the filtered mark is cleared, the image must match
// the idle one exactly.
void tst_GridHeaders::activeFilterButtonLooksDifferent()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const QRect button = s.grid.filterButtonRect(kOggetto);
    const QImage idle = s.viewport()->grab(button).toImage();
    s.grid.setColumnFiltered(kOggetto, true);
    QVERIFY(s.grid.isColumnFiltered(kOggetto));
    QVERIFY(s.viewport()->grab(button).toImage() != idle);
    s.grid.setColumnFiltered(kOggetto, false);
    QCOMPARE(s.viewport()->grab(button).toImage(), idle);
}

// A panel that is set but hidden takes no room. Once shown, the viewport loses exactly the panel's
// size-hint height, the panel sits directly under the viewport at the same width, and fewer rows
// fit on a page. QTRY_COMPARE keeps the event loop running until the layout has caught up.
void tst_GridHeaders::filterPanelTakesRoomFromTheRows()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const int height = s.viewport()->height();
    const int rows = s.grid.rowsPerPage();
    // The label starts without a parent. setFilterPanel reparents it to the grid (checked below),
    // so Qt deletes it along with the grid.
    auto *panel = new QLabel(QStringLiteral("panel"));
    panel->setMinimumHeight(40);
    panel->hide();
    s.grid.setFilterPanel(panel);
    QCOMPARE(panel->parentWidget(), &s.grid);
    QCOMPARE(s.viewport()->height(), height);
    panel->show();
    QTRY_COMPARE(s.viewport()->height(), height - panel->sizeHint().height());
    QVERIFY(s.grid.rowsPerPage() < rows);
    QCOMPARE(panel->geometry().top(), s.viewport()->geometry().bottom() + 1);
    QCOMPARE(panel->width(), s.viewport()->width());
    panel->hide();
    QTRY_COMPARE(s.viewport()->height(), height);
}

// A row filter that rejects every row leaves the model empty. The test counts pixels in the data
// area, right of the indicator column, that differ from the Base colour. More than 20 of them
// shows that the empty-grid text was drawn.
void tst_GridHeaders::filterHidingEveryRowShowsTheEmptyText()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    s.model.setRowFilter([](const memdata::Table &, memdata::RowId) { return false; });
    QCOMPARE(s.model.rowCount(), 0);
    const QImage image = s.viewport()->grab().toImage();
    const QColor base = s.grid.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = s.grid.metrics().dataTop(); y < image.height(); ++y)
        for (int x = s.grid.metrics().indicatorWidth; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != base;
    QVERIFY(ink > 20);
}

// Header drags reorder columns without sorting. The layout must stay consistent: check() returns
// an empty string when it is.
void tst_GridHeaders::dragAColumnToANewPlace()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    QCOMPARE(s.captions(), QStringLiteral("DataOra,Oggetto,note"));
    // The subject onto the left half of the date: it goes before the date.
    const QRect date = s.grid.headerRect(kDataOra);
    s.drag(s.grid.headerRect(kOggetto).center() - QPoint(20, 0), date.center() - QPoint(10, 0));
    QCOMPARE(s.captions(), QStringLiteral("Oggetto,DataOra,note"));
    QVERIFY(s.model.sortKeys().empty());
    // Into the other band, after the note.
    const QRect note = s.grid.headerRect(kNote);
    // A quarter width past the note's centre is in its right half, so DataOra lands after the note
    // and moves to band 1.
    s.drag(s.grid.headerRect(kDataOra).center(), note.center() + QPoint(note.width() / 4, 0));
    QCOMPARE(s.captions(), QStringLiteral("Oggetto,note,DataOra"));
    QCOMPARE(s.model.columns().column(kDataOra).band, 1);
    QCOMPARE(s.fillsTo(), s.viewport()->width());
    QCOMPARE(s.grid.columnLayout().check(), QString());
}

// Adds a third, non-fixed band holding one column and checks the screen order of bands through
// columnLayout().bands().
void tst_GridHeaders::dragABandWithinItsKind()
{
    Screen s;
    GridColumnSet set = s.model.columns();
    // addBand returns the new band's index. It is 2 here, as the first comparison below shows.
    const int extra =
        set.addBand({QStringLiteral("Extra"), 100, BandFixing::None, Qt::AlignCenter});
    GridColumn c;
    c.fieldName = QStringLiteral("NumScad");
    c.band = extra;
    c.width = 100;
    set.addColumn(c);
    s.model.setColumns(set);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    auto bands = [&s] {
        QStringList out;
        for (const BandGeometry &b : s.grid.columnLayout().bands())
            out << QString::number(b.band);
        return out.join(QLatin1Char(','));
    };
    QCOMPARE(bands(), QStringLiteral("0,1,2"));
    // The extra band before the note band.
    s.drag(s.grid.bandHeaderRect(extra).center(),
           s.grid.bandHeaderRect(1).topLeft() + QPoint(5, 3));
    QCOMPARE(bands(), QStringLiteral("0,2,1"));
    // A scrolling band cannot enter the fixed side.
    s.drag(s.grid.bandHeaderRect(extra).center(), s.grid.bandHeaderRect(0).center());
    QCOMPARE(bands(), QStringLiteral("0,2,1"));
}

// Each row drags one column's right edge by the given number of pixels, positive for wider.
void tst_GridHeaders::resizeAColumnKeepsTheWidthFilled_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("by");
    // The date's neighbour in its band gives the room; the subject is the band's last column,
    // so its band grows and the note band shrinks.
    QTest::newRow("date wider") << kDataOra << 30;
    QTest::newRow("date narrower") << kDataOra << -30;
    QTest::newRow("subject wider") << kOggetto << 40;
    QTest::newRow("subject narrower") << kOggetto << -40;
}

void tst_GridHeaders::resizeAColumnKeepsTheWidthFilled()
{
    QFETCH(int, column);
    QFETCH(int, by);
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const QRect header = s.grid.headerRect(column);
    // header.right() is the column's last pixel, where the resize handle is grabbed.
    const QPoint edge(header.right(), header.center().y());
    s.drag(edge, edge + QPoint(by, 0));
    // The dragged column changes by exactly the drag, for example 200 to 230 for "date wider". The
    // other columns absorb the difference so the row still ends at the viewport's edge.
    QCOMPARE(s.grid.headerRect(column).width(), header.width() + by);
    QCOMPARE(s.fillsTo(), s.viewport()->width());
    QCOMPARE(s.grid.columnLayout().check(), QString());
    // Widths follow the window in proportion afterwards.
    s.grid.resize(1000, 400);
    QCOMPARE(s.fillsTo(), s.viewport()->width());
}

// Without auto width, a resize changes the total: shrinking the note by 200 pixels makes the
// layout 200 pixels narrower instead of widening its neighbours.
void tst_GridHeaders::resizeWithNaturalWidths()
{
    Screen s(false);
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const int total = s.grid.columnLayout().width();
    const QRect note = s.grid.headerRect(kNote);
    s.drag(QPoint(note.right(), note.center().y()), QPoint(note.right() - 200, note.center().y()));
    QCOMPARE(s.grid.columnLayout().width(), total - 200);
    // A band edge: the fixed band grows by the drag.
    const QRect band = s.grid.bandHeaderRect(0);
    s.drag(QPoint(band.right(), band.center().y()), QPoint(band.right() + 50, band.center().y()));
    QCOMPARE(s.grid.bandHeaderRect(0).width(), band.width() + 50);
    QCOMPARE(s.grid.columnLayout().check(), QString());
    // Never narrower than the least width.
    const QRect date = s.grid.headerRect(kDataOra);
    // The drag goes 50 pixels past the column's own left edge, which would make the width
    // negative. The width is held at kMinimumColumnWidth or more.
    s.drag(QPoint(date.right(), date.center().y()), QPoint(date.left() - 50, date.center().y()));
    QVERIFY(s.grid.headerRect(kDataOra).width() >= kMinimumColumnWidth);
}

QTEST_MAIN(tst_GridHeaders)
#include "tst_gridheaders.moc"

void tst_GridHeaders::noteDroppedIntoBandZeroLeftBandOneZeroWide()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const QRect note = s.grid.headerRect(kNote);
    const QRect subject = s.grid.headerRect(kOggetto);
    s.drag(note.center(), subject.center() + QPoint(subject.width() / 4, 0));
    QCOMPARE(s.captions(), QStringLiteral("DataOra,Oggetto,note"));
    QCOMPARE(s.model.columns().column(kNote).band, 0);
    // The emptied band keeps room on screen, so the note can go back into it.
    const QRect band = s.grid.bandHeaderRect(1);
    QVERIFY2(band.width() >= 2 * kMinimumColumnWidth, qPrintable(QString::number(band.width())));
    QCOMPARE(band.right() + 1, s.viewport()->width());
    QCOMPARE(s.grid.columnLayout().check(), QString());
    s.drag(s.grid.headerRect(kNote).center(),
           QPoint(band.center().x(), s.grid.headerRect(kDataOra).center().y()));
    QCOMPARE(s.model.columns().column(kNote).band, 1);
    QCOMPARE(s.fillsTo(), s.viewport()->width());
}

// Once grouped, the subject's filter button sits inside the group-by box's button. Clicking it
// only requests the drop-down. A click at the button's top-left corner reverses the group order
// and requests nothing.
void tst_GridHeaders::groupedSubjectHadNoFilterButton()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    QVERIFY(s.model.groupByColumn(kOggetto));
    const QRect button = s.grid.filterButtonRect(kOggetto);
    QVERIFY(!button.isNull());
    QVERIFY(s.grid.groupButtonRect().contains(button));
    QSignalSpy spy(&s.grid, &BandedGridView::filterDropDownRequested);
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), kOggetto);
    // The drop-down's button does not reverse the groups; the rest of the button still does.
    QCOMPARE(s.model.groupOrder(), Qt::AscendingOrder);
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {},
                      s.grid.groupButtonRect().topLeft() + QPoint(4, 4));
    QCOMPARE(s.model.groupOrder(), Qt::DescendingOrder);
    QCOMPARE(spy.count(), 1);
    // The filter marks the button as it marks a header.
    const QImage idle = s.viewport()->grab(button).toImage();
    s.grid.setColumnFiltered(kOggetto, true);
    QVERIFY(s.viewport()->grab(button).toImage() != idle);
}

void tst_GridHeaders::headersByKeyboard()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    s.grid.setFocus();
    QSignalSpy dropDown(&s.grid, &BandedGridView::filterDropDownRequested);
    const QImage before = s.viewport()->grab().toImage();
    // Every key goes to the grid widget, which has focus. The optional modifiers default to none.
    auto key = [&s](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&s.grid, k, m); };
    QCOMPARE(s.grid.headerFocusColumn(), -1);
    // Nothing a mouse user sees changes until the keyboard goes to the headers.
    QCOMPARE(s.viewport()->grab().toImage(), before);
    // Ctrl+Up moves the keyboard onto the headers, starting at the first visible column.
    key(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(s.grid.headerFocusColumn(), kDataOra);
    key(Qt::Key_Right);
    QCOMPARE(s.grid.headerFocusColumn(), kOggetto);
    key(Qt::Key_Space);
    QCOMPARE(s.model.sortKeys(), (std::vector<SortKey>{{kOggetto, Qt::AscendingOrder}}));
    key(Qt::Key_Right);
    // Shift+Space appends the focused column as a second sort key. Ctrl+Space below removes that
    // key again and leaves the subject's key alone.
    key(Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(s.model.sortKeys(),
             (std::vector<SortKey>{{kOggetto, Qt::AscendingOrder}, {kNote, Qt::AscendingOrder}}));
    key(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(s.model.sortKeys(), (std::vector<SortKey>{{kOggetto, Qt::AscendingOrder}}));
    key(Qt::Key_Right); // the last header stays
    QCOMPARE(s.grid.headerFocusColumn(), kNote);
    // Alt+Down opens the drop-down only on a column that filters, so on the note it sends nothing.
    key(Qt::Key_Down, Qt::AltModifier); // the note does not filter
    QCOMPARE(dropDown.count(), 0);
    key(Qt::Key_Left);
    key(Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(dropDown.count(), 1);
    QCOMPARE(dropDown.at(0).at(0).toInt(), kOggetto);
    // Into the group-by box and out again; the column keeps the focus on its way.
    key(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(s.model.groupColumn(), kOggetto);
    QCOMPARE(s.grid.headerFocusColumn(), kOggetto);
    key(Qt::Key_Space); // on the box's button: the groups' order
    QCOMPARE(s.model.groupOrder(), Qt::DescendingOrder);
    key(Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(dropDown.count(), 2);
    key(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(s.model.groupColumn(), -1);
    QCOMPARE(s.grid.headerFocusColumn(), kOggetto);
    // Back to the rows, by either key; the rows' keys work again.
    key(Qt::Key_Escape);
    QCOMPARE(s.grid.headerFocusColumn(), -1);
    key(Qt::Key_Up, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(s.grid.headerFocusColumn(), -1);
    const int row = s.model.focusedRow();
    // Up moves the focused row by one, so the rows handle keys again.
    key(Qt::Key_Up);
    QCOMPARE(s.model.focusedRow(), row - 1);
}

// Grabs the expand button of the focused group row and counts the pixels that differ from its face
// colour, sampled at (1,1) just inside the frame.
void tst_GridHeaders::groupRowSignWasWhiteOnWhiteWhenFocused()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    QVERIFY(s.model.groupByColumn(kOggetto));
    s.model.setFocusedRow(0);
    s.grid.setFocus();
    QTRY_VERIFY(s.grid.hasFocus());
    const QRect button = s.grid.expandButtonRect(0);
    const QImage image = s.viewport()->grab(button).toImage();
    const QColor face = image.pixelColor(1, 1);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != face;
    }
    // The frame and the plus sign stand out from the button's face.
    QVERIFY2(ink >= 4 * (button.width() - 1) + 5, qPrintable(QString::number(ink)));
}

// extra is the cell width minus the wider of the date and the time. At 0 each part fits on its own
// line, and the expected lines are joined with '|'. At -1 some part must end in an ellipsis.
void tst_GridHeaders::dateTimeCellCutTheTimeNowPutsItOnTheSecondLine_data()
{
    QTest::addColumn<int>("extra"); // pixels over the width of the longer part
    QTest::addColumn<QString>("lines");
    const QString date = QStringLiteral("05/05/2021"), time = QStringLiteral("08:00:00");
    QTest::newRow("both parts fit on one line each") << 0 << date + u'|' + time;
    QTest::newRow("one pixel too narrow: the longer part is cut") << -1 << QStringLiteral("cut");
}

void tst_GridHeaders::dateTimeCellCutTheTimeNowPutsItOnTheSecondLine()
{
    QFETCH(int, extra);
    QFETCH(QString, lines);
    const QString text = QStringLiteral("05/05/2021 08:00:00");
    // Every width is measured with these same metrics, so the expected split does not depend on
    // which font is found.
    const QFontMetrics fm(QFont(QStringLiteral("Monospace"), 9));
    const int part = std::max(fm.horizontalAdvance(QStringLiteral("05/05/2021")),
                              fm.horizontalAdvance(QStringLiteral("08:00:00")));
    // Wide enough, it stays on one line; in a one-line cell it is cut as before.
    QCOMPARE(cellLines(text, fm, fm.horizontalAdvance(text), 2), QStringList{text});
    // With a one-line limit, a width that holds only one part cuts the text and ends it with
    // U+2026, the horizontal ellipsis.
    QVERIFY(cellLines(text, fm, part, 1).front().endsWith(QChar(0x2026)));
    const QStringList got = cellLines(text, fm, part + extra, 2);
    if (lines == u"cut")
        QVERIFY(got.join(QLatin1Char('|')).contains(QChar(0x2026)));
    else
        QCOMPARE(got.join(QLatin1Char('|')), lines);
}

// On a real grid, first asserts that the first date cell is too narrow for its text on one line,
// or the check would prove nothing. It then counts ink in the cell's lower half, inset 4 pixels at
// the sides and 2 at the bottom, against a background taken from the top row.
void tst_GridHeaders::dateTimeCellShowedNoTimeNowFillsItsSecondLine()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    const QRect cell = s.grid.cellRect(0, kDataOra);
    const QString text = s.model.cellText(0, kDataOra);
    QVERIFY2(QFontMetrics(s.grid.font()).horizontalAdvance(text) > cell.width(),
             "the date and time do not fit on one line");
    const QImage image = s.viewport()->grab(cell).toImage();
    const QColor background = image.pixelColor(image.width() / 2, 1);
    int ink = 0;
    for (int y = image.height() / 2 + 1; y < image.height() - 2; ++y) {
        for (int x = 4; x < image.width() - 4; ++x)
            ink += image.pixelColor(x, y) != background;
    }
    QVERIFY2(ink > 10, "the second line shows the time");
}
