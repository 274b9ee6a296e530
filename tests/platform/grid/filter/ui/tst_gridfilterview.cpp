// SPDX-License-Identifier: GPL-3.0-or-later
// The filter user interface wired to a grid widget: the subject header's button opens the
// drop-down, a choice filters the rows, marks the header and shows the panel inside the grid.

#include "Children.h"
#include "GridModelChecker.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/filter/ui/CustomFilterDialog.h"
#include "platform/grid/filter/ui/FilterDropDown.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/filter/ui/GridFilterUi.h"
#include "platform/grid/view/BandedGridView.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::child;
using pensilio::testing::GridMemos;
using pensilio::testing::memoColumns;
using pensilio::testing::rowList;

namespace {
// The memo grid's columns with filtering switched off everywhere but on the subject.
GridColumnSet subjectOnly()
{
    // The memo columns with filtering on only where the field name is "Oggetto", so DataOra and
    // Note get no header button, as the first test checks with an empty filterButtonRect.
    return memoColumns(
        [](int, GridColumn &column) { column.options.filtering = column.fieldName == u"Oggetto"; });
}

// One shown window holding a BandedGridView over a GridViewModel of four memos, with a filter
// controller and its UI attached. Members are destroyed in reverse order, so the UI goes first,
// then the window with its grid, and only then the filter, model and memos they point at.
struct Screen
{
    GridMemos memos;
    GridViewModel model;
    // Declared after model, so it is built over a model that already exists.
    testing::GridModelChecker modelChecker{model};
    std::unique_ptr<GridFilterController> filter;
    QWidget window;
    BandedGridView *grid = nullptr;
    std::unique_ptr<GridFilterUi> ui;

    Screen()
    {
        // The first argument runs 8, 9, 10, 11 as recordCount grows, so in table order the rows
        // read ALFA,BETA,ALFA,GAMMA, which is the list the tests expect back once a filter is
        // gone.
        for (const char *s : {"ALFA", "BETA", "ALFA", "GAMMA"})
            memos.add(memos.table.recordCount() + 8, QByteArray(s));
        model.setColumns(subjectOnly());
        model.setTable(&memos.table);
        filter = std::make_unique<GridFilterController>(&model);
        auto *layout = new QVBoxLayout(&window);
        grid = new BandedGridView;
        grid->setModel(&model);
        // addWidget reparents the grid to the window, which then owns and deletes it; the raw
        // pointer only reaches it.
        layout->addWidget(grid);
        // The tests look up the drop-down with window.findChild, which searches only the window's
        // object tree.
        ui = std::make_unique<GridFilterUi>(filter.get(), &window);
        ui->attachTo(grid);
        window.resize(900, 400);
        window.show();
    }
    int column(const char *field) const
    {
        return model.columns().findColumn(QString::fromLatin1(field));
    }
    // Removes every '*' from rowList's output, so comparisons see only the comma-joined subjects,
    // such as "BETA".
    QString rows() const { return rowList(model, memos.oggetto).remove(QLatin1Char('*')); }
    // Opens the subject's drop-down from the header, by the keyboard (Ctrl+Up onto the header,
    // Right to the subject, Alt+Down) or by a click on its button.
    FilterDropDown *openDropDown(bool byKeys)
    {
        const int subject = column("Oggetto");
        if (byKeys) {
            QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
            // At most five Right presses; the loop stops as soon as the header focus reaches the
            // subject.
            for (int i = 0; i < 5 && grid->headerFocusColumn() != subject; ++i)
                QTest::keyClick(grid, Qt::Key_Right);
            // Returns null rather than pressing Alt+Down on another column, so the caller's
            // QVERIFY fails at the right place.
            if (grid->headerFocusColumn() != subject)
                return nullptr;
            QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
        } else {
            // filterButtonRect is in viewport coordinates, so the click goes to the viewport and
            // not to the grid widget.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->filterButtonRect(subject).center());
        }
        auto *dropDown = window.findChild<FilterDropDown *>();
        // Null both when no drop-down exists and when one exists but is hidden.
        return dropDown && dropDown->isVisible() ? dropDown : nullptr;
    }
    // Picks the drop-down's line that reads 'text' as the user would: Return on it or a click.
    static void pick(FilterDropDown *dropDown, const QString &text, bool byKeys)
    {
        QListView *list = child<QListView>(dropDown, "list");
        QModelIndex line;
        // The loop does not break, so the last line that starts with 'text' wins; matching a
        // prefix lets "(Custom" reach the full label.
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex i = list->model()->index(r, 0);
            if (i.data().toString().startsWith(text))
                line = i;
        }
        QVERIFY2(line.isValid(), qPrintable(text));
        if (byKeys) {
            // The line is made current first, so Return acts on it.
            list->setCurrentIndex(line);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(line).center());
        }
    }
};
} // namespace

class tst_GridFilterView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerButtonFiltersAndThePanelShowsInTheGrid()
    {
        Screen s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(s.grid->filterButtonRect(s.column("DataOra")).isEmpty());
        QVERIFY(s.grid->filterButtonRect(s.column("Note")).isEmpty());
        const QRect button = s.grid->filterButtonRect(s.column("Oggetto"));
        QVERIFY(!button.isEmpty());
        // The panel exists from the start but stays hidden until a filter applies.
        QVERIFY(s.grid->filterPanel() && s.grid->filterPanel()->isHidden());

        QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, button.center());
        auto *dropDown = s.window.findChild<FilterDropDown *>();
        QVERIFY(dropDown);
        // QTRY_VERIFY polls until the drop-down has been shown, rather than checking once.
        QTRY_VERIFY(dropDown->isVisible());
        QListView *list = child<QListView>(dropDown, "list");
        const QModelIndex beta =
            list->model()
                ->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("BETA"))
                .value(0);
        QVERIFY(beta.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(beta).center());

        QCOMPARE(s.rows(), QStringLiteral("BETA"));
        QVERIFY(s.grid->isColumnFiltered(s.column("Oggetto")));
        auto *panel = qobject_cast<FilterPanel *>(s.grid->filterPanel());
        QVERIFY(panel && panel->isVisible());
        // The panel's geometry is in the grid's coordinates, so it must lie wholly inside the
        // grid's own rect.
        QVERIFY(s.grid->rect().contains(panel->geometry()));

        // The panel's "remove" button drops the filter: all four rows return and the header mark
        // clears.
        QTest::mouseClick(child<QToolButton>(panel, "remove"), Qt::LeftButton);
        QCOMPARE(s.rows(), QStringLiteral("ALFA,BETA,ALFA,GAMMA"));
        QVERIFY(!s.grid->isColumnFiltered(s.column("Oggetto")));
        QVERIFY(panel->isHidden());
    }

    // The keyboard opened the drop-down from the header and, after a choice, "Custom Filter"
    // OK or Escape, found itself back on the rows.
    void dropDownSentTheKeyboardBackToTheRows_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("choice"); // a line of the drop-down; "" is Escape
        QTest::addColumn<QString>("rows");
        QTest::newRow("keys, a value") << true << "BETA"
                                       << "BETA";
        // The modal runner below answers the custom dialog with Equal "ALFA", so only the two ALFA
        // rows remain.
        QTest::newRow("keys, custom") << true << "(Custom"
                                      << "ALFA,ALFA";
        // Escape exists only as a keyboard row; the mouse rows always pick a line.
        QTest::newRow("keys, escape") << true << ""
                                      << "ALFA,BETA,ALFA,GAMMA";
        QTest::newRow("mouse, a value") << false << "BETA"
                                        << "BETA";
        QTest::newRow("mouse, custom") << false << "(Custom"
                                       << "ALFA,ALFA";
    }
    void dropDownSentTheKeyboardBackToTheRows()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, choice);
        QFETCH(QString, rows);
        Screen s;
        s.window.activateWindow();
        // The window must be active and the grid focused first, or the later hasFocus check could
        // not tell that focus came back.
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.grid->setFocus();
        QTRY_VERIFY(s.grid->hasFocus());
        s.model.setFocusedRow(3); // GAMMA, which every choice here hides
        // Replaces the running of modal dialogs: any dialog other than CustomFilterDialog is
        // rejected at once; the custom one is filled in and its "OK" button clicked.
        s.ui->setModalRunner([&](QDialog &dialog) {
            auto *custom = qobject_cast<CustomFilterDialog *>(&dialog);
            if (!custom)
                return int(QDialog::Rejected);
            child<QLineEdit>(custom, "value1")->setText(QStringLiteral("ALFA"));
            auto *op = child<QComboBox>(custom, "operator1");
            op->setCurrentIndex(op->findData(int(FilterOperator::Equal)));
            for (QPushButton *button : custom->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("OK"))
                    button->click();
            // Returns whatever result the click left on the dialog.
            return dialog.result();
        });
        FilterDropDown *dropDown = s.openDropDown(byKeys);
        QVERIFY(dropDown);
        if (choice.isEmpty())
            QTest::keyClick(child<QListView>(dropDown, "list"), Qt::Key_Escape);
        else
            Screen::pick(dropDown, choice, byKeys);
        // Polls because focus can return only after the drop-down or dialog has closed.
        QTRY_VERIFY(s.grid->hasFocus());
        QCOMPARE(s.rows(), rows);
        const int subject = s.column("Oggetto");
        // The keyboard path leaves header focus on the subject; the mouse path expects no header
        // column, -1.
        QCOMPARE(s.grid->headerFocusColumn(), byKeys ? subject : -1);
        // With the keyboard on the rows, the focus is on the row that took the hidden memo's
        // place, and that is the cell a reader is given.
        if (!byKeys && rows != QLatin1String("ALFA,BETA,ALFA,GAMMA")) {
            QAccessibleInterface *table = QAccessible::queryAccessibleInterface(s.grid);
            QAccessibleInterface *focused = table ? table->focusChild() : nullptr;
            QVERIFY(focused && focused->tableCellInterface());
            // The accessible focus child of the grid must be the cell on the model's focused row.
            QCOMPARE(focused->tableCellInterface()->rowIndex(), s.model.focusedRow());
            QVERIFY(s.model.focusedRow() >= 0);
        }
    }

    // Regression: the empty subject was a nameless, silent entry of the drop-down, and the
    // panel a nameless filler around its controls.
    void emptySubjectEntryAndThePanelHaveNames()
    {
        Screen s;
        // Added after the grid is built, so the model takes it in as a live change.
        s.memos.add(20, QByteArray());
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        const QRect button = s.grid->filterButtonRect(s.column("Oggetto"));
        QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, button.center());
        auto *dropDown = s.window.findChild<FilterDropDown *>();
        QVERIFY(dropDown);
        QTRY_VERIFY(dropDown->isVisible());
        const QAbstractItemModel *entries = child<QListView>(dropDown, "list")->model();
        QStringList silent;
        int empty = -1;
        for (int row = 0; row < entries->rowCount(); ++row) {
            const QModelIndex at = entries->index(row, 0);
            // Disabled lines are skipped, so the separator is not counted as silent.
            if (!(entries->flags(at) & Qt::ItemIsEnabled))
                continue; // the separator
            if (at.data(Qt::DisplayRole).toString().isEmpty())
                empty = row;
            if (at.data(Qt::AccessibleTextRole).toString().isEmpty())
                silent << QString::number(row);
        }
        QVERIFY(empty >= 0);
        // Every enabled line has accessible text, not only the empty one.
        QCOMPARE(silent, QStringList());
        QCOMPARE(entries->index(empty, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("(empty)"));
        // Closed before the filter is applied straight through the controller, without the
        // drop-down.
        dropDown->close();

        s.filter->apply(FilterNode::condition(s.column("Oggetto"), FilterOperator::Equal,
                                              {FilterValue::text("BETA")}));
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(s.grid->filterPanel());
        // Applying a filter shows the panel, whose accessible role and name are checked here.
        QCOMPARE(panel->role(), QAccessible::Pane);
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Filter panel"));
    }

    void switchedOffFilterLeavesTheHeaderPlain()
    {
        Screen s;
        // "ZETA" matches none of the four subjects.
        s.filter->apply(FilterNode::condition(s.column("Oggetto"), FilterOperator::Equal,
                                              {FilterValue::text("ZETA")}));
        // Nothing matches: the grid has no rows and draws its empty text.
        QCOMPARE(s.model.rowCount(), 0);
        QVERIFY(s.grid->isColumnFiltered(s.column("Oggetto")));
        // Switching the filter off brings back all four rows and clears the header mark, but the
        // panel stays shown.
        s.filter->setActive(false);
        QCOMPARE(s.model.rowCount(), 4);
        QVERIFY(!s.grid->isColumnFiltered(s.column("Oggetto")));
        QVERIFY(!s.grid->filterPanel()->isHidden());
    }

    // A subject value holding markup made the panel's tooltip render it: bold, a picture, a link.
    void markupInAFilterValueShowsAsWritten()
    {
        Screen s;
        const QByteArray value =
            "<b>X&Y</b><img src=\"a.png\"><a href=\"file:///tmp/p.desktop\">y</a>";
        s.filter->apply(FilterNode::condition(s.column("Oggetto"), FilterOperator::Equal,
                                              {FilterValue::text(value)}));
        const QLabel *description = child<QLabel>(s.grid->filterPanel(), "description");
        // The description shows the raw "<b>", and PlainText keeps Qt from rendering it.
        QVERIFY(description->text().contains(QLatin1String("<b>")));
        QCOMPARE(description->textFormat(), Qt::PlainText);
        const QString tip = description->toolTip();
        // The tooltip either holds the value literally or is rich text that must escape it.
        QVERIFY(tip.contains(QLatin1String(value)) || Qt::mightBeRichText(tip));
        QString shown = tip;
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            // Parsing the tooltip as HTML and reading it back as plain text yields what a reader
            // would see, which must equal the description.
            document.setHtml(tip);
            shown = document.toPlainText();
        }
        QCOMPARE(shown, description->text());

        // Remembered in the panel's menu, an "&" of the value stays an "&".
        const QString remembered = description->text();
        s.filter->apply(FilterNode::condition(s.column("Oggetto"), FilterOperator::Equal,
                                              {FilterValue::text("A&B")}));
        QStringList entries;
        for (QAction *action : child<QMenu>(s.grid->filterPanel(), "historyMenu")->actions())
            entries << action->text();
        // A QAction's text treats a single '&' as a mnemonic mark, so the history entry must hold
        // each '&' doubled to show it as written.
        QVERIFY2(
            entries.contains(QString(remembered).replace(QLatin1Char('&'), QStringLiteral("&&"))),
            qPrintable(entries.join(QLatin1Char('|'))));
        // The description is plain text, so it shows "A&B" with the '&' single.
        QVERIFY(description->text().contains(QLatin1String("A&B")));
    }
};

// Builds the application object and runs every private slot of the class as a test.
QTEST_MAIN(tst_GridFilterView)
#include "tst_gridfilterview.moc"
