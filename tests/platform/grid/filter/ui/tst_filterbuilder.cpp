// SPDX-License-Identifier: GPL-3.0-or-later
// The filter builder dialog: its tree of rows, menus and lists, applying and cancelling, and
// filter files saved and opened through a file-dialog double.

#include "AccessibleEventLog.h"
#include "Children.h"
#include "GridModelChecker.h"
#include "RecordingMessageBoxes.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/ui/FilterBuilderDialog.h"
#include "platform/grid/filter/ui/FilterFileDialogs.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/filter/ui/GridFilterUi.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::child;
using pensilio::testing::GridMemos;
using pensilio::testing::RecordingMessageBoxes;
using pensilio::testing::rowList;
using pensilio::testing::subjectFilterColumns;

namespace {
// Drives the filter builder dialog both directly and through GridFilterUi, whose modal runner
// counts runs, requires a FilterBuilderDialog, hands it to the test's act callback and then closes
// it. Tests reach the dialog's controls by object name: a tree whose items each carry a row widget
// holding a menu button, combo boxes, labels and value edits, which treeText flattens into
// indented lines and the accessibility tests walk as interfaces. A scripted FilterFileDialogs
// answers open and save prompts from a queue and logs each request, so saving and reopening filter
// files runs in a temporary directory. The Fixture builds the controller and the UI only after the
// model has four memos and its columns.
constexpr int kSubject = 1;

// Each byte string becomes a text value on the subject column; a value-less entry is made by
// pushing a default FilterValue instead.
FilterNode c(FilterOperator op, std::vector<QByteArray> values = {})
{
    std::vector<FilterValue> v;
    for (const QByteArray &bytes : values)
        v.push_back(FilterValue::text(bytes));
    return FilterNode::condition(kSubject, op, std::move(v));
}

// Answers the file dialogs with names queued by the test and records what they were asked.
class ScriptedFileDialogs final : public FilterFileDialogs
{
public:
    // Logs the title, file types and default suffix, then returns the next queued answer.
    QString openFileName(QWidget *, const FilterFileRequest &request) override
    {
        asked << QStringLiteral("open[%1|%2|%3]")
                     .arg(request.title, request.fileTypes, request.defaultSuffix);
        return next();
    }
    // Also logs the proposed name, so tests see which name a save offers.
    QString saveFileName(QWidget *, const FilterFileRequest &request) override
    {
        asked << QStringLiteral("save[%1|%2|%3|%4]")
                     .arg(request.title, request.fileTypes, request.defaultSuffix,
                          request.proposedName);
        return next();
    }
    // Answers are taken first in, first out.
    QStringList answers;
    QStringList asked;

private:
    // An empty queue yields an empty QString.
    QString next() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
};

struct Fixture
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    // Heap-held so the controller can be built in the constructor after the model is filled and
    // has its columns.
    std::unique_ptr<GridFilterController> filter;
    QWidget window;
    std::unique_ptr<GridFilterUi> ui;
    RecordingMessageBoxes boxes;
    ScriptedFileDialogs files;
    // Set by each test before opening; the runner calls it on the shown builder.
    std::function<void(FilterBuilderDialog &)> act = [](FilterBuilderDialog &) {};
    // Counts the dialogs run, so a test can check that the builder opened.
    int runs = 0;

    Fixture()
    {
        // Each id is the record count plus one, so the subjects get ids 1 to 4 in this order; BETA
        // and DELTA end with TA.
        for (const char *s : {"ALFA", "BETA", "GAMMA", "DELTA"})
            memos.add(memos.table.recordCount() + 1, QByteArray(s));
        model.setTable(&memos.table);
        model.setColumns(subjectFilterColumns());
        filter = std::make_unique<GridFilterController>(&model);
        // Built on the controller and parented to the window, which the panel test later shows.
        ui = std::make_unique<GridFilterUi>(filter.get(), &window);
        ui->setMessageBoxes(&boxes, QStringLiteral("Pensilio"));
        ui->setFileDialogs(&files);
        // Any other dialog class aborts the run; the dialog is closed after act, so one left open
        // is shut before its result is read.
        ui->setModalRunner([this](QDialog &dialog) {
            ++runs;
            auto *builder = qobject_cast<FilterBuilderDialog *>(&dialog);
            if (!builder)
                qFatal("the filter builder was expected");
            dialog.show();
            act(*builder);
            dialog.close();
            return dialog.result();
        });
    }
    QString rows() const { return rowList(model, memos.oggetto).remove(QLatin1Char('*')); }
};

QTreeWidget *tree(const FilterBuilderDialog &d)
{
    return child<QTreeWidget>(&d, "tree");
}

// The rows as they read on screen, one per line, indented by depth: "Filtra AND <root>".
QString treeText(const FilterBuilderDialog &d)
{
    QStringList lines;
    // Items are visited in pre-order; depth counts parents and indents two spaces per level.
    for (QTreeWidgetItemIterator it(tree(d)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        QWidget *row = tree(d)->itemWidget(*it, 0);
        QStringList parts;
        // A row widget with no direct child widgets is read as itself.
        const auto widgets = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : widgets.isEmpty() ? QList<QWidget *>{row} : widgets) {
            if (w->isHidden())
                continue; // not on screen, such as a label only a screen reader reads
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                parts << b->text();
            else if (auto *box = qobject_cast<QComboBox *>(w))
                parts << box->currentText();
            else if (auto *label = qobject_cast<QLabel *>(w))
                parts << label->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                parts << (edit->text().isEmpty() ? edit->placeholderText() : edit->text());
        }
        lines << QString(depth * 2, QLatin1Char(' ')) + parts.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// Counts in pre-order with the root at 0; past the end the iterator gives null.
QTreeWidgetItem *itemAt(const FilterBuilderDialog &d, int index)
{
    QTreeWidgetItemIterator it(tree(d));
    for (int i = 0; i < index && *it; ++i)
        ++it;
    return *it;
}

// Separators read as "-" and hidden actions are skipped, which is how the root's menu drops Remove
// Row and, once nothing is left, its separator and Clear All.
QStringList visibleMenu(QToolButton *button)
{
    QStringList out;
    for (QAction *a : button->menu()->actions()) {
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

// qFatal ends the process, so an unknown text aborts every remaining test.
QAction *menuAction(QToolButton *button, const QString &text)
{
    for (QAction *a : button->menu()->actions()) {
        if (a->text() == text)
            return a;
    }
    qFatal("no menu item %s", qPrintable(text));
}

// Finds a named control inside the widget of the item at that pre-order position.
template <typename T> T *rowWidget(const FilterBuilderDialog &d, int index, const char *name)
{
    return tree(d)->itemWidget(itemAt(d, index), 0)->findChild<T *>(QString::fromLatin1(name));
}
QToolButton *rowButton(const FilterBuilderDialog &d, int index)
{
    return rowWidget<QToolButton>(d, index, "rowButton");
}
} // namespace

class tst_FilterBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Stock texts are shared by the whole process, so each test starts from the defaults.
    void init() { resetStockTexts(); }

    void showsTheFilterAsATree()
    {
        const std::pair<const char *, const char *> italian[] = {
            {"Filter", "Filtra"},
            {"Filter builder", "Generazione filtro"},
            {"<root>", "<Gruppo principale>"},
            {"applies to the following conditions", "<Sottogruppo>"},
            {"<empty>", "<vuoto>"},
            {"press the button to add a new condition",
             "premi qui per aggiungere una nuova condizione"},
            {"Add &Condition", "Aggiungi una &Condizione"},
            {"Add &Group", "Aggiungi &Gruppo"},
            {"&Remove Row", "&Rimuovi Riga"},
            {"Clear &All", "Azzera tutto"},
            {"between", "nel range tra"},
            {"and", "AND"},
        };
        for (const auto &[stock, installed] : italian)
            setStockText(QString::fromLatin1(stock), QString::fromLatin1(installed));
        using G = FilterGroupOperator;
        // A range condition, then a NOT OR group holding an equals with an empty text and an
        // in-list of X and Y.
        const FilterNode root = FilterNode::group(
            G::And, {c(FilterOperator::Between, {"A", "C"}),
                     FilterNode::group(G::NotOr, {c(FilterOperator::Equal, {""}),
                                                  c(FilterOperator::InList, {"X", "Y"})})});
        // Built directly over a one-column set, without the fixture, so only the dialog's own
        // rendering is checked.
        FilterBuilderDialog d(FilterColumns{{kSubject, QStringLiteral("Oggetto"),
                                             QStringLiteral("Oggetto"), FilterColumnType::Text}},
                              root);
        // The title carries the file name, untitled.flt until a file is saved or opened.
        QCOMPARE(d.windowTitle(), QStringLiteral("Generazione filtro - [untitled.flt]"));
        // Condition rows begin with their "..." button; an empty value shows the <empty> text, and
        // list items are joined by " - " and followed by a "+" button.
        QCOMPARE(treeText(d), QStringLiteral("Filtra AND <Gruppo principale>\n"
                                             "  ... Oggetto nel range tra A AND C\n"
                                             "  ... NOT OR <Sottogruppo>\n"
                                             "    ... Oggetto equals <vuoto>\n"
                                             "    ... Oggetto in X - Y - +\n"
                                             "premi qui per aggiungere una nuova condizione"));
        QCOMPARE(visibleMenu(rowButton(d, 0)),
                 QStringList({QStringLiteral("Aggiungi una &Condizione"),
                              QStringLiteral("Aggiungi &Gruppo"), QStringLiteral("-"),
                              QStringLiteral("Azzera tutto")}));
        // Condition rows, unlike the root, can be removed.
        QCOMPARE(visibleMenu(rowButton(d, 1)).last(), QStringLiteral("&Rimuovi Riga"));

        // The subject offers the ten operators of the custom dialog and the four of ranges
        // and lists.
        auto *op = rowWidget<QComboBox>(d, 1, "operator");
        QStringList operators;
        for (int i = 0; i < op->count(); ++i)
            operators << op->itemText(i);
        // Ten operators of the custom dialog plus four for ranges and lists.
        QCOMPARE(operators.size(), 14);
        // The range and list operators sit at positions 8 to 11, after the custom dialog's first
        // eight and before its two blank tests.
        QCOMPARE(operators.mid(8, 4),
                 QStringList({QStringLiteral("nel range tra"), QStringLiteral("not between"),
                              QStringLiteral("in"), QStringLiteral("not in")}));
        QCOMPARE(operators.last(), QStringLiteral("is not blank"));

        // Clearing everything leaves the root, whose menu then has nothing to clear.
        menuAction(rowButton(d, 0), QStringLiteral("Azzera tutto"))->trigger();
        QCOMPARE(treeText(d), QStringLiteral("Filtra AND <Gruppo principale>\n"
                                             "premi qui per aggiungere una nuova condizione"));
        QCOMPARE(visibleMenu(rowButton(d, 0)),
                 QStringList({QStringLiteral("Aggiungi una &Condizione"),
                              QStringLiteral("Aggiungi &Gruppo")}));
    }

    void editingRowsBuildsTheFilter()
    {
        Fixture f;
        f.act = [](FilterBuilderDialog &d) {
            // The line under the rows adds a condition to the root.
            QTest::mouseClick(child<QPushButton>(&d, "addCondition"), Qt::LeftButton);
            // The new condition defaults to equals, as the final description shows.
            rowWidget<QLineEdit>(d, 1, "value")->setText(QStringLiteral("ALFA"));
            // The group added from the root's menu becomes row 2, and its first condition row 3.
            menuAction(rowButton(d, 0), QStringLiteral("Add &Group"))->trigger();
            auto *group = rowWidget<QComboBox>(d, 2, "groupOperator");
            group->setCurrentIndex(group->findText(QStringLiteral("OR")));
            auto *op = rowWidget<QComboBox>(d, 3, "operator");
            op->setCurrentIndex(op->findText(QStringLiteral("like")));
            rowWidget<QLineEdit>(d, 3, "value")->setText(QStringLiteral("%TA"));
            // Added from a condition's menu, the new condition is row 4, inside the same OR group.
            menuAction(rowButton(d, 3), QStringLiteral("Add &Condition"))->trigger();
            rowWidget<QLineEdit>(d, 4, "value")->setText(QStringLiteral("ALFA"));
            // The root changes to OR, and the first condition goes again.
            auto *root = rowWidget<QComboBox>(d, 0, "groupOperator");
            root->setCurrentIndex(root->findText(QStringLiteral("OR")));
            // Row 1 is still the first condition; removing it leaves only the OR group under the
            // root.
            menuAction(rowButton(d, 1), QStringLiteral("&Remove Row"))->trigger();
            QTest::mouseClick(child<QPushButton>(&d, "apply"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.filter->description(),
                 QStringLiteral("(Oggetto ends with 'TA' or Oggetto equals 'ALFA')"));
        // %TA matches BETA and DELTA, and the second condition adds ALFA.
        QCOMPARE(f.rows(), QStringLiteral("ALFA,BETA,DELTA"));
        QVERIFY(f.filter->criteria().isActive());
        // Apply records one history entry; the runner's close afterwards adds none.
        QCOMPARE(f.filter->history().entries().size(), size_t(1));
    }

    // A value set through the accessibility interface (screen readers, voice control) builds
    // the filter as a typed one does.
    void valueSetThroughAccessibilityCountsAsTyped()
    {
        Fixture f;
        f.act = [](FilterBuilderDialog &d) {
            QTest::mouseClick(child<QPushButton>(&d, "addCondition"), Qt::LeftButton);
            QAccessibleInterface *value =
                QAccessible::queryAccessibleInterface(rowWidget<QLineEdit>(d, 1, "value"));
            QVERIFY(value && value->editableTextInterface());
            value->editableTextInterface()->insertText(0, QStringLiteral("BETA"));
            QTest::mouseClick(child<QPushButton>(&d, "apply"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.filter->description(), QStringLiteral("Oggetto equals 'BETA'"));
        QCOMPARE(f.rows(), QStringLiteral("BETA"));
    }

    void cancelKeepsWhatWasAppliedOnly()
    {
        Fixture f;
        f.filter->apply(c(FilterOperator::Equal, {"BETA"}));
        f.act = [](FilterBuilderDialog &d) {
            auto *op = rowWidget<QComboBox>(d, 1, "operator");
            op->setCurrentIndex(op->findText(QStringLiteral("does not equal")));
            // Apply applies does not equal BETA at once and keeps the builder open.
            QTest::mouseClick(child<QPushButton>(&d, "apply"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            rowWidget<QLineEdit>(d, 1, "value")->setText(QStringLiteral("GAMMA"));
            // Cancel drops only the edit made after Apply.
            QTest::mouseClick(child<QPushButton>(&d, "cancel"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.filter->description(), QStringLiteral("Oggetto does not equal 'BETA'"));
        QCOMPARE(f.rows(), QStringLiteral("ALFA,GAMMA,DELTA"));
    }

    void missingValueStaysMissing()
    {
        Fixture f;
        FilterNode root = c(FilterOperator::InList, {"X"});
        // The default FilterValue after X is a missing value, which the row shows as blank.
        root.condition().values.push_back(FilterValue());
        f.filter->apply(root);
        f.act = [](FilterBuilderDialog &d) {
            QCOMPARE(treeText(d), QStringLiteral("Filter AND <root>\n"
                                                 "  ... Oggetto in X - blank - +\n"
                                                 "press the button to add a new condition"));
            QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        // The missing value survives OK, inside the AND root the controller adds.
        QVERIFY(f.filter->criteria().root() == FilterNode::group(FilterGroupOperator::And, {root}));
    }

    void invalidValueKeepsTheDialogOpen()
    {
        Fixture f;
        f.filter->apply(c(FilterOperator::Equal, {"BETA"}));
        f.act = [](FilterBuilderDialog &d) {
            rowWidget<QLineEdit>(d, 1, "value")->setText(QStringLiteral(u"\u4E2D"));
            QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
            QVERIFY(d.isVisible());
        };
        f.ui->openFilterBuilder();
        // The English default, since no translation was installed.
        QCOMPARE(f.boxes.log, QStringList{QStringLiteral("error[Pensilio]: Invalid value")});
        QCOMPARE(f.rows(), QStringLiteral("BETA"));
    }

    // Runs two openings: the first saves the applied filter, the second proposes that name,
    // declines to overwrite it, and opens it back.
    void savedFilterOpensAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture f;
        const FilterNode saved =
            FilterNode::group(FilterGroupOperator::NotAnd, {c(FilterOperator::Like, {"%A"}),
                                                            c(FilterOperator::InList, {"X", ""})});
        f.filter->apply(saved);
        // The answer has no suffix; the builder appends .flt, as the file check shows.
        f.files.answers = {dir.filePath(QStringLiteral("mine"))};
        f.act = [](FilterBuilderDialog &d) {
            QTest::mouseClick(child<QPushButton>(&d, "saveAs"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        // The save request lists title, file types, default suffix and proposed name in that
        // order.
        QCOMPARE(f.files.asked,
                 QStringList{QStringLiteral("save[Save the active filter to file|Filters "
                                            "(*.flt)|*.flt|flt|untitled.flt]")});
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("mine.flt"))));

        // The next opening proposes the saved name, and asks before overwriting it.
        f.filter->clear();
        f.files.asked.clear();
        // One answer for the save prompt, then one for the open prompt.
        f.files.answers = {dir.filePath(QStringLiteral("mine.flt")),
                           dir.filePath(QStringLiteral("mine.flt"))};
        // The overwrite question is answered no, so nothing is written and the file keeps the
        // saved filter.
        f.boxes.answers = {false};
        f.act = [&](FilterBuilderDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Filter builder - [mine.flt]"));
            QTest::mouseClick(child<QPushButton>(&d, "saveAs"), Qt::LeftButton);
            // Declined: the file keeps the saved filter; open it into the empty builder.
            QTest::mouseClick(child<QPushButton>(&d, "open"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.files.asked.size(), 2);
        QVERIFY(
            f.files.asked[0].endsWith(dir.filePath(QStringLiteral("mine.flt")) + QLatin1Char(']')));
        QCOMPARE(f.files.asked[1],
                 QStringLiteral("open[Open an existing filter|Filters (*.flt)|*.flt|flt]"));
        QCOMPARE(f.boxes.log.size(), 1);
        QVERIFY(f.boxes.log.front().startsWith(QStringLiteral("ask[Pensilio]: mine.flt already")));
        // Opening and OK restore the saved tree exactly, NOT AND group and missing list item
        // included.
        QVERIFY(f.filter->criteria().root() == saved);
    }

    void fileThatCannotBeShownLeavesTheTree()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.flt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Names a column Nessuno, which this grid's filter columns lack, as the expected error
        // shows.
        file.write("pensilio-filter 1\ngroup and\n  condition \"Nessuno\" equals \"A\"\nend\n");
        file.close();
        Fixture f;
        f.filter->apply(c(FilterOperator::Equal, {"BETA"}));
        f.files.answers = {path};
        QString before;
        f.act = [&](FilterBuilderDialog &d) {
            before = treeText(d);
            QTest::mouseClick(child<QPushButton>(&d, "open"), Qt::LeftButton);
            // A refused file leaves both the tree and the title as they were.
            QCOMPARE(treeText(d), before);
            QCOMPARE(d.windowTitle(), QStringLiteral("Filter builder - [untitled.flt]"));
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.boxes.log,
                 QStringList{QStringLiteral("error[Pensilio]: Can't build filter from source")});
    }

    void fileNamingAHiddenColumnCannotBeBuilt()
    {
        // NumScad is hidden in the memo grid: the builder offers only what is shown, and a file
        // naming another column is refused as one naming an unknown column is.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("numscad.flt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pensilio-filter 1\ngroup and\n  condition \"NumScad\" equals \"A\"\nend\n");
        file.close();
        Fixture f;
        GridColumnSet set = subjectFilterColumns();
        GridColumn numScad;
        numScad.fieldName = QStringLiteral("NumScad");
        // Appended after the existing columns and hidden.
        numScad.colIndex = set.columnCount();
        numScad.visible = false;
        set.addColumn(numScad);
        f.model.setColumns(set);
        f.files.answers = {path};
        f.act = [](FilterBuilderDialog &d) {
            QTest::mouseClick(child<QPushButton>(&d, "open"), Qt::LeftButton);
            // Row 0 is the root; after the refused file, its menu's first action adds a condition.
            QMenu *menu = rowWidget<QToolButton>(d, 0, "rowButton")->menu();
            menu->actions().front()->trigger(); // add a condition
            auto *column = rowWidget<QComboBox>(d, 1, "column");
            // The column list offers only the visible column.
            QCOMPARE(column->count(), 1);
            QCOMPARE(column->itemText(0), QStringLiteral("Oggetto"));
        };
        f.ui->openFilterBuilder();
        QCOMPARE(f.boxes.log,
                 QStringList{QStringLiteral("error[Pensilio]: Can't build filter from source")});
    }

    void clearAllThenApplyLeftAnEmptyOrGroupBehind()
    {
        Fixture f;
        // Two equals joined by OR show ALFA and BETA.
        f.filter->apply(
            FilterNode::group(FilterGroupOperator::Or, {c(FilterOperator::Equal, {"ALFA"}),
                                                        c(FilterOperator::Equal, {"BETA"})}));
        QCOMPARE(f.rows(), QStringLiteral("ALFA,BETA"));
        f.act = [](FilterBuilderDialog &d) {
            QToolButton *root = rowWidget<QToolButton>(d, 0, "rowButton");
            menuAction(root, QStringLiteral("Clear &All"))->trigger();
            QTest::mouseClick(child<QPushButton>(&d, "apply"), Qt::LeftButton);
        };
        f.ui->openFilterBuilder();
        // Applying an emptied tree stores the empty node, not an empty OR group, and turns the
        // filter off.
        QVERIFY(f.filter->criteria().root() == FilterNode());
        QVERIFY(!f.filter->criteria().isActive());
        QCOMPARE(f.rows(), QStringLiteral("ALFA,BETA,GAMMA,DELTA"));
        // A later condition stands alone, not joined to the cleared filter's OR.
        f.filter->applyColumnItem(kSubject, c(FilterOperator::Equal, {"GAMMA"}));
        QCOMPARE(f.filter->criteria().root().groupOperator(), FilterGroupOperator::And);
        QCOMPARE(f.rows(), QStringLiteral("GAMMA"));
    }

    void rowsReadAsTheirColumnOperatorAndValue()
    {
        Fixture f;
        f.filter->apply(FilterNode::group(
            FilterGroupOperator::And,
            {c(FilterOperator::Equal, {"ALFA"}),
             FilterNode::group(FilterGroupOperator::Or, {c(FilterOperator::Like, {})})}));
        QStringList read;
        f.act = [&](FilterBuilderDialog &d) {
            for (QTreeWidgetItemIterator it(tree(d)); *it; ++it)
                read << (*it)->data(0, Qt::AccessibleTextRole).toString();
        };
        f.ui->openFilterBuilder();
        QCOMPARE(read.join(QLatin1Char('|')),
                 QStringLiteral("AND <root>|Oggetto equals ALFA|OR applies to the following "
                                "conditions|Oggetto like <empty>|"));
    }

    void remembersWhereItWasClosed()
    {
        Fixture f;
        QRect first;
        f.act = [&](FilterBuilderDialog &d) {
            first = d.geometry();
            // Moves the builder by 30,20 and grows it by 50 by 40.
            d.setGeometry(first.translated(30, 20).adjusted(0, 0, 50, 40));
        };
        f.ui->openFilterBuilder();
        // Checked only when a primary screen exists: the first centre lies within 40 pixels,
        // Manhattan distance, of the screen's centre.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QVERIFY2((first.center() - screen->availableGeometry().center()).manhattanLength() < 40,
                     "first opened in the middle of the screen");
        }
        QRect second;
        f.act = [&](FilterBuilderDialog &d) { second = d.geometry(); };
        f.ui->openFilterBuilder();
        // Reopened at the geometry it had when closed.
        QCOMPARE(second, first.translated(30, 20).adjusted(0, 0, 50, 40));
    }

    void panelCustomizeOpensTheBuilder()
    {
        Fixture f;
        f.filter->apply(c(FilterOperator::Equal, {"BETA"}));
        f.window.show();
        // The panel's customize button opens the builder through the same runner.
        FilterPanel *panel = f.ui->panel(&f.window);
        QTest::mouseClick(child<QPushButton>(panel, "customize"), Qt::LeftButton);
        QCOMPARE(f.runs, 1);
    }

    void windowsFileTypesBecomeQtNameFilters()
    {
        // A description that already shows its pattern is kept as is; otherwise the pattern is
        // added in parentheses, one Qt filter per description and pattern pair.
        QCOMPARE(qtNameFilters(QStringLiteral("Filters ( *.flt )|*.flt")),
                 QStringList{QStringLiteral("Filters ( *.flt )")});
        QCOMPARE(qtNameFilters(QStringLiteral("Filters|*.flt|All|*.*")),
                 QStringList({QStringLiteral("Filters (*.flt)"), QStringLiteral("All (*.*)")}));
    }

    // Regression: the builder opened on "OK", so Space closed it; the controls inside the rows
    // were missing from the accessibility tree and named by their values; a filled value field
    // read "<empty>".
    void opensOnItsFirstControlAndNamesTheRowsControlsByPurpose()
    {
        Fixture f;
        f.filter->apply(FilterNode::group(FilterGroupOperator::And,
                                          {c(FilterOperator::Equal, {"ALFA"})}));
        QStringList heard;
        bool startsOnTheFirstRow = false;
        f.act = [&](FilterBuilderDialog &d) {
            // The keyboard must start on the root row's menu button, not on a dialog button.
            startsOnTheFirstRow = d.focusWidget() == rowButton(d, 0);
            QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(tree(d));
            // Each row must report the tree as parent and its own index there; otherwise its line
            // is marked with '!'.
            for (int i = 0; i < rows->childCount(); ++i) {
                QAccessibleInterface *row = rows->child(i);
                heard << QStringLiteral("%1%2 '%3'")
                             .arg(row->parent() == rows && rows->indexOfChild(row) == i
                                      ? QString()
                                      : QStringLiteral("!"),
                                  testing::AccessibleEventLog::describe(row).section(QLatin1Char(' '), 0, 0),
                                  testing::AccessibleEventLog::nameOf(row));
                for (int k = 0; k < row->childCount(); ++k) {
                    QAccessibleInterface *control = row->child(k);
                    // Hidden controls, such as labels only a screen reader reads, are skipped.
                    if (control->state().invisible)
                        continue;
                    heard << QStringLiteral("  %1=%2")
                                 .arg(testing::AccessibleEventLog::describe(control),
                                      control->text(QAccessible::Value));
                }
            }
            // Rejected, so the applied filter stays as it was.
            d.reject();
        };
        f.ui->openFilterBuilder();
        QVERIFY(startsOnTheFirstRow);
        QCOMPARE(heard,
                 QStringLiteral("Grouping 'AND <root>'\n"
                                "  ButtonMenu 'Filter'=\n"
                                "  ComboBox 'Group operator'=AND\n"
                                "  StaticText '<root>'=\n"
                                "Grouping 'Oggetto equals ALFA'\n"
                                "  ButtonMenu 'Row actions'=\n"
                                "  ComboBox 'Column'=Oggetto\n"
                                "  ComboBox 'Operator'=equals\n"
                                "  EditableText 'Value'=ALFA\n"
                                "Grouping 'press the button to add a new condition'\n"
                                "  Button 'press the button to add a new condition'=")
                     .split(QLatin1Char('\n')));
    }

    // Regression: adding a row fired a burst of focus events and left the reader on a control the
    // keyboard was not on.
    void addingARowMovesTheKeyboardOnceOntoIt()
    {
        Fixture f;
        int moves = -1;
        bool onTheNewRow = false;
        f.act = [&](FilterBuilderDialog &d) {
            QTRY_VERIFY(d.isActiveWindow());
            auto *add = child<QPushButton>(&d, "addCondition");
            // Focus starts on the add button, so the spy counts only moves caused by the click.
            add->setFocus();
            // Each move of the keyboard is a focus event a reader hears.
            QSignalSpy focus(qApp, &QApplication::focusChanged);
            add->click();
            // Exactly one focus change: from the add button straight to the new row's operator
            // list.
            moves = int(focus.size());
            // The dialog's focus widget must also be the application's, so the reader and the
            // keyboard agree.
            onTheNewRow = d.focusWidget() == rowWidget<QComboBox>(d, 1, "operator") &&
                          QApplication::focusWidget() == d.focusWidget();
            d.reject();
        };
        f.ui->openFilterBuilder();
        QCOMPARE(moves, 1);
        QVERIFY(onTheNewRow);
    }

};

// Provides main, which creates the application object and runs each private slot as a test.
QTEST_MAIN(tst_FilterBuilder)
#include "tst_filterbuilder.moc"
