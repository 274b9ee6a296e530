// SPDX-License-Identifier: GPL-3.0-or-later
// The grid as assistive technology sees it: a table of the memos with captions as headers.

#include "AccessibleEventLog.h"
#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/view/BandedGridView.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;
using pensilio::testing::memoColumns;

namespace {
struct Grid
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    BandedGridView view;
    QAccessibleInterface *iface = nullptr;
    QAccessibleTableInterface *table = nullptr;

    Grid()
    {
        memos.add(10, "first", "a\r\nb");
        memos.add(11, "second");
        memos.add(12, "third");
        model.setColumns(memoColumns());
        model.setTable(&memos.table);
        view.setModel(&model);
        view.resize(600, 300);
        view.show();
        iface = QAccessible::queryAccessibleInterface(&view);
        table = iface ? iface->tableInterface() : nullptr;
    }
};
} // namespace

class tst_GridAccessible : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsATableOfCaptionsAndCells();
    void focusedRowIsTheSelectedRowBothWays();
    void groupRowsReadTheirTextAndState();
    void panelBoxAndEmptyTextWereHiddenNowFollowTheCells();
    void keyboardOnTheHeadersTellsTheReader();
    void headerSpaceAnnouncesTheSort();
    void groupRowAnnouncesExpandedAndCollapsed();
    void headersAndRowsBeforeAChangeKeepTheirIdentity();
    void groupRowAndEmptyFooterReadOnceAcrossTheRow();
    void enteringTheGridAnnouncesTheTableThenTheCell();
};

void tst_GridAccessible::readsAsATableOfCaptionsAndCells()
{
    Grid g;
    QVERIFY(g.table);
    QCOMPARE(g.iface->role(), QAccessible::Table);
    QCOMPARE(g.table->rowCount(), 3);
    QCOMPARE(g.table->columnCount(), 3);
    // A header row and three rows of three cells, then the group-by box.
    QCOMPARE(g.iface->childCount(), 13);
    QStringList headers;
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(g.table->columnDescription(c), g.iface->child(c)->text(QAccessible::Name));
        QCOMPARE(g.iface->child(c)->role(), QAccessible::ColumnHeader);
        headers << g.table->columnDescription(c);
    }
    QCOMPARE(headers.join(QLatin1Char(',')), QStringLiteral("DataOra,Oggetto,note"));

    QAccessibleInterface *cell = g.table->cellAt(0, 2);
    QVERIFY(cell);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("a b"));
    QCOMPARE(g.table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("09/12/2025 11:00:00"));
    QAccessibleTableCellInterface *c = cell->tableCellInterface();
    QCOMPARE(c->rowIndex(), 0);
    QCOMPARE(c->columnIndex(), 2);
    QCOMPARE(c->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("note"));
    QCOMPARE(g.iface->indexOfChild(cell), 5);
    QCOMPARE(g.iface->child(5), cell);
    QVERIFY(!g.table->cellAt(3, 0));
    QVERIFY(!g.table->cellAt(0, 3));
    // A cell on screen can be found by its place.
    const QRect r = g.table->cellAt(2, 1)->rect();
    QVERIFY(!r.isEmpty());
    QCOMPARE(g.iface->childAt(r.center().x(), r.center().y()), g.table->cellAt(2, 1));

    // Cells read the model when asked, so a deleted memo is not read out afterwards.
    g.memos.table.setCurrentPosition(0);
    g.memos.table.deleteCurrent();
    QCOMPARE(g.table->rowCount(), 2);
    QCOMPARE(g.table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("second"));
}

void tst_GridAccessible::focusedRowIsTheSelectedRowBothWays()
{
    Grid g;
    QCOMPARE(g.table->selectedRows(), QList<int>{2});
    QVERIFY(g.table->selectRow(0));
    QCOMPARE(g.memos.table.currentPosition(), 0);
    QVERIFY(g.table->cellAt(0, 1)->state().selected);
    QVERIFY(!g.table->cellAt(1, 1)->state().selected);
    g.memos.table.setCurrentPosition(1);
    QCOMPARE(g.table->selectedRows(), QList<int>{1});
    QCOMPARE(g.table->selectedCellCount(), 3);
    QVERIFY(!g.table->selectRow(7));
}

void tst_GridAccessible::groupRowsReadTheirTextAndState()
{
    Grid g;
    GridViewOptions options;
    options.groupFooters = GroupFooterMode::Always;
    g.model.setOptions(options);
    QVERIFY(g.model.groupByColumn(3));
    QVERIFY(g.table);
    QCOMPARE(g.table->columnCount(), 2); // the grouped column left the header row
    QAccessibleInterface *groupRow = g.table->cellAt(0, 0);
    QCOMPARE(groupRow->text(QAccessible::Name), QStringLiteral("Oggetto : first"));
    QVERIFY(groupRow->state().expandable);
    QVERIFY(groupRow->state().collapsed);
    g.model.expandGroup(0);
    QVERIFY(g.table->cellAt(0, 0)->state().expanded);
    QCOMPARE(g.table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("a b"));
    // The footer has no value to read: it reads as the end of its group.
    QCOMPARE(g.table->cellAt(2, 0)->text(QAccessible::Name),
             QStringLiteral("End of group Oggetto : first"));
}

namespace {
// The table's children after its cells, as "role:name"; a child that does not find its way back
// to its parent, or its place there, is marked "!".
QStringList parts(QAccessibleInterface *table)
{
    QStringList out;
    const int cells = (table->tableInterface()->rowCount() + 1) *
                      table->tableInterface()->columnCount();
    for (int i = cells; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        const bool linked = table->indexOfChild(child) == i && child->parent() == table;
        out << QStringLiteral("%1%2:%3")
                   .arg(linked ? QString() : QStringLiteral("!"))
                   .arg(int(child->role()))
                   .arg(child->text(QAccessible::Name));
        for (int k = 0; k < child->childCount(); ++k) {
            QAccessibleInterface *inner = child->child(k);
            const bool innerLinked = inner->parent() == child && child->indexOfChild(inner) == k;
            out << QStringLiteral(" %1%2:%3")
                       .arg(innerLinked ? QString() : QStringLiteral("!"))
                       .arg(int(inner->role()))
                       .arg(inner->text(QAccessible::Name));
        }
    }
    return out;
}

QString roleName(QAccessible::Role role, const char *name)
{
    return QStringLiteral("%1:%2").arg(int(role)).arg(QLatin1String(name));
}
} // namespace

void tst_GridAccessible::panelBoxAndEmptyTextWereHiddenNowFollowTheCells()
{
    Grid g;
    const QString box = roleName(QAccessible::Grouping,
                                 "Drag a column header here to group by that column");
    QCOMPARE(parts(g.iface), QStringList{box});

    // A panel under the rows, while it shows.
    auto *panel = new QWidget;
    panel->setAccessibleName(QStringLiteral("filter"));
    auto *remove = new QLabel(QStringLiteral("x"), panel);
    Q_UNUSED(remove)
    g.view.setFilterPanel(panel);
    QCOMPARE(parts(g.iface), QStringList{box});
    panel->show();
    QStringList shown = parts(g.iface);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[1], roleName(QAccessible::Client, "filter"));

    // Grouped, the box is read by its column's button.
    QVERIFY(g.model.groupByColumn(3));
    shown = parts(g.iface);
    QCOMPARE(shown[0], roleName(QAccessible::Grouping, ""));
    QCOMPARE(shown[1], QLatin1Char(' ') + roleName(QAccessible::Button, "Oggetto"));
    panel->hide();

    // Nothing to show: the text the grid draws.
    g.model.ungroup();
    g.model.setRowFilter([](const memdata::Table &, memdata::RowId) { return false; });
    QCOMPARE(parts(g.iface),
             (QStringList{box, roleName(QAccessible::StaticText, "<No data to display>")}));
}

void tst_GridAccessible::keyboardOnTheHeadersTellsTheReader()
{
    Grid g;
    g.view.setFocus();
    QTRY_VERIFY(g.view.hasFocus());
    QTest::keyClick(&g.view, Qt::Key_Up, Qt::ControlModifier);
    QAccessibleInterface *focused = g.iface->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->role(), QAccessible::ColumnHeader);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("DataOra"));
    QTest::keyClick(&g.view, Qt::Key_Right);
    QTest::keyClick(&g.view, Qt::Key_G, Qt::ControlModifier);
    focused = g.iface->focusChild();
    QCOMPARE(focused->role(), QAccessible::Button);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Oggetto"));
    QVERIFY(focused->state().focused);
    QTest::keyClick(&g.view, Qt::Key_Escape);
    QCOMPARE(g.iface->focusChild()->role(), QAccessible::Cell);
}

// Regression: Space on a header sorted the rows, and the reader heard "Oggetto" again, without
// the sort.
void tst_GridAccessible::headerSpaceAnnouncesTheSort()
{
    Grid g;
    g.view.setFocus();
    QTRY_VERIFY(g.view.hasFocus());
    QTest::keyClick(&g.view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&g.view, Qt::Key_Right);
    testing::AccessibleEventLog log;
    QTest::keyClick(&g.view, Qt::Key_Space);
    QTest::keyClick(&g.view, Qt::Key_Space);
    QCOMPARE(log.text(), QStringLiteral("DescriptionChanged ColumnHeader 'Oggetto': sorted ascending\n"
                                        "DescriptionChanged ColumnHeader 'Oggetto': sorted descending"));
    QCOMPARE(g.iface->focusChild()->text(QAccessible::Description),
             QStringLiteral("sorted descending"));
    // Another column's sort leaves this one unsorted, and its header says nothing of a sort.
    QTest::keyClick(&g.view, Qt::Key_Left);
    QTest::keyClick(&g.view, Qt::Key_Space);
    QCOMPARE(g.table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().value(0)->text(
                 QAccessible::Description),
             QStringLiteral("sorted ascending"));
    QCOMPARE(g.iface->child(1)->text(QAccessible::Description), QString());
}

// Regression: Right and Left on a group row opened and closed it without a word; the state was
// read only at the next move.
void tst_GridAccessible::groupRowAnnouncesExpandedAndCollapsed()
{
    Grid g;
    QVERIFY(g.model.groupByColumn(3));
    g.view.setFocus();
    QTRY_VERIFY(g.view.hasFocus());
    g.model.setFocusedRow(0);
    testing::AccessibleEventLog log;
    QTest::keyClick(&g.view, Qt::Key_Right);
    QTest::keyClick(&g.view, Qt::Key_Right); // already open: nothing changed, nothing said
    QTest::keyClick(&g.view, Qt::Key_Left);
    QCOMPARE(log.text(), QStringLiteral("StateChanged Cell 'Oggetto : first' expanded\n"
                                        "StateChanged Cell 'Oggetto : first' collapsed"));
}

// Regression: every change of the rows made every cell a new object, the headers too: the sort
// a header announced and the opening of a group row were told of objects the reader did not
// hold, so a reader heard neither.
void tst_GridAccessible::headersAndRowsBeforeAChangeKeepTheirIdentity()
{
    Grid g;
    QVERIFY(g.table);
    // Qt hands the table the events the grid sends; offscreen it sends none, so they are given
    // here as the bridge gives them: new columns when grouped...
    QAccessibleTableModelChangeEvent reset(&g.view, QAccessibleTableModelChangeEvent::ModelReset);
    QVERIFY(g.model.groupByColumn(3));
    g.table->modelChange(&reset);
    auto idOf = [](QAccessibleInterface *iface) { return QAccessible::uniqueId(iface); };
    const QAccessible::Id header = idOf(g.iface->child(0));
    const QAccessible::Id groupRow = idOf(g.table->cellAt(0, 0));
    const QAccessible::Id below = idOf(g.table->cellAt(1, 0));
    // ...a group opened under the first row...
    QAccessibleTableModelChangeEvent opened(&g.view, QAccessibleTableModelChangeEvent::RowsInserted);
    opened.setFirstRow(1);
    opened.setLastRow(1);
    g.table->modelChange(&opened);
    QCOMPARE(idOf(g.iface->child(0)), header);
    QCOMPARE(idOf(g.table->cellAt(0, 0)), groupRow);
    QVERIFY(idOf(g.table->cellAt(1, 0)) != below);
    // ...the rows read again after a sort...
    g.table->modelChange(&reset);
    QCOMPARE(idOf(g.iface->child(0)), header);
    QVERIFY(idOf(g.table->cellAt(0, 0)) != groupRow);
    // ...and other columns, whose headers are other objects.
    g.model.ungroup();
    g.table->modelChange(&reset);
    QVERIFY(idOf(g.iface->child(0)) != header);
    QCOMPARE(g.iface->child(0)->text(QAccessible::Name), QStringLiteral("DataOra"));
}

// Regression: a group row read "Oggetto : first" in every column, and a footer was a row of
// empty cells.
void tst_GridAccessible::groupRowAndEmptyFooterReadOnceAcrossTheRow()
{
    Grid g;
    GridViewOptions options;
    options.groupFooters = GroupFooterMode::Always;
    g.model.setOptions(options);
    QVERIFY(g.model.groupByColumn(3));
    const int columns = g.table->columnCount();
    for (const int row : {0, 1}) { // the group row, its footer
        QAccessibleInterface *first = g.table->cellAt(row, 0);
        QCOMPARE(first->tableCellInterface()->columnExtent(), columns);
        for (int c = 1; c < columns; ++c) {
            QCOMPARE(g.table->cellAt(row, c), first);
            QAccessibleInterface *covered = g.iface->child((row + 1) * columns + c);
            QVERIFY(covered->state().invisible);
            QCOMPARE(covered->text(QAccessible::Name), QString());
        }
    }
    g.view.setFocus();
    QTRY_VERIFY(g.view.hasFocus());
    g.model.setFocusedRow(0);
    testing::AccessibleEventLog log;
    // Across a group row the reader stays on its one cell: nothing new to hear.
    QTest::keyClick(&g.view, Qt::Key_End);
    QTest::keyClick(&g.view, Qt::Key_Home);
    QCOMPARE(log.text(), QString());
    QCOMPARE(g.iface->focusChild(), g.table->cellAt(0, 0));
}

// Regression: the cell's focus event came before the table's, so the last thing heard on
// entering the grid was the table's name. Qt tells of the table within setFocus; the cell is told
// after it has returned.
void tst_GridAccessible::enteringTheGridAnnouncesTheTableThenTheCell()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowActive(&g.view));
    g.memos.table.setCurrentPosition(1);
    g.view.clearFocus();
    testing::AccessibleEventLog log;
    g.view.setFocus(Qt::TabFocusReason);
    QVERIFY(g.view.hasFocus());
    QCOMPARE(log.lines, QStringList());
    QTRY_COMPARE(log.lines, QStringList{QStringLiteral("Focus Cell '09/12/2025 11:00:00'")});
}

QTEST_MAIN(tst_GridAccessible)
#include "tst_gridaccessible.moc"
