// SPDX-License-Identifier: GPL-3.0-or-later
// How the grid's model announces its rows: every change is announced before and after it is
// made, and a listener reads, at each announcement, as many rows as it was told of, the rows it
// knew outside the change, and a sound focus and column state. Also the checks of the focus and
// of the column state themselves.

#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/model/GridColumnState.h"
#include "platform/grid/model/GridFocus.h"

#include <QRandomGenerator>
#include <QTest>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::GridMemos;

namespace {
constexpr int kDataOra = 1, kOggetto = 3, kNote = 4;

GridColumnSet groupingColumns()
{
    return testing::memoColumns(
        [](int c, GridColumn &column) { column.options.grouping = c == kOggetto || c == kNote; });
}

enum class Setup
{
    Plain,
    SortedByNote,
    Filtered,
    GroupedCollapsed,
    GroupedExpandedFooters,
    GroupedFootersWhenExpanded,
    GroupedSortedFiltered
};

// A view over a few memos whose subjects and notes repeat, so that groups come and go.
struct View
{
    GridMemos memos;
    GridViewModel model;
    // It checks the announcements as well, with a GridAnnouncementChecker.
    testing::GridModelChecker modelChecker{model};

    explicit View(Setup setup)
    {
        model.setColumns(groupingColumns());
        GridViewOptions options;
        options.groupFooters = setup == Setup::GroupedExpandedFooters ? GroupFooterMode::Always
                               : setup == Setup::GroupedFootersWhenExpanded
                                   ? GroupFooterMode::WhenExpanded
                                   : GroupFooterMode::Never;
        model.setOptions(options);
        for (int i = 0; i < 12; ++i)
            memos.add(8 + i, subject(i % 4), note(i % 3));
        model.setTable(&memos.table);
        switch (setup) {
        case Setup::Plain:
            break;
        case Setup::SortedByNote:
            model.setSortKeys({{kNote, Qt::AscendingOrder}});
            break;
        case Setup::Filtered:
            filterOutSubject("s1");
            break;
        case Setup::GroupedCollapsed:
            model.groupByColumn(kOggetto);
            break;
        case Setup::GroupedExpandedFooters:
        case Setup::GroupedFootersWhenExpanded:
            model.groupByColumn(kOggetto);
            model.expandAll();
            break;
        case Setup::GroupedSortedFiltered:
            model.groupByColumn(kOggetto);
            model.setSortKeys({{kNote, Qt::DescendingOrder}});
            filterOutSubject("s1");
            model.expandGroup(0);
            break;
        }
    }
    static QByteArray subject(int n) { return QByteArray("s") + QByteArray::number(n); }
    static QByteArray note(int n) { return QByteArray("n") + QByteArray::number(n); }
    void filterOutSubject(const QByteArray &hidden)
    {
        const int field = memos.oggetto;
        model.setRowFilter([field, hidden](const memdata::Table &t, memdata::RowId row) {
            return t.text(row, field).toByteArray() != hidden;
        });
    }
    // Makes the memo shown at a row current, when it shows one.
    void focus(int index)
    {
        if (model.rowCount() > 0)
            model.setFocusedRow(index % model.rowCount());
    }
};

void addSetups()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("plain") << Setup::Plain;
    QTest::newRow("sorted") << Setup::SortedByNote;
    QTest::newRow("filtered") << Setup::Filtered;
    QTest::newRow("grouped, collapsed") << Setup::GroupedCollapsed;
    QTest::newRow("grouped, expanded, footers") << Setup::GroupedExpandedFooters;
    QTest::newRow("grouped, footers when expanded") << Setup::GroupedFootersWhenExpanded;
    QTest::newRow("grouped, sorted, filtered") << Setup::GroupedSortedFiltered;
}
} // namespace

class tst_GridAnnouncements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyChangeIsAnnouncedBeforeAndAfter_data();
    void everyChangeIsAnnouncedBeforeAndAfter();
    void randomChangesKeepEveryAnnouncementTrue_data();
    void randomChangesKeepEveryAnnouncementTrue();
    void removedRowIsReadableUntilItsRemovalIsDone_data();
    void removedRowIsReadableUntilItsRemovalIsDone();
    void movedRowIsAtItsOldPlaceUntilItsMoveIsDone();
    void focusCheckFindsAFocusOutsideTheRows_data();
    void focusCheckFindsAFocusOutsideTheRows();
    void columnStateCheckFindsAGroupingColumnThatCannotGroup_data();
    void columnStateCheckFindsAGroupingColumnThatCannotGroup();
    void sortKeyOnAColumnThatLostItsFieldOrderedByNoField_data();
    void sortKeyOnAColumnThatLostItsFieldOrderedByNoField();
};

void tst_GridAnnouncements::everyChangeIsAnnouncedBeforeAndAfter_data()
{
    addSetups();
}

// Each kind of change in turn: the checkers attached to the view fail the test at the first
// announcement that does not describe the rows as a listener reads them.
void tst_GridAnnouncements::everyChangeIsAnnouncedBeforeAndAfter()
{
    QFETCH(Setup, setup);
    View v(setup);
    GridMemos &m = v.memos;
    const int before = v.modelChecker.announcements().announcementCount();

    m.add(7, "s2", "n1");      // into a group that is there
    m.add(21, "s9", "n9");     // a group of its own
    v.focus(3);
    m.editCurrent(m.note, "n0"); // a change in place, or a move when sorted by note
    v.focus(5);
    m.editCurrent(m.oggetto, "s8"); // to a group of its own
    v.focus(1);
    m.editCurrent(m.oggetto, "s1"); // hidden by the filter where there is one
    v.focus(2);
    m.moveCurrent(GridMemos::at(23, 30)); // to the end of the table's order
    v.focus(4);
    QVERIFY(v.model.deleteCurrent());
    v.focus(0);
    QVERIFY(v.model.deleteCurrent());

    v.model.expandGroup(0);
    v.model.collapseGroup(0);
    v.model.expandAll();
    v.focus(6);
    v.model.collapseAll();
    v.model.reverseGroupOrder();
    GridViewOptions options = v.model.options();
    options.groupFooters = GroupFooterMode::Always;
    v.model.setOptions(options);
    v.model.setSortKeys({{kDataOra, Qt::DescendingOrder}});
    v.filterOutSubject("s2");
    v.model.groupByColumn(kNote);
    v.model.expandAll();
    m.add(22, "s3", "n7");
    v.model.ungroup();
    v.model.setRowFilter({});
    v.model.setSortKeys({});
    m.add(6, "s0", "n2");
    m.table.disableControls();
    m.add(5, "s0", "n2");
    m.table.enableControls(); // a reload of the rows
    v.model.setTable(nullptr);
    v.model.setTable(&m.table);

    QVERIFY(v.modelChecker.announcements().announcementCount() > before);
    QCOMPARE(v.modelChecker.faultCount(), 0);
}

void tst_GridAnnouncements::randomChangesKeepEveryAnnouncementTrue_data()
{
    addSetups();
}

// A walk of table edits, deletes, expansions and new orders, chosen by a fixed seed.
void tst_GridAnnouncements::randomChangesKeepEveryAnnouncementTrue()
{
    QFETCH(Setup, setup);
    View v(setup);
    GridMemos &m = v.memos;
    QRandomGenerator rng(21);
    for (int step = 0; step < 300; ++step) {
        v.focus(int(rng.bounded(40)));
        switch (rng.bounded(9)) {
        case 0:
        case 1:
            m.add(GridMemos::at(int(rng.bounded(24)), int(rng.bounded(60))),
                  View::subject(int(rng.bounded(6))), View::note(int(rng.bounded(4))));
            break;
        case 2:
            if (m.table.recordCount() > 0)
                m.editCurrent(m.oggetto, View::subject(int(rng.bounded(6))));
            break;
        case 3:
            if (m.table.recordCount() > 0)
                m.editCurrent(m.note, View::note(int(rng.bounded(4))));
            break;
        case 4:
            if (m.table.recordCount() > 0)
                m.moveCurrent(GridMemos::at(int(rng.bounded(24)), int(rng.bounded(60))));
            break;
        case 5:
            if (m.table.recordCount() > 8)
                v.model.deleteCurrent();
            break;
        case 6:
            if (v.model.rowCount() > 0) {
                const int row = int(rng.bounded(quint32(v.model.rowCount())));
                if (v.model.isGroupExpanded(row))
                    v.model.collapseGroup(row);
                else
                    v.model.expandGroup(row);
            }
            break;
        case 7:
            v.model.setSortKeys({{rng.bounded(2) ? kNote : kDataOra,
                                  rng.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder}});
            break;
        case 8:
            if (v.model.groupColumn() >= 0)
                v.model.reverseGroupOrder();
            break;
        }
        if (v.modelChecker.faultCount() > 0)
            QFAIL(qPrintable(QStringLiteral("at step %1").arg(step)));
    }
}

void tst_GridAnnouncements::removedRowIsReadableUntilItsRemovalIsDone_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("table order") << false;
    QTest::newRow("sorted") << true;
}

// A listener told that a row is about to go still reads it at its place, and finds it there.
void tst_GridAnnouncements::removedRowIsReadableUntilItsRemovalIsDone()
{
    QFETCH(bool, sorted);
    GridMemos m;
    m.add(9, "b");
    m.add(10, "a");
    m.add(11, "c");
    GridViewModel model;
    model.setColumns(groupingColumns());
    model.setTable(&m.table);
    if (sorted)
        model.setSortKeys({{kOggetto, Qt::AscendingOrder}});
    model.setFocusedRow(1);
    const memdata::RowId doomed = model.rowAt(1).row;
    QStringList heard;
    QObject::connect(&model, &GridViewModel::rowsAboutToBeRemoved, &model, [&](int first, int n) {
        heard << QStringLiteral("about %1+%2 of %3: %4 at %5")
                     .arg(first)
                     .arg(n)
                     .arg(model.rowCount())
                     .arg(model.cellText(first, kOggetto))
                     .arg(model.indexOfRow(doomed));
    });
    QObject::connect(&model, &GridViewModel::rowsRemoved, &model, [&](int first, int n) {
        heard << QStringLiteral("done %1+%2 of %3: at %4")
                     .arg(first)
                     .arg(n)
                     .arg(model.rowCount())
                     .arg(model.indexOfRow(doomed));
    });
    QVERIFY(model.deleteCurrent());
    const QString subject = sorted ? QStringLiteral("b") : QStringLiteral("a");
    QCOMPARE(heard, QStringList({QStringLiteral("about 1+1 of 3: %1 at 1").arg(subject),
                                 QStringLiteral("done 1+1 of 2: at -1")}));
}

// A row that moves is at its old place when the move is announced and at its new one after.
void tst_GridAnnouncements::movedRowIsAtItsOldPlaceUntilItsMoveIsDone()
{
    GridMemos m;
    m.add(9, "a");
    m.add(10, "b");
    m.add(11, "c");
    GridViewModel model;
    model.setColumns(groupingColumns());
    model.setTable(&m.table);
    model.setFocusedRow(0);
    const memdata::RowId moving = model.rowAt(0).row;
    QStringList heard;
    const auto where = [&]() -> QString {
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i)
            rows << model.cellText(i, kOggetto);
        return rows.join(QString()) + QStringLiteral(" a at %1").arg(model.indexOfRow(moving));
    };
    QObject::connect(&model, &GridViewModel::rowAboutToMove, &model, [&](int from, int to) {
        heard << QStringLiteral("about %1>%2: ").arg(from).arg(to) + where();
    });
    QObject::connect(&model, &GridViewModel::rowMoved, &model, [&](int from, int to) {
        heard << QStringLiteral("done %1>%2: ").arg(from).arg(to) + where();
    });
    m.moveCurrent(GridMemos::at(12));
    QCOMPARE(heard, QStringList({QStringLiteral("about 0>2: abc a at 0"),
                                 QStringLiteral("done 0>2: bca a at 2")}));
}

void tst_GridAnnouncements::focusCheckFindsAFocusOutsideTheRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("sound");
    // The rows: group "a", its footer, group "b", its footer.
    QTest::newRow("none") << -1 << true;
    QTest::newRow("a group row") << 2 << true;
    QTest::newRow("below none") << -2 << false;
    QTest::newRow("past the rows") << 4 << false;
    QTest::newRow("a footer") << 1 << false;
}

void tst_GridAnnouncements::focusCheckFindsAFocusOutsideTheRows()
{
    QFETCH(int, index);
    QFETCH(bool, sound);
    GridMemos m;
    m.add(9, "a");
    m.add(10, "b");
    GridRowList rows;
    rows.setFooterMode(GroupFooterMode::Always);
    GridRowList::Ordering bySubject;
    bySubject.groupField = m.oggetto;
    rows.rebuild(&m.table, bySubject, {});
    QCOMPARE(rows.count(), 4);
    GridFocus focus;
    focus.set(index);
    QCOMPARE(focus.check(rows).isEmpty(), sound);
}

void tst_GridAnnouncements::columnStateCheckFindsAGroupingColumnThatCannotGroup_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("sound");
    QTest::newRow("subject") << kOggetto << true;
    QTest::newRow("date, which does not group") << kDataOra << false;
}

void tst_GridAnnouncements::columnStateCheckFindsAGroupingColumnThatCannotGroup()
{
    QFETCH(int, column);
    QFETCH(bool, sound);
    GridMemos m;
    GridColumnState state;
    state.replaceColumns(groupingColumns(), &m.table);
    QVERIFY(state.check().isEmpty());
    state.groupBy(column); // the view model asks canGroupBy first; this does not
    QCOMPARE(state.check().isEmpty(), sound);
    if (sound) {
        QCOMPARE(state.ordering().groupField, m.oggetto);
        state.ungroup();
        QVERIFY(state.check().isEmpty());
        QCOMPARE(state.ordering().groupField, -1);
    }
}

void tst_GridAnnouncements::sortKeyOnAColumnThatLostItsFieldOrderedByNoField_data()
{
    QTest::addColumn<bool>("columnGone");
    QTest::newRow("bound to a field the table lacks") << false;
    QTest::newRow("the column is not there") << true;
}

// New columns (or a new table) may leave a sort key on a column with no field, or on none at
// all; the rows were then ordered by reading field -1 or past the columns' end.
void tst_GridAnnouncements::sortKeyOnAColumnThatLostItsFieldOrderedByNoField()
{
    QFETCH(bool, columnGone);
    GridMemos m;
    m.add(9, "b");
    m.add(10, "a");
    GridViewModel model;
    testing::GridModelChecker checker(model);
    model.setColumns(groupingColumns());
    model.setTable(&m.table);
    model.setSortKeys({{kOggetto, Qt::AscendingOrder}});
    QCOMPARE(model.cellText(0, kOggetto), QStringLiteral("a"));
    GridColumnSet changed;
    if (columnGone) {
        changed.addBand({});
        GridColumn date;
        date.fieldName = QStringLiteral("DataOra");
        changed.addColumn(date);
    } else {
        changed = testing::memoColumns([](int c, GridColumn &column) {
            if (c == kOggetto)
                column.fieldName = QStringLiteral("Soggetto");
        });
    }
    model.setColumns(changed);
    QVERIFY(model.columnState().ordering().sortKeys.empty());
    QCOMPARE(model.sortKeys().size(), size_t(1)); // kept for when the field comes back
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowAt(0).row, m.table.rowAt(0));
    QCOMPARE(checker.faultCount(), 0);
}

QTEST_MAIN(tst_GridAnnouncements)
#include "tst_gridannouncements.moc"
