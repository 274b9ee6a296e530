// SPDX-License-Identifier: GPL-3.0-or-later
// Grouping in the grid widget, driven as a user drives it: dragging a header into the group-by
// box and back out, the box's button, expand buttons, and the keys over group rows.

#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/view/BandedGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;

namespace {
// Column indexes into the memo columns; the Screen setup turns grouping on for kOggetto alone, so
// it is the only header a drag can group by.
constexpr int kDataOra = 1, kOggetto = 3, kNote = 4;

// Builds a shown grid over four memos whose subjects b, a, b and B give three groups once grouped
// by subject; each test makes its own Screen.
struct Screen
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    BandedGridView grid;

    Screen()
    {
        // The notes name the data rows in rows(): b1 and b3 share subject b, while B differs from
        // b only in case and gets a group of its own.
        memos.add(1, "b", "b1");
        memos.add(2, "a", "a2");
        memos.add(3, "b", "b3");
        memos.add(4, "B", "B4");
        // The callback runs once per column index c, so grouping and filtering are switched on for
        // the subject column only.
        model.setColumns(testing::memoColumns([](int c, GridColumn &column) {
            column.options.grouping = c == kOggetto;
            column.options.filtering = c == kOggetto;
        }));
        GridViewOptions options;
        options.columnAutoWidth = true;
        // With footers always on, every group row is followed by a footer even while collapsed,
        // which is why each group in the expected strings carries a trailing _.
        options.groupFooters = GroupFooterMode::Always;
        model.setOptions(options);
        model.setTable(&memos.table);
        grid.setModel(&model);
        // This size fixes the geometry that headerRect, groupButtonRect and the drop point (300,
        // 10) are read against.
        grid.resize(700, 400);
        grid.show();
    }
    QWidget *viewport() { return grid.viewport(); }
    // Group rows as "[value]" ("+" when expanded), data rows by note, footers "_"; '*' focus.
    QString rows() const
    {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i) {
            const GridRow r = model.rowAt(i);
            QString s =
                r.kind == RowKind::Group
                    ? QLatin1Char('[') + QString::fromLatin1(model.groupValueText(i)) +
                          QLatin1Char(']') +
                          (model.isGroupExpanded(i) ? QStringLiteral("+") : QString())
                : r.kind == RowKind::GroupFooter
                    ? QStringLiteral("_")
                    : QString::fromLatin1(memos.table.text(r.row, memos.note).toByteArray());
            // A leading star marks the focused row, so one string checks both order and focus.
            out << (i == model.focusedRow() ? QLatin1Char('*') + s : s);
        }
        return out.join(QLatin1Char('|'));
    }
    // Presses at 'from', moves past the drag distance to 'to' and releases there.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        // The events go to the viewport through sendEvent, so no event loop turn is needed; the
        // button is always Left, and 'buttons' tells whether it is still held.
        auto send = [this, mods](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, viewport()->mapToGlobal(at), Qt::LeftButton, buttons, mods);
            QApplication::sendEvent(viewport(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A move in between, one pixel below the midpoint, lets the widget see the drag start
        // before the pointer reaches 'to'; the pixel keeps it apart from the press point even when
        // the two ends lie close.
        send(QEvent::MouseMove, (from + to) / 2 + QPoint(0, 1), Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        // The release reports no buttons held, as a real release does, and lands at 'to', where
        // the drop is decided.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // (300, 10) lies inside the group-by box at this window size, as dropRules shows by grouping
    // there.
    void groupBySubject() { drag(grid.headerRect(kOggetto).center(), QPoint(300, 10)); }
};
} // namespace

class tst_GroupingView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dropRules_data();
    void dropRules();
    void groupButtonReversesAndDragsBack();
    void groupByBoxTextIsTheStockText();
    void expandButtonAndDoubleClick();
    void groupKeys_data();
    void groupKeys();
    void upAndDownCrossGroupRowsAndSkipFooters();
    void groupRowCopiesAndDeletesNothing();
    void groupIndentShiftsTheColumns();
};

// Only the subject column allows grouping, so -1, no grouping, is expected after dropping the date
// or the note header.
void tst_GroupingView::dropRules_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("grouped");
    QTest::newRow("subject groups") << kOggetto << kOggetto;
    QTest::newRow("date does not") << kDataOra << -1;
    QTest::newRow("note does not") << kNote << -1;
}

void tst_GroupingView::dropRules()
{
    QFETCH(int, column);
    QFETCH(int, grouped);
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    // Sort keys are read before the drag so that a changed list would show a press and release
    // taken as a header click.
    const std::vector<SortKey> before = s.model.sortKeys();
    s.drag(s.grid.headerRect(column).center(), QPoint(300, 10));
    QCOMPARE(s.model.groupColumn(), grouped);
    QVERIFY(s.model.sortKeys() == before); // a drag is no click
    if (grouped >= 0) {
        // Groups come in ascending code-page order, uppercase B before a and b, all collapsed,
        // with focus on the first group row.
        QCOMPARE(s.rows(), QStringLiteral("*[B]|_|[a]|_|[b]|_"));
        QVERIFY(s.grid.headerRect(kOggetto).isNull()); // the column left the header row
        QVERIFY(!s.grid.groupButtonRect().isNull());
    }
}

void tst_GroupingView::groupButtonReversesAndDragsBack()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    s.groupBySubject();
    // Read once and used as the press point for both drags below.
    const QPoint button = s.grid.groupButtonRect().center();
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, button);
    // A click on the button, with no drag, flips the order to descending; focus stays on the [B]
    // group, which moves to row 4.
    QCOMPARE(s.model.groupOrder(), Qt::DescendingOrder);
    QCOMPARE(s.rows(), QStringLiteral("[b]|_|[a]|_|*[B]|_"));
    // Dropped inside the box again, the button stays.
    s.drag(button, button + QPoint(40, 0));
    QCOMPARE(s.model.groupColumn(), kOggetto);
    // Dragged back onto the header row, the grouping goes and the column returns.
    s.drag(button, s.grid.headerRect(kDataOra).center());
    QCOMPARE(s.model.groupColumn(), -1);
    QVERIFY(!s.grid.headerRect(kOggetto).isNull());
    // Ungrouped, the memos return as data rows in table order, and focus lands on B4, the one memo
    // of the group that had focus.
    QCOMPARE(s.rows(), QStringLiteral("b1|a2|b3|*B4"));
}

void tst_GroupingView::groupByBoxTextIsTheStockText()
{
    // What the box reads comes from the stock texts when it is drawn: an installed empty text
    // leaves the box without ink.
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    // Counts pixels of the box that differ from the colour two pixels in from its top right
    // corner, taken as the box's background; drawn text raises the count.
    auto inkInBox = [&s] {
        const QImage image = s.viewport()->grab().toImage();
        const QRect box = s.grid.groupByBoxRect();
        const QColor background = image.pixelColor(box.right() - 2, box.top() + 2);
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += image.pixelColor(x, y) != background;
        return ink;
    };
    // More than 20 differing pixels means the stock text is drawn.
    QVERIFY(inkInBox() > 20);
    // The empty text is installed under the box's stock text; the next grab renders the box again,
    // so the count sees it.
    setStockText(QStringLiteral("Drag a column header here to group by that column"), QString());
    QCOMPARE(inkInBox(), 0);
    // Puts the stock texts back after the check.
    resetStockTexts();
}

void tst_GroupingView::expandButtonAndDoubleClick()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    s.groupBySubject();
    // Row 4 is the collapsed [b] group row in *[B]|_|[a]|_|[b]|_; its expand button both opens the
    // group and moves focus to it.
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, s.grid.expandButtonRect(4).center());
    QCOMPARE(s.rows(), QStringLiteral("[B]|_|[a]|_|*[b]+|b1|b3|_"));
    // The same button at the same row index collapses the group again.
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, s.grid.expandButtonRect(4).center());
    QCOMPARE(s.rows(), QStringLiteral("[B]|_|[a]|_|*[b]|_"));
    // A click on the row elsewhere only focuses it; a double click opens it.
    const QPoint text = s.grid.rowRect(2).center();
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, text);
    QCOMPARE(s.rows(), QStringLiteral("[B]|_|*[a]|_|[b]|_"));
    QTest::mouseDClick(s.viewport(), Qt::LeftButton, {}, text);
    QCOMPARE(s.rows(), QStringLiteral("[B]|_|*[a]+|a2|_|[b]|_"));
}

void tst_GroupingView::groupKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // Starting on the collapsed group row of b.
    QTest::newRow("right expands") << "Right"
                                   << "[B]|_|[a]|_|*[b]+|b1|b3|_";
    QTest::newRow("left collapses") << "Right,Left"
                                    << "[B]|_|[a]|_|*[b]|_";
    // K+, K- and K* are spelled out by groupKeys as keypad keys; every other entry goes through
    // QKeySequence.
    QTest::newRow("keypad plus and minus") << "K+"
                                           << "[B]|_|[a]|_|*[b]+|b1|b3|_";
    QTest::newRow("keypad minus") << "K+,K-"
                                  << "[B]|_|[a]|_|*[b]|_";
    // Keypad multiply opens the focused group as keypad plus does.
    QTest::newRow("keypad multiply") << "K*"
                                     << "[B]|_|[a]|_|*[b]+|b1|b3|_";
    // The plus of the main keyboard is no expand key.
    QTest::newRow("plain plus") << "+"
                                << "[B]|_|[a]|_|*[b]|_";
    // On a data row Left and Right move the focused cell instead.
    QTest::newRow("right on a data row") << "Right,Down,Right,Left"
                                         << "[B]|_|[a]|_|[b]+|*b1|b3|_";
}

void tst_GroupingView::groupKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    Screen s;
    // Grouped through the model and never shown: key events go straight to the grid widget, so no
    // window is needed.
    s.model.groupByColumn(kOggetto);
    // Row 4 is the collapsed [b] group row, where every data row starts.
    s.model.setFocusedRow(4);
    // Entries are split on commas, so "K+,K-" is two keys.
    for (const QString &k : keys.split(QLatin1Char(','))) {
        if (k == QLatin1String("K+"))
            QTest::keyClick(&s.grid, Qt::Key_Plus, Qt::KeypadModifier);
        else if (k == QLatin1String("K-"))
            QTest::keyClick(&s.grid, Qt::Key_Minus, Qt::KeypadModifier);
        else if (k == QLatin1String("K*"))
            QTest::keyClick(&s.grid, Qt::Key_Asterisk, Qt::KeypadModifier);
        else
            QTest::keySequence(&s.grid, QKeySequence(k));
    }
    QCOMPARE(s.rows(), expected);
}

void tst_GroupingView::upAndDownCrossGroupRowsAndSkipFooters()
{
    Screen s;
    s.model.groupByColumn(kOggetto);
    // Expanded, the rows are [B]+ 0, B4 1, footer 2, [a]+ 3, a2 4, footer 5, [b]+ 6, b1 7, b3 8,
    // footer 9.
    s.model.expandAll();
    s.model.setFocusedRow(0);
    QCOMPARE(s.rows(), QStringLiteral("*[B]+|B4|_|[a]+|a2|_|[b]+|b1|b3|_"));
    QTest::keyClick(&s.grid, Qt::Key_Down);
    QTest::keyClick(&s.grid, Qt::Key_Down); // over the footer to the next group row
    QCOMPARE(s.rows(), QStringLiteral("[B]+|B4|_|*[a]+|a2|_|[b]+|b1|b3|_"));
    // Up from [a] at 3 passes footer 2 and stops on B4 at 1.
    QTest::keyClick(&s.grid, Qt::Key_Up);
    QCOMPARE(s.rows(), QStringLiteral("[B]+|*B4|_|[a]+|a2|_|[b]+|b1|b3|_"));
    // Focus on a data row also moves the table's current row to that memo.
    QCOMPARE(s.memos.table.text(s.memos.table.currentRow(), s.memos.note).toByteArray(),
             QByteArray("B4"));
    QTest::keyClick(&s.grid, Qt::Key_End, Qt::ControlModifier); // the last row is a footer
    // Ctrl+End aims at footer 9 and settles on b3 at 8, the last row that takes focus.
    QCOMPARE(s.rows(), QStringLiteral("[B]+|B4|_|[a]+|a2|_|[b]+|b1|*b3|_"));
    QTest::keyClick(&s.grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(s.model.focusedRow(), 0);
}

void tst_GroupingView::groupRowCopiesAndDeletesNothing()
{
    Screen s;
    s.model.groupByColumn(kOggetto);
    // Row 2 is the collapsed [a] group row.
    s.model.setFocusedRow(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&s.grid, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C on a group row leaves the clipboard as it was set, so nothing was copied.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(&s.grid, Qt::Key_Delete);
    // Delete on a group row removes no memo.
    QCOMPARE(s.memos.table.recordCount(), 4);
    // Inside the group, Delete removes the focused memo and keeps the grouping.
    QTest::keyClick(&s.grid, Qt::Key_Right);
    QTest::keyClick(&s.grid, Qt::Key_Down);
    QTest::keyClick(&s.grid, Qt::Key_Delete);
    QCOMPARE(s.memos.table.recordCount(), 3);
    // With a2 gone, its group and footer go too, and focus falls on row 2, now the [b] group row.
    QCOMPARE(s.rows(), QStringLiteral("[B]|_|*[b]|_"));
}

void tst_GroupingView::groupIndentShiftsTheColumns()
{
    Screen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.grid));
    // Left edge of the first shown column before grouping.
    const int left = s.grid.headerRect(kDataOra).left();
    s.model.groupByColumn(kOggetto);
    // Grouping adds an indent, so the date column starts further right.
    QVERIFY(s.grid.headerRect(kDataOra).left() > left);
    // The columns still fill the width exactly.
    QCOMPARE(s.grid.headerRect(kNote).right() + 1, s.viewport()->width());
    s.model.ungroup();
    // Ungrouping gives back exactly the edge read before.
    QCOMPARE(s.grid.headerRect(kDataOra).left(), left);
}

QTEST_MAIN(tst_GroupingView)
#include "tst_groupingview.moc"
