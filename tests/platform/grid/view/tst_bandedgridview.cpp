// SPDX-License-Identifier: GPL-3.0-or-later
// The grid widget driven as a user drives it: keys, clicks, wheel, focus in and out.

#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/view/BandedGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;
using pensilio::testing::memoColumns;
using pensilio::testing::rowList;

namespace {
// A window holding the grid and a line edit to take the focus away.
struct Screen
{
    // Member order matters, since members are destroyed in reverse order: the window and its grid
    // go before the checker and the model, and the model goes before the memo table it shows.
    GridMemos memos;
    GridViewModel model;
    // Built on the model declared just above, which must therefore stay ahead of it.
    testing::GridModelChecker modelChecker{model};
    QWidget window;
    // Both widgets are created in the constructor and owned by the window once the layout adds
    // them.
    BandedGridView *grid = nullptr;
    QLineEdit *other = nullptr;

    // Memo i gets the subject "m" plus i and a time i minutes after 8:00, so memo 1 is at 08:01
    // and display order equals insertion order. The window is shown but not awaited, so tests that
    // need real geometry wait for exposure themselves.
    explicit Screen(int memoCount, int width = 600, int height = 400)
    {
        for (int i = 0; i < memoCount; ++i)
            memos.add(GridMemos::at(8, 0).addMSecs(qint64(i) * 60'000),
                      QByteArray("m") + QByteArray::number(i));
        model.setColumns(memoColumns());
        GridViewOptions options;
        // Auto width and hide selection start on. Tests that need otherwise change the options
        // afterwards.
        options.columnAutoWidth = true;
        options.hideSelection = true;
        model.setOptions(options);
        model.setTable(&memos.table);
        // Zero margins let the grid take the window's full width, with the line edit below it.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new BandedGridView;
        grid->setModel(&model);
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(width, height);
        window.show();
    }
    // Returns false when the window never becomes active or the grid does not keep the focus; the
    // caller then skips the test.
    bool activate()
    {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }
    QString subjects() const { return rowList(model, memos.oggetto); }
    // Samples a pixel 2 px inside the cell's bottom-left corner from a fresh grab of the viewport,
    // keeping clear of the cell's edges.
    QColor pixelIn(int row, int column) const
    {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->cellRect(row, column);
        return image.pixelColor(cell.left() + 2, cell.bottom() - 2);
    }
};
} // namespace

class tst_BandedGridView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnsFillTheWidth_data();
    void columnsFillTheWidth();
    void fixedBandStaysWhileTheOthersScrollSideways();
    void keyboardMovesTheFocusedRow_data();
    void keyboardMovesTheFocusedRow();
    void homeAndEndMoveTheFocusedCell();
    void deleteKeys_data();
    void deleteKeys();
    void copyKeys_data();
    void copyKeys();
    void clickFocusesTheRowAndHeaderClicksSort();
    void tableMovesScrollTheFocusedRowIntoView();
    void wheelScrolls();
    void hideSelectionWhileUnfocused();
    void emptyGridShowsTheStockText();
    void editingSearchingAndMenusStayOff();
};

// 400 and 790 are narrower than the 1050 pixels the two bands take at natural width (382 + 668),
// and 1600 is wider, so auto width must shrink in two rows and stretch in one.
void tst_BandedGridView::columnsFillTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("790") << 790;
    QTest::newRow("400") << 400;
    QTest::newRow("1600") << 1600;
}

// Only the three visible columns are laid out, and check() must return an empty string.
void tst_BandedGridView::columnsFillTheWidth()
{
    QFETCH(int, width);
    Screen s(3, width);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    const GridLayout &layout = s.grid->columnLayout();
    QCOMPARE(layout.columns().size(), size_t(3));
    QCOMPARE(layout.check(), QString());
    // Indicator plus columns end exactly at the viewport's right edge: no sideways scrolling.
    const int right = s.grid->metrics().indicatorWidth + layout.width();
    QCOMPARE(right, s.grid->viewport()->width());
    QCOMPARE(s.grid->horizontalScrollBar()->maximum(), 0);
    // Header 4 is Note, the rightmost visible column, so its right edge is where the columns end.
    QCOMPARE(s.grid->headerRect(4).right() + 1, right);
    // Rows and headers are two text lines high.
    QCOMPARE(s.grid->headerRect(4).height(), 2 * s.grid->metrics().headerLineHeight);
    QVERIFY(s.grid->rowRect(0).height() > 2 * QFontMetrics(s.grid->font()).height());
}

// With auto width off, the bands keep their 382 and 668 pixels.
void tst_BandedGridView::fixedBandStaysWhileTheOthersScrollSideways()
{
    Screen s(3, 700);
    GridViewOptions options = s.model.options();
    options.columnAutoWidth = false;
    s.model.setOptions(options);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    // Natural widths: 382 + 668 do not fit in 700, so the view scrolls sideways.
    QScrollBar *h = s.grid->horizontalScrollBar();
    // For example, with a 20-pixel indicator and a 680-pixel viewport, the maximum is 20 + 1050 -
    // 680 = 390.
    QCOMPARE(h->maximum(), s.grid->metrics().indicatorWidth + 1050 - s.grid->viewport()->width());
    const QRect subject = s.grid->headerRect(3);
    const QRect note = s.grid->headerRect(4);
    // Scrolling by 100 leaves the fixed band's Oggetto header in place, while the Note header and
    // its cells shift 100 pixels left.
    h->setValue(100);
    QCOMPARE(s.grid->headerRect(3), subject);
    QCOMPARE(s.grid->headerRect(4), note.translated(-100, 0));
    QCOMPARE(s.grid->cellRect(0, 4).left(), note.left() - 100);
}

// -1 and -2 stand for one page and for 49 less a page, which the test resolves once rowsPerPage is
// known. With a page of 10, "PgUp" expects 39.
void tst_BandedGridView::keyboardMovesTheFocusedRow_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("expected");

    // 50 memos, the last one focused at first (the table's current row after posting).
    QTest::newRow("up") << "Up" << 48;
    QTest::newRow("down at the end stays") << "Down" << 49;
    QTest::newRow("ctrl home") << "Ctrl+Home" << 0;
    QTest::newRow("ctrl home, down, down") << "Ctrl+Home,Down,Down" << 2;
    QTest::newRow("ctrl home, up stays") << "Ctrl+Home,Up" << 0;
    QTest::newRow("ctrl home, page down") << "Ctrl+Home,PgDown" << -1; // one page
    QTest::newRow("page up") << "PgUp" << -2;                          // 49 less a page
    QTest::newRow("ctrl end") << "Ctrl+Home,Ctrl+End" << 49;
    // PgUp followed by two PgDowns overshoots the last row and stops at 49.
    QTest::newRow("page down past the end") << "PgUp,PgDown,PgDown" << 49;
}

void tst_BandedGridView::keyboardMovesTheFocusedRow()
{
    QFETCH(QString, keys);
    QFETCH(int, expected);
    Screen s(50);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    const int page = s.grid->rowsPerPage();
    // A page of 3 to 19 rows keeps the page-based targets apart from 0, from 49 and from each
    // other.
    QVERIFY(page > 2 && page < 20);
    if (expected == -1)
        expected = page;
    if (expected == -2)
        expected = 49 - page;

    // Each comma-separated part is sent as its own key sequence, in order.
    for (const QString &k : keys.split(QLatin1Char(',')))
        QTest::keySequence(s.grid, QKeySequence(k));
    QCOMPARE(s.model.focusedRow(), expected);
    // The table's current record follows the focused row.
    QCOMPARE(s.memos.table.currentPosition(), expected);
    // The focused row is on screen.
    QVERIFY(!s.grid->rowRect(expected).isNull());
    QVERIFY(s.grid->rowRect(expected).bottom() < s.grid->viewport()->height());
}

// The grid starts on column 1, DataOra, the first visible column. End goes to 4 (Note), Left lands
// on 3 (Oggetto), and Home stops at 1 rather than at the hidden RecId column 0.
void tst_BandedGridView::homeAndEndMoveTheFocusedCell()
{
    Screen s(3);
    QCOMPARE(s.grid->focusedColumn(), 1);
    QTest::keyClick(s.grid, Qt::Key_End);
    QCOMPARE(s.grid->focusedColumn(), 4);
    QTest::keyClick(s.grid, Qt::Key_Left);
    QCOMPARE(s.grid->focusedColumn(), 3);
    QTest::keyClick(s.grid, Qt::Key_Home);
    QCOMPARE(s.grid->focusedColumn(), 1);
    QCOMPARE(s.model.focusedRow(), 2); // the row stays
}

// Plain, Ctrl and keypad Delete remove the focused m1 and put the focus on m2. Shift and Alt leave
// the table alone.
void tst_BandedGridView::deleteKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    QTest::newRow("delete") << int(Qt::NoModifier) << "m0,*m2";
    QTest::newRow("ctrl delete") << int(Qt::ControlModifier) << "m0,*m2";
    QTest::newRow("keypad delete") << int(Qt::KeypadModifier) << "m0,*m2";
    QTest::newRow("shift delete") << int(Qt::ShiftModifier) << "m0,*m1,m2";
    QTest::newRow("alt delete") << int(Qt::AltModifier) << "m0,*m1,m2";
}

void tst_BandedGridView::deleteKeys()
{
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    Screen s(3);
    s.model.setFocusedRow(1);
    QTest::keyClick(s.grid, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    // No question is asked: the memo is gone from the table at once.
    QCOMPARE(s.subjects(), expected);
    // There is one more record than commas in the expected list: "m0,*m2" means 2 records.
    QCOMPARE(s.memos.table.recordCount(), expected.count(QLatin1Char(',')) + 1);
}

void tst_BandedGridView::copyKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("ctrl c") << "Ctrl+C";
    QTest::newRow("ctrl insert") << "Ctrl+Ins";
}

// The clipboard is set first so a stale copy cannot pass. The copy is a tab-separated header line
// of the visible fields, then the focused memo (m1 at 08:01 with an empty note), each line ending
// in CR LF. The header spells the note field as the table does, not as the column's "Note".
void tst_BandedGridView::copyKeys()
{
    QFETCH(QString, keys);
    Screen s(3);
    s.model.setFocusedRow(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(s.grid, QKeySequence(keys));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("DataOra\tOggetto\tnote\r\n09/12/2025 08:01:00\tm1\t\r\n"));

    // Nothing focused: the clipboard keeps what it had.
    s.memos.table.append();
    // Set again so the comparison below shows that the keys wrote nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(s.grid, QKeySequence(keys));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void tst_BandedGridView::clickFocusesTheRowAndHeaderClicksSort()
{
    Screen s(3);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    // Clicking the Note cell of row 0 moves the focused row, the table's current record and the
    // focused column there together.
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, s.grid->cellRect(0, 4).center());
    QCOMPARE(s.subjects(), QStringLiteral("*m0,m1,m2"));
    QCOMPARE(s.memos.table.currentPosition(), 0);
    QCOMPARE(s.grid->focusedColumn(), 4);

    const QPoint subjectHeader = s.grid->headerRect(3).center();
    // The first click on the Oggetto header sorts ascending, which leaves m0, m1, m2 as they were.
    // The second click reverses the order and the focus follows m0 to the bottom. Ctrl+click
    // clears the sort and restores table order.
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, subjectHeader);
    QCOMPARE(s.subjects(), QStringLiteral("*m0,m1,m2"));
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, subjectHeader);
    QCOMPARE(s.subjects(), QStringLiteral("m2,m1,*m0"));
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, subjectHeader);
    QVERIFY(s.model.sortKeys().empty());
    QCOMPARE(s.subjects(), QStringLiteral("*m0,m1,m2"));
}

void tst_BandedGridView::tableMovesScrollTheFocusedRowIntoView()
{
    // 200 memos are many more than a page, so row 120 starts off screen, and moving the table's
    // current record alone must bring it into view.
    Screen s(200);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.memos.table.setCurrentPosition(0);
    QCOMPARE(s.grid->firstVisibleRow(), 0);
    s.memos.table.setCurrentPosition(120);
    QVERIFY(!s.grid->rowRect(120).isNull());
    QVERIFY(s.grid->rowRect(120).bottom() < s.grid->viewport()->height());
}

void tst_BandedGridView::wheelScrolls()
{
    Screen s(200);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.memos.table.setCurrentPosition(0);
    // A vertical angle delta of -120 is one wheel notch towards the user, which scrolls down. The
    // point lies inside the viewport.
    QWheelEvent wheel(QPointF(50, 150), s.grid->viewport()->mapToGlobal(QPointF(50, 150)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.grid->viewport(), &wheel);
    QVERIFY(s.grid->firstVisibleRow() > 0);
    QCOMPARE(s.model.focusedRow(), 0); // scrolling does not move the focus
}

void tst_BandedGridView::hideSelectionWhileUnfocused()
{
    Screen s(3);
    if (!s.activate())
        QSKIP("the platform gives no keyboard focus");
    // Compares the Note cell of the focused row 1, and of row 0, against the palette's Highlight
    // and Base colours.
    s.model.setFocusedRow(1);
    const QColor highlight = s.grid->palette().color(QPalette::Highlight);
    const QColor base = s.grid->palette().color(QPalette::Base);
    QCOMPARE(s.pixelIn(1, 4), highlight);
    QCOMPARE(s.pixelIn(0, 4), base);

    s.other->setFocus();
    // QTRY_VERIFY keeps polling until the grid has lost the focus, and only then is the repaint
    // sampled.
    QTRY_VERIFY(!s.grid->hasFocus());
    QCOMPARE(s.pixelIn(1, 4), base);

    // Without hide selection the row stays highlighted.
    GridViewOptions options = s.model.options();
    options.hideSelection = false;
    // Changing the option alone, with the focus still elsewhere, brings the highlight back.
    s.model.setOptions(options);
    QCOMPARE(s.pixelIn(1, 4), highlight);
}

void tst_BandedGridView::emptyGridShowsTheStockText()
{
    Screen s(0);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    // With no memos nothing is focused, and the only thing drawn in the data area should be the
    // empty-grid text.
    QCOMPARE(s.model.focusedRow(), -1);
    const int top = s.grid->metrics().dataTop();
    // Counts pixels that differ from Base below the header area and right of the indicator, so a
    // drawn text yields ink and a blank area yields 0.
    auto inkInDataArea = [&s, top] {
        const QImage image = s.grid->viewport()->grab().toImage();
        const QColor base = s.grid->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = top; y < image.height(); ++y)
            for (int x = s.grid->metrics().indicatorWidth; x < image.width(); ++x)
                ink += image.pixelColor(x, y) != base;
        return ink;
    };
    QVERIFY(inkInDataArea() > 20);
    // The text comes through the stock-text lookup: an installed empty text leaves no ink.
    setStockText(QStringLiteral("<No data to display>"), QString());
    QCOMPARE(inkInDataArea(), 0);
    // The stock-text table is global, and resetting it keeps the empty text from reaching later
    // tests.
    resetStockTexts();
}

void tst_BandedGridView::editingSearchingAndMenusStayOff()
{
    Screen s(3);
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.model.setFocusedRow(1);
    // This child list, taken before any input, is compared at the end, so any editor or popup
    // widget created along the way would show up.
    const QList<QWidget *> children = s.grid->findChildren<QWidget *>();
    // No editor opens, no row is added, typing searches nothing.
    for (const char *keys : {"Return", "F2", "Ins", "M", "2"})
        QTest::keySequence(s.grid, QKeySequence(QString::fromLatin1(keys)));
    // A right click on a header or an indicator opens no menu and sorts nothing.
    QTest::mouseClick(s.grid->viewport(), Qt::RightButton, {}, s.grid->headerRect(3).center());
    // The point is 2 pixels into the indicator column, just below headerTop(), so it hits the
    // indicator rather than a column header.
    QTest::mouseClick(s.grid->viewport(), Qt::RightButton, {},
                      QPoint(2, s.grid->metrics().headerTop() + 2));
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {},
                      QPoint(2, s.grid->metrics().headerTop() + 2));
    // The unchanged focus, Browse table state, empty sort keys and absent popup show that none of
    // the keys or clicks had any effect.
    QCOMPARE(s.subjects(), QStringLiteral("m0,*m1,m2"));
    QCOMPARE(s.memos.table.state(), memdata::TableState::Browse);
    QVERIFY(s.model.sortKeys().empty());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(s.grid->findChildren<QWidget *>(), children);
}

QTEST_MAIN(tst_BandedGridView)
#include "tst_bandedgridview.moc"
