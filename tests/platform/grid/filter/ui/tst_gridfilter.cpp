// SPDX-License-Identifier: GPL-3.0-or-later
// Filtering a grid view through its controller, its column drop-down and its filter panel, read
// back from the view model's rows as the screen would show them.

#include "Children.h"
#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/GridFilterController.h"
#include "platform/grid/filter/ui/FilterDropDown.h"
#include "platform/grid/filter/ui/FilterPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::child;
using pensilio::testing::GridMemos;
using pensilio::testing::rowList;
using pensilio::testing::subjectFilterColumns;

namespace {
constexpr int kDataOra = 0, kSubject = 1, kNote = 2;

// Finds the drop-down's list view by its object name "list"; the keyboard presses and the line
// count below work on this widget.
QListView *list(const FilterDropDown &dropDown)
{
    return child<QListView>(&dropDown, "list");
}

// How many lines the drop-down shows without scrolling.
int visibleLineCount(const FilterDropDown &dropDown)
{
    const QListView *view = list(dropDown);
    // The height of the first row stands for every row, so 15 lines of 20 px fit a 300 px
    // viewport. The count is capped at the model's rows, so a short list is not counted as taller
    // than it is.
    const int lineHeight = view->sizeHintForRow(0);
    // An empty model or a row with no height gives 0 here, which keeps the division below from
    // dividing by zero.
    if (view->model()->rowCount() == 0 || lineHeight <= 0)
        return 0;
    return std::min(view->model()->rowCount(), view->viewport()->height() / lineHeight);
}

// Holds one memo table, a view model over it, a checker watching that model, and a filter
// controller over the model. The tests change the table, the columns and the filter through these
// members and read the result back.
struct Fixture
{
    GridMemos memos;
    GridViewModel model;
    // Members are built in declaration order, so the model exists before the checker is given it,
    // and the checker is destroyed before the model.
    testing::GridModelChecker modelChecker{model};
    // Held by pointer so the controller can be made in the constructor body, after the model
    // already has its table and columns.
    std::unique_ptr<GridFilterController> filter;

    // "A,B,~" adds memos an hour apart with those subjects; '~' leaves the subject without a
    // value and '_' is the empty text.
    explicit Fixture(const QString &subjects = {})
    {
        // Hours count up from 1, so memos follow the order of the text. SkipEmptyParts makes an
        // empty text add no memo and lets a trailing comma pass, as the twenty-subject test needs.
        int hour = 0;
        for (const QString &s : subjects.split(QLatin1Char(','), Qt::SkipEmptyParts))
            addMemo(++hour, s);
        model.setTable(&memos.table);
        model.setColumns(subjectFilterColumns());
        filter = std::make_unique<GridFilterController>(&model);
    }
    void addMemo(int hour, const QString &subject)
    {
        // Append, set the fields, then post. Rows added while a filter is in force still go
        // through it, as the editing test shows.
        memos.table.append();
        memos.table.setFieldDateTime(memos.dataOra, GridMemos::at(hour));
        if (subject == u"~")
            memos.table.clearField(memos.oggetto);
        else
            memos.table.setFieldText(memos.oggetto,
                                     subject == u"_" ? QByteArray("") : subject.toLatin1());
        memos.table.post();
    }
    // The shown subjects, focus left out.
    QString rows() const { return rowList(model, memos.oggetto).remove(QLatin1Char('*')); }
    // The drop-down lines joined by '|', the separator as '-'.
    QString entries() const
    {
        // The entries are read again on each call because they change with the table and with the
        // values chosen before.
        const FilterDropDownEntries list = filter->dropDownEntries(kSubject);
        QStringList out;
        for (int i = 0; i < list.count(); ++i) {
            // Only separators are replaced. The empty-text value keeps its empty text, so it shows
            // as nothing between two bars, as in "(All)|(Custom...)||A|B".
            out << (list.at(i).kind == FilterDropDownEntry::Kind::Separator ? QStringLiteral("-")
                                                                            : list.text(i));
        }
        return out.join(QLatin1Char('|'));
    }
    // Chooses the first line whose text matches. With recent values on, a chosen value appears
    // twice, and the copy above the separator is the one taken. An empty line picks the empty-text
    // value.
    void choose(const QString &line)
    {
        const FilterDropDownEntries list = filter->dropDownEntries(kSubject);
        for (int i = 0; i < list.count(); ++i) {
            if (list.text(i) == line) {
                filter->chooseDropDownEntry(kSubject, list.at(i));
                return;
            }
        }
        // QFAIL marks the test failed and returns from this helper only, so the calling test goes
        // on after it.
        QFAIL(qPrintable(QStringLiteral("no drop-down line ") + line));
    }
    QString history() const
    {
        QStringList out;
        // Entries come in the order the history keeps them; the tests below show the most recent
        // first.
        for (const FilterNode &root : filter->history().entries())
            out << filter->describe(root);
        return out.join(QLatin1Char('|'));
    }
};

// A single Equal condition on the subject column with one text value; the history and no-match
// tests apply it directly, without the drop-down.
FilterNode subjectIs(const char *value)
{
    return FilterNode::condition(kSubject, FilterOperator::Equal,
                                 {FilterValue::text(QByteArray(value))});
}
} // namespace

class tst_GridFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. Several tests replace stock texts such as "<Filter is Empty>" or
    // "equals", and this keeps those texts from leaking into the next test.
    void init() { resetStockTexts(); }

    void onlyFilterableBoundColumnsCanBeFiltered()
    {
        Fixture f(QStringLiteral("A"));
        QVERIFY(f.filter->canFilter(kSubject));
        QVERIFY(!f.filter->canFilter(kDataOra));
        QVERIFY(!f.filter->canFilter(kNote));
        // Of the three columns only the subject is offered to the controller at all, not just
        // refused by canFilter.
        QCOMPARE(int(f.filter->columns().all().size()), 1);
    }

    void tableGivenLaterAndRecentValuesSwitchedOff()
    {
        GridMemos memos;
        memos.add(1, "B");
        memos.add(2, "A");
        GridViewModel model;
        testing::GridModelChecker modelChecker{model};
        GridColumnSet set = subjectFilterColumns();
        GridColumn subject = set.column(kSubject);
        // Recent values are switched off on a copy of the subject column. The set is then rebuilt,
        // with one empty band and the copy in the subject's place.
        subject.options.filterMruList = false;
        GridColumnSet withoutRecent;
        withoutRecent.addBand({});
        for (int i = 0; i < set.columnCount(); ++i)
            withoutRecent.addColumn(i == kSubject ? subject : set.column(i));
        model.setColumns(withoutRecent);
        GridFilterController filter(&model);
        // Without a table only the two fixed lines, "(All)" and "(Custom...)", are listed.
        QCOMPARE(filter.dropDownEntries(kSubject).count(), 2);
        model.setTable(&memos.table);
        const FilterDropDownEntries entries = filter.dropDownEntries(kSubject);
        // With the table, the two subjects are added in sorted order, so "A" sits at index 2
        // although "B" was added first.
        QCOMPARE(entries.count(), 4);
        filter.chooseDropDownEntry(kSubject, entries.at(2));
        QCOMPARE(rowList(model, memos.oggetto).remove(QLatin1Char('*')), QStringLiteral("A"));
        // With recent values off, no chosen value is put above a separator, so the first line
        // stays "(All)".
        QCOMPARE(filter.dropDownEntries(kSubject).text(0), QStringLiteral("(All)"));
    }

    void dropDownEntries_data()
    {
        QTest::addColumn<QString>("subjects");
        QTest::addColumn<QString>("chosenBefore");
        QTest::addColumn<QString>("expected");
        // With no memos only the fixed lines remain, and no blanks entries appear.
        QTest::newRow("empty table") << QString() << QString() << "(All)|(Custom...)";
        // Byte order: capitals before small letters before accented letters; each value once.
        QTest::newRow("distinct, ascending") << QStringLiteral(u"b,\u00E0,B,a,B") << QString()
                                             << QStringLiteral(u"(All)|(Custom...)|B|a|b|\u00E0");
        // The empty text is a value: it is listed, and brings no blanks entries.
        QTest::newRow("empty text is a value") << "B,_,A" << QString() << "(All)|(Custom...)||A|B";
        // The memo with no subject ('~') adds "(Blanks)" and "(NonBlanks)" after the fixed lines
        // and before the values.
        QTest::newRow("a missing subject brings the blanks entries")
            << "B,~,A" << QString() << "(All)|(Custom...)|(Blanks)|(NonBlanks)|A|B";
        // Recently chosen values head the list, most recent first, above a separator.
        QTest::newRow("recent values first") << "A,B,C"
                                             << "A,C"
                                             << "C|A|-|(All)|(Custom...)|A|B|C";
    }
    void dropDownEntries()
    {
        QFETCH(QString, subjects);
        QFETCH(QString, chosenBefore);
        QFETCH(QString, expected);
        Fixture f(subjects);
        // Values are chosen through the drop-down in the given order, which is what fills the
        // recent values.
        for (const QString &value : chosenBefore.split(QLatin1Char(','), Qt::SkipEmptyParts))
            f.choose(value);
        QCOMPARE(f.entries(), expected);
    }

    void dropDownChoicesEditTheFilter()
    {
        // Four memos, one without any subject, so the blanks entries are offered.
        Fixture f(QStringLiteral("A,B,~,A"));
        // Counts filterChanged emissions over the whole test; five are expected at the end.
        QSignalSpy changed(f.filter.get(), &GridFilterController::filterChanged);

        f.choose(QStringLiteral("A"));
        QCOMPARE(f.rows(), QStringLiteral("A,A"));
        QVERIFY(f.filter->criteria().isActive());
        QVERIFY(f.filter->isColumnFiltered(kSubject));
        QCOMPARE(f.filter->description(), QStringLiteral("Oggetto equals 'A'"));

        // A second choice replaces the first rather than adding to it.
        f.choose(QStringLiteral("B"));
        QCOMPARE(f.rows(), QStringLiteral("B"));
        f.choose(QStringLiteral("(Blanks)"));
        // Only the memo without a subject passes. Its one row shows as an empty text, so the list
        // is "" and not a missing row.
        QCOMPARE(f.rows(), QStringLiteral(""));
        f.choose(QStringLiteral("(NonBlanks)"));
        QCOMPARE(f.rows(), QStringLiteral("A,B,A"));
        // Four distinct filters are remembered, newest first.
        QCOMPARE(f.history(), QStringLiteral("Oggetto is not blank|Oggetto is blank|"
                                             "Oggetto equals 'B'|Oggetto equals 'A'"));

        // "(All)" empties the filter; it is not remembered, and the filter stays switched on.
        f.choose(QStringLiteral("(All)"));
        // All four memos are back; the missing subject shows as the empty slot between "B" and
        // "A".
        QCOMPARE(f.rows(), QStringLiteral("A,B,,A"));
        QVERIFY(f.filter->criteria().isEmpty());
        QVERIFY(f.filter->criteria().isActive());
        QVERIFY(!f.filter->isColumnFiltered(kSubject));
        QCOMPARE(f.filter->description(), QStringLiteral("<Filter is Empty>"));
        // Still three separators, so still four entries: "(All)" added nothing to the history.
        QCOMPARE(f.history().count(QLatin1Char('|')), 3);
        // Four value choices plus "(All)" each changed the filter once.
        QCOMPARE(changed.count(), 5);
        // The table itself keeps every memo.
        QCOMPARE(f.memos.table.recordCount(), 4);
    }

    // An empty subject is a value: only a subject without any value is blank.
    void blanksTellTheMissingValueFromTheEmptyText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("shown");
        QTest::newRow("(Blanks)") << QStringLiteral("(Blanks)") << 1;
        QTest::newRow("(NonBlanks)") << QStringLiteral("(NonBlanks)") << 2;
        QTest::newRow("the empty text") << QString() << 1;
    }
    // The memos are one "A", one with no subject and one with the empty text. "(Blanks)" passes
    // only the second, "(NonBlanks)" the other two, and the empty-text line only the third.
    void blanksTellTheMissingValueFromTheEmptyText()
    {
        QFETCH(QString, line);
        QFETCH(int, shown);
        Fixture f(QStringLiteral("A,~,_"));
        f.choose(line);
        QCOMPARE(f.model.rowCount(), shown);
    }

    void allKeepsTheFilterOffWhenItWasOff()
    {
        Fixture f(QStringLiteral("A,B"));
        // Choosing "(All)" with no filter set does not switch the filter on.
        f.choose(QStringLiteral("(All)"));
        QVERIFY(!f.filter->criteria().isActive());
        f.choose(QStringLiteral("A"));
        // Switching the filter off keeps the criteria but shows every memo.
        f.filter->setActive(false);
        QCOMPARE(f.rows(), QStringLiteral("A,B"));
        f.choose(QStringLiteral("(All)"));
        QVERIFY(!f.filter->criteria().isActive());
        // The subject had been chosen: it stays among the recent values.
        QCOMPARE(f.entries(), QStringLiteral("A|-|(All)|(Custom...)|A|B"));
    }

    void historyRemembersEachFilterOnceUpToTen()
    {
        Fixture f(QStringLiteral("A"));
        // Filters applied straight to the controller are remembered too.
        f.filter->apply(subjectIs("1"));
        f.filter->apply(subjectIs("2"));
        f.filter->apply(subjectIs("1"));
        // Applying "1" again moved it to the front instead of adding a second copy.
        QCOMPARE(f.history(), QStringLiteral("Oggetto equals '1'|Oggetto equals '2'"));
        // An empty filter adds no history entry, as the separator count below shows.
        f.filter->apply(FilterNode());
        QCOMPARE(f.history().count(QLatin1Char('|')), 1);
        // Twelve more filters, 'a' to 'l', make fourteen distinct ones. Only ten are kept, and
        // 'l', the newest, is in front.
        for (char c = 'a'; c <= 'l'; ++c)
            f.filter->apply(subjectIs(QByteArray(1, c).constData()));
        QCOMPARE(int(f.filter->history().entries().size()), 10);
        QCOMPARE(f.filter->describe(f.filter->history().entries().front()),
                 QStringLiteral("Oggetto equals 'l'"));
    }

    void editingTheTableUnderAFilterKeepsIt()
    {
        Fixture f(QStringLiteral("A,B,A"));
        f.choose(QStringLiteral("A"));
        // The new memos at hours 10 and 11 go through the filter in force: the "A" shows and the
        // "B" does not.
        f.addMemo(10, QStringLiteral("B"));
        f.addMemo(11, QStringLiteral("A"));
        QCOMPARE(f.rows(), QStringLiteral("A,A,A"));
        QCOMPARE(f.memos.table.recordCount(), 5);

        // A shown memo edited so that it no longer passes leaves the rows, and comes back.
        f.memos.table.setCurrentPosition(0);
        f.memos.editCurrent(f.memos.oggetto, "C");
        QCOMPARE(f.rows(), QStringLiteral("A,A"));
        f.memos.editCurrent(f.memos.oggetto, "A");
        QCOMPARE(f.rows(), QStringLiteral("A,A,A"));

        // Position 4 is the "A" added at hour 11; deleting it drops one shown row.
        f.memos.table.setCurrentPosition(4);
        f.memos.table.deleteCurrent();
        QCOMPARE(f.rows(), QStringLiteral("A,A"));
        QCOMPARE(f.memos.table.recordCount(), 4);
        // Filtering again reads the rows left, with the deleted one's slot among them.
        f.choose(QStringLiteral("B"));
        QCOMPARE(f.rows(), QStringLiteral("B,B"));
    }

    void aFilterMatchingNothingLeavesNoRows()
    {
        Fixture f(QStringLiteral("A,B"));
        f.filter->apply(subjectIs("Z"));
        // Nothing passes, and the focused row is -1, so no row keeps the focus.
        QCOMPARE(f.model.rowCount(), 0);
        QCOMPARE(f.model.focusedRow(), -1);
        f.filter->setActive(false);
        // Switched off, both memos show again although the filter still matches nothing.
        QCOMPARE(f.model.rowCount(), 2);
    }

    void hiddenNumScadWasOfferedForFilteringNowOnlyShownColumns()
    {
        // The memo grid's hidden key columns allow filtering by default, but no one sees them.
        Fixture f(QStringLiteral("A"));
        GridColumnSet set = subjectFilterColumns();
        for (const char *field : {"RecId", "NumScad"}) {
            GridColumn hidden;
            hidden.fieldName = QString::fromLatin1(field);
            // Each hidden column takes the next free column index after the set's columns.
            hidden.colIndex = set.columnCount();
            hidden.visible = false;
            set.addColumn(hidden);
        }
        // The columns are replaced after the controller was made, and the controller's offered
        // columns follow the model.
        f.model.setColumns(set);
        QStringList offered;
        for (const FilterColumn &column : f.filter->columns().all())
            offered << column.caption;
        QCOMPARE(offered, QStringList{QStringLiteral("Oggetto")});
    }

    void historyMenuAteTheAmpersandAndShowedAnEmptyGroupAsABlankLine()
    {
        setStockText(QStringLiteral("<Filter is Empty>"), QStringLiteral("<Nessun filtro>"));
        Fixture f(QStringLiteral("R&D,B"));
        QWidget window;
        // The window is the panel's parent and owns it, so the panel goes when the window goes.
        auto *panel = new FilterPanel(f.filter.get(), &window);
        window.show();
        // An And group holding only an empty Or group is applied, then two values are chosen. The
        // history then holds "B" in force, "R&D", and the empty group.
        f.filter->apply(FilterNode::group(FilterGroupOperator::And,
                                          {FilterNode::group(FilterGroupOperator::Or)}));
        f.choose(QStringLiteral("R&D"));
        f.choose(QStringLiteral("B"));
        QStringList shown;
        for (QAction *action : child<QMenu>(panel, "historyMenu")->actions())
            shown << action->text();
        // "&&" is how a menu shows one "&".
        QCOMPARE(shown, (QStringList{QStringLiteral("Oggetto equals 'R&&D'"),
                                     QStringLiteral("<Nessun filtro>")}));
    }

    void historyEntryWiderThanTheScreenWasCutOff()
    {
        Fixture f(QStringLiteral("A,B"));
        QWidget window;
        auto *panel = new FilterPanel(f.filter.get(), &window);
        window.show();
        // Forty conditions read far wider than any screen.
        FilterNode wide = FilterNode::group(FilterGroupOperator::And);
        // The id of the one offered column, the subject, taken from the controller rather than
        // from kSubject.
        const int subject = f.filter->columns().all().front().id;
        // Each condition excludes a value "Z0" to "Z39" that no memo has, so the whole filter
        // still passes both memos.
        for (int i = 0; i < 40; ++i)
            wide.append(FilterNode::condition(subject, FilterOperator::NotEqual,
                                              {FilterValue::text("Z" + QByteArray::number(i))}));
        f.filter->apply(wide);
        const QString whole = f.filter->description();
        // Choosing "B" makes the wide filter the only earlier entry, so it is the single action in
        // the menu.
        f.choose(QStringLiteral("B"));
        auto *menu = child<QMenu>(panel, "historyMenu");
        QCOMPARE(menu->actions().size(), 1);
        QAction *entry = menu->actions().front();
        QVERIFY(menu->sizeHint().width() <= panel->screen()->availableGeometry().width());
        // Both ends in sight, the whole filter on the tip, and the whole filter applied.
        QVERIFY(entry->text().startsWith(whole.left(10)));
        QVERIFY(entry->text().endsWith(whole.right(10)));
        QCOMPARE(entry->toolTip(), whole);
        QVERIFY(menu->toolTipsVisible());
        entry->trigger();
        // Triggering applies the whole wide filter, not the shortened text; both memos pass it.
        QCOMPARE(f.rows(), QStringLiteral("A,B"));
    }

    void panelShowsWhileTheFilterIsNotEmpty()
    {
        setStockText(QStringLiteral("<Filter is Empty>"), QStringLiteral("<Nessun filtro>"));
        setStockText(QStringLiteral("Customize..."), QStringLiteral("Filtra..."));
        setStockText(QStringLiteral("equals"), QStringLiteral("e' uguale a"));
        Fixture f(QStringLiteral("A,B,A"));
        QWidget window;
        auto *panel = new FilterPanel(f.filter.get(), &window);
        window.show();
        // With no filter the panel stays hidden even though its window is shown.
        QVERIFY(!panel->isVisible());
        // The button text comes from the replaced stock text "Customize...".
        QCOMPARE(child<QPushButton>(panel, "customize")->text(), QStringLiteral("Filtra..."));

        f.choose(QStringLiteral("A"));
        QVERIFY(panel->isVisible());
        QCOMPARE(child<QLabel>(panel, "description")->text(),
                 QStringLiteral("Oggetto e' uguale a 'A'"));
        QVERIFY(child<QCheckBox>(panel, "active")->isChecked());
        // The only remembered filter is the one in force: nothing to offer.
        QVERIFY(child<QToolButton>(panel, "history")->isHidden());

        // Switched off, every memo shows and the panel stays with the description.
        QTest::mouseClick(child<QCheckBox>(panel, "active"), Qt::LeftButton);
        QCOMPARE(f.rows(), QStringLiteral("A,B,A"));
        QVERIFY(panel->isVisible());
        QCOMPARE(child<QLabel>(panel, "description")->text(),
                 QStringLiteral("Oggetto e' uguale a 'A'"));
        // A second click switches it back on, and the same filter applies again.
        QTest::mouseClick(child<QCheckBox>(panel, "active"), Qt::LeftButton);
        QCOMPARE(f.rows(), QStringLiteral("A,A"));

        // With another filter in force, the history offers the earlier one and applies it.
        f.choose(QStringLiteral("B"));
        QVERIFY(!child<QToolButton>(panel, "history")->isHidden());
        const QList<QAction *> actions = child<QMenu>(panel, "historyMenu")->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.front()->text(), QStringLiteral("Oggetto e' uguale a 'A'"));
        // Triggering the earlier entry makes it the filter in force, so the menu now offers "B"
        // instead.
        actions.front()->trigger();
        QCOMPARE(f.rows(), QStringLiteral("A,A"));
        QCOMPARE(child<QMenu>(panel, "historyMenu")->actions().front()->text(),
                 QStringLiteral("Oggetto e' uguale a 'B'"));

        // The remove button takes the whole filter away, and the panel with it.
        QTest::mouseClick(child<QToolButton>(panel, "remove"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(f.filter->criteria().isEmpty());
        QCOMPARE(f.rows(), QStringLiteral("A,B,A"));

        // "Customize..." asks for the filter builder.
        QSignalSpy customize(panel, &FilterPanel::customizeRequested);
        // A filter is chosen again first so the panel shows before its button is clicked.
        f.choose(QStringLiteral("A"));
        QTest::mouseClick(child<QPushButton>(panel, "customize"), Qt::LeftButton);
        QCOMPARE(customize.count(), 1);
    }

    void dropDownShowsFifteenLinesAndPicksByKeyboard()
    {
        QString subjects;
        // Two-digit, zero-padded names, so sorting the text keeps them in number order from "S00"
        // to "S19".
        for (int i = 0; i < 20; ++i)
            subjects += QStringLiteral("S%1,").arg(i, 2, 10, QLatin1Char('0'));
        Fixture f(subjects);
        FilterDropDown dropDown;
        dropDown.setEntries(f.filter->dropDownEntries(kSubject), 0);
        dropDown.popup(QRect(100, 100, 120, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&dropDown));
        // With more lines than fit, exactly kVisibleLines show without scrolling.
        QCOMPARE(visibleLineCount(dropDown), FilterDropDown::kVisibleLines);

        QSignalSpy chosen(&dropDown, &FilterDropDown::entryChosen);
        QTest::keyClick(list(dropDown), Qt::Key_Down);
        QTest::keyClick(list(dropDown), Qt::Key_Down);
        QTest::keyClick(list(dropDown), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.front().front().toInt(), 2);
        QCOMPARE(dropDown.entries().text(2), QStringLiteral("S00"));
    }

    void shortDropDownHasNoEmptyLinesAndSkipsTheSeparator()
    {
        Fixture f(QStringLiteral("A,B"));
        f.choose(QStringLiteral("B"));
        FilterDropDown dropDown;
        // After choosing "B" the lines are "B|-|(All)|(Custom...)|A|B".
        const FilterDropDownEntries entries = f.filter->dropDownEntries(kSubject);
        const auto item = f.filter->criteria().columnItem(kSubject);
        // The entry for the criteria's subject item is found by indexFor, which returns the lower
        // "B".
        const int current = entries.indexFor(&*item);
        QCOMPARE(entries.text(current), QStringLiteral("B"));
        QVERIFY(current > 2); // the list's own line, not the recent value above the separator
        dropDown.setEntries(entries, current);
        dropDown.popup(QRect(100, 100, 120, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&dropDown));
        // Six lines fit, so all show and no empty lines are left below them.
        QCOMPARE(visibleLineCount(dropDown), entries.count());

        // The separator is drawn but can be neither focused nor chosen.
        QSignalSpy chosen(&dropDown, &FilterDropDown::entryChosen);
        // Focus starts on the recent "B" at row 0, just above the separator.
        list(dropDown)->setCurrentIndex(list(dropDown)->model()->index(0, 0));
        QTest::keyClick(list(dropDown), Qt::Key_Down);
        // Down passes over the separator at row 1 and lands on "(All)" at row 2.
        QCOMPARE(list(dropDown)->currentIndex().row(), 2);
        QTest::keyClick(list(dropDown), Qt::Key_Escape);
        // Escape closes the drop-down without choosing anything.
        QCOMPARE(chosen.count(), 0);
    }
};

QTEST_MAIN(tst_GridFilter)
#include "tst_gridfilter.moc"
