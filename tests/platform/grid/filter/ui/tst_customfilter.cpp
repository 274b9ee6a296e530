// SPDX-License-Identifier: GPL-3.0-or-later
// The custom filter dialog as "(Custom...)" opens it: when it opens rather than the filter
// builder, its texts and lists, where it starts, and what OK, Cancel and bad values do.

#include "AccessibleEventLog.h"
#include "Children.h"
#include "GridModelChecker.h"
#include "RecordingMessageBoxes.h"
#include "platform/grid/support_gridmemos.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/ui/CustomFilterDialog.h"
#include "platform/grid/filter/ui/FilterBuilderDialog.h"
#include "platform/grid/filter/ui/FilterDropDown.h"
#include "platform/grid/filter/ui/GridFilterUi.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace pensilio;
using namespace pensilio::grid;
using pensilio::testing::child;
using pensilio::testing::GridMemos;
using pensilio::testing::RecordingMessageBoxes;
using pensilio::testing::rowList;
using pensilio::testing::subjectFilterColumns;

// Drives the custom filter dialog through GridFilterUi, whose modal runner records the class name
// of each dialog it runs and passes that dialog to the test's act callback while it is shown. Each
// test then checks the controller's criteria, description and history, and the visible rows. The
// Q_DECLARE_METATYPE line lets FilterNode be a QTest data column, so one data-driven test can feed
// whole filter trees and name the dialog class each should open. The Fixture fills four memos and
// binds the model before the controller is built on it. Stock texts are reset before every test,
// so Italian texts installed by one test do not reach the next.
Q_DECLARE_METATYPE(pensilio::grid::FilterNode)

namespace {
// The column every condition here is built on; the dialogs show it as "Oggetto", and column 0 gets
// no drop-down, as the last drop-down check shows.
constexpr int kSubject = 1;

// Shorthands that keep tree literals short: t makes a text value from raw bytes, c a condition on
// the subject column, and g a group over the given children.
FilterValue t(const char *bytes)
{
    return FilterValue::text(QByteArray(bytes));
}
// The empty default value list suits operators such as Blank that take no value.
FilterNode c(FilterOperator op, std::vector<FilterValue> values = {})
{
    return FilterNode::condition(kSubject, op, std::move(values));
}
FilterNode g(FilterGroupOperator op, std::vector<FilterNode> children)
{
    return FilterNode::group(op, std::move(children));
}

// Members are built in declaration order, so memos, model and the checker exist before filter is
// initialized, and ui is built on an existing filter and window.
struct Fixture
{
    GridMemos memos;
    GridViewModel model;
    testing::GridModelChecker modelChecker{model};
    GridFilterController filter{nullptr};
    QWidget window;
    GridFilterUi ui{&filter, &window};
    RecordingMessageBoxes boxes;
    QStringList opened; // class names of the dialogs run
    // Set by each test before opening; the runner calls it on the shown dialog, and the default
    // does nothing, so the dialog's result stays untouched.
    std::function<void(QDialog &)> act = [](QDialog &) {};

    // This mem-initializer replaces filter's nullptr default, so the controller is built on the
    // model that initModel has just filled and given its columns.
    Fixture() : filter(initModel())
    {
        // Message boxes go to the recorder, whose log lines carry this title, as in
        // "error[Pensilio]: ...".
        ui.setMessageBoxes(&boxes, QStringLiteral("Pensilio"));
        // Takes the place of a blocking exec: records the class name, shows the dialog so
        // visibility and focus checks work, runs the test's act, and returns whatever result OK,
        // Cancel or the close box left on the dialog.
        ui.setModalRunner([this](QDialog &dialog) {
            opened << QString::fromLatin1(dialog.metaObject()->className());
            dialog.show();
            act(dialog);
            return dialog.result();
        });
    }
    GridViewModel *initModel()
    {
        // Each id is the record count plus one, so the subjects get ids 1 to 4 in this order; ALFA
        // and ALFIERE are the two beginning with ALF.
        for (const char *s : {"ALFA", "BETA", "ALFIERE", "GAMMA"})
            memos.add(memos.table.recordCount() + 1, QByteArray(s));
        model.setTable(&memos.table);
        model.setColumns(subjectFilterColumns());
        return &model;
    }
    // Visible subjects as rowList gives them, with every '*' removed before comparison.
    QString rows() const { return rowList(model, memos.oggetto).remove(QLatin1Char('*')); }
};

// qFatal ends the whole run, not just the current test, when the runner got another dialog class,
// since no reference could be returned.
CustomFilterDialog &custom(QDialog &dialog)
{
    auto *d = qobject_cast<CustomFilterDialog *>(&dialog);
    if (!d)
        qFatal("the custom filter dialog was expected");
    return *d;
}

// Controls are found by object name; which 0 selects the first condition, any other number the
// second.
QComboBox *operatorBox(const QDialog &d, int which)
{
    return child<QComboBox>(&d, which == 0 ? "operator1" : "operator2");
}
QLineEdit *valueEdit(const QDialog &d, int which)
{
    return child<QLineEdit>(&d, which == 0 ? "value1" : "value2");
}
QRadioButton *andButton(const QDialog &d)
{
    return child<QRadioButton>(&d, "and");
}
QRadioButton *orButton(const QDialog &d)
{
    return child<QRadioButton>(&d, "or");
}
QDialogButtonBox *buttons(const QDialog &d)
{
    return child<QDialogButtonBox>(&d, "buttons");
}

// Item texts in list order, including an empty item if the box has one.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// QVERIFY2 returns only from this helper, so a missing text records a failure while the caller
// goes on with the box unchanged.
void pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Clicks the first push button whose visible text matches exactly, so a translated text must be
// passed as installed; QFAIL likewise leaves only this helper.
void press(QDialog &dialog, const QString &text)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}
} // namespace

class tst_CustomFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Stock texts are shared by the whole process, so each test starts from the defaults before
    // installing its own.
    void init() { resetStockTexts(); }

    // The custom dialog is expected for no filter, one condition, or two conditions joined by AND
    // or OR under an AND root; an OR or negated join, a third condition, a range operator, or two
    // sibling conditions on the column send it to the builder.
    void opensOnlyWhenTheFilterFits_data()
    {
        using O = FilterOperator;
        using G = FilterGroupOperator;
        QTest::addColumn<FilterNode>("root");
        QTest::addColumn<QString>("dialog");
        const QString customDialog = QStringLiteral("pensilio::grid::CustomFilterDialog");
        const QString builder = QStringLiteral("pensilio::grid::FilterBuilderDialog");
        // FilterNode() is the empty tree; the test does not apply it, since it has no conditions.
        QTest::newRow("no filter") << FilterNode() << customDialog;
        QTest::newRow("one condition") << g(G::And, {c(O::Like, {t("A%")})}) << customDialog;
        QTest::newRow("two conditions joined by OR")
            << g(G::And, {g(G::Or, {c(O::Equal, {t("A")}), c(O::Blank)})}) << customDialog;
        // The builder's own joins and operators are beyond the dialog.
        QTest::newRow("root joined by OR") << g(G::Or, {c(O::Equal, {t("A")})}) << builder;
        QTest::newRow("negated pair")
            << g(G::And, {g(G::NotAnd, {c(O::Equal, {t("A")}), c(O::Like, {t("B")})})}) << builder;
        QTest::newRow("three conditions")
            << g(G::And,
                 {g(G::Or, {c(O::Equal, {t("A")}), c(O::Equal, {t("B")}), c(O::Equal, {t("C")})})})
            << builder;
        QTest::newRow("range operator") << g(G::And, {c(O::Between, {t("A"), t("C")})}) << builder;
        QTest::newRow("column named twice")
            << g(G::And, {c(O::Equal, {t("A")}), c(O::Like, {t("%A")})}) << builder;
    }
    void opensOnlyWhenTheFilterFits()
    {
        QFETCH(FilterNode, root);
        QFETCH(QString, dialog);
        Fixture f;
        // Only trees with conditions are applied, so the no-filter row opens on a controller that
        // never had criteria.
        if (root.hasConditions())
            f.filter.apply(root);
        f.ui.openCustomFilter(kSubject);
        // Exactly one dialog ran, and it is the class the row names.
        QCOMPARE(f.opened, QStringList{dialog});
    }

    void showsItsTextsAndLists()
    {
        // Only some strings are translated, so the expected lists show which texts the dialog
        // takes from the stock table; the title, OK, AND and OR are not installed and stay
        // English.
        const std::pair<const char *, const char *> italian[] = {
            {"Show rows where:", "Mostra le righe dove:"},
            {"Use", "Usa"},
            {"to represent any single character", "per rappresentare ogni singolo carattere"},
            {"to represent any series of characters",
             "per rappresentare qualsiasi serie di caratteri"},
            {"Cancel", "Annulla"},
            {"equals", "e' uguale a"},
            {"is blank", "e' vuoto"},
        };
        for (const auto &[stock, installed] : italian)
            setStockText(QString::fromLatin1(stock), QString::fromLatin1(installed));
        Fixture f;
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            QCOMPARE(d.windowTitle(), QStringLiteral("Custom Filter"));
            QStringList labels;
            for (const QLabel *label : d.findChildren<QLabel *>()) {
                if (!label->isHidden()) // hidden ones name lists for a screen reader
                    labels << label->text();
            }
            // The column label comes from the column set, and each wildcard hint is built from
            // "Use", the wildcard character and the translated tail, joined by spaces.
            QCOMPARE(labels, QStringList({QStringLiteral("Mostra le righe dove:"),
                                          QStringLiteral("Oggetto"),
                                          QStringLiteral("Usa _ per rappresentare ogni singolo "
                                                         "carattere"),
                                          QStringLiteral("Usa % per rappresentare qualsiasi serie "
                                                         "di caratteri")}));
            const QStringList operators{QStringLiteral("e' uguale a"),
                                        QStringLiteral("does not equal"),
                                        QStringLiteral("is less than"),
                                        QStringLiteral("is less than or equal to"),
                                        QStringLiteral("is greater than"),
                                        QStringLiteral("is greater than or equal to"),
                                        QStringLiteral("like"),
                                        QStringLiteral("not like"),
                                        QStringLiteral("e' vuoto"),
                                        QStringLiteral("is not blank")};
            QCOMPARE(items(operatorBox(d, 0)), operators);
            // The second list starts with an empty item meaning no second condition, then the same
            // ten operators.
            QCOMPARE(items(operatorBox(d, 1)), QStringList{QString()} + operators);
            // With no condition on the column: "like" first, no second condition, AND.
            QCOMPARE(operatorBox(d, 0)->currentText(), QStringLiteral("like"));
            QCOMPARE(operatorBox(d, 1)->currentIndex(), 0);
            QVERIFY(andButton(d)->isChecked());
            QCOMPARE(andButton(d)->text(), QStringLiteral("AND"));
            QCOMPARE(orButton(d)->text(), QStringLiteral("OR"));
            // OK is the first button in the box and must be the default, so Enter accepts the
            // dialog.
            auto *ok = qobject_cast<QPushButton *>(buttons(d)->buttons().front());
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            // Cancel is found by its Italian text, which also shows the button took the stock
            // text.
            press(d, QStringLiteral("Annulla"));
        };
        f.ui.openCustomFilter(kSubject);
        QCOMPARE(f.opened.size(), 1);
        // Cancelling on an empty filter leaves the criteria empty.
        QVERIFY(f.filter.criteria().isEmpty());
    }

    void okReplacesTheColumnsConditions()
    {
        Fixture f;
        f.filter.apply(c(FilterOperator::Equal, {t("GAMMA")}));
        // Starting inactive lets the test show that OK turns the filter on again, and that the
        // dialog loads the column's current equals GAMMA condition.
        f.filter.setActive(false);
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            QCOMPARE(operatorBox(d, 0)->currentText(), QStringLiteral("equals"));
            QCOMPARE(valueEdit(d, 0)->text(), QStringLiteral("GAMMA"));
            pick(operatorBox(d, 0), QStringLiteral("like"));
            valueEdit(d, 0)->setText(QStringLiteral("ALF%"));
            // like ALF% or is blank: ALFA and ALFIERE match the first, and no subject is blank;
            // the description reads a trailing % as "begins with".
            pick(operatorBox(d, 1), QStringLiteral("is blank"));
            // A condition without a value has nothing to type.
            QVERIFY(!valueEdit(d, 1)->isEnabled());
            orButton(d)->click();
            press(d, QStringLiteral("OK"));
        };
        f.ui.openCustomFilter(kSubject);
        QCOMPARE(f.rows(), QStringLiteral("ALFA,ALFIERE"));
        QVERIFY(f.filter.criteria().isActive());
        QCOMPARE(f.filter.description(),
                 QStringLiteral("(Oggetto begins with 'ALF' or Oggetto is blank)"));
        // The applied root is recorded as the front entry of the history.
        QCOMPARE(f.filter.history().entries().front(), f.filter.criteria().root());

        // Opened again, it starts from the pair it made.
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            QCOMPARE(operatorBox(d, 0)->currentText(), QStringLiteral("like"));
            QCOMPARE(valueEdit(d, 0)->text(), QStringLiteral("ALF%"));
            QCOMPARE(operatorBox(d, 1)->currentText(), QStringLiteral("is blank"));
            QVERIFY(orButton(d)->isChecked());
            // The empty item removes the second condition, leaving one condition whose description
            // has no parentheses.
            pick(operatorBox(d, 1), QString());
            press(d, QStringLiteral("OK"));
        };
        f.ui.openCustomFilter(kSubject);
        QCOMPARE(f.filter.description(), QStringLiteral("Oggetto begins with 'ALF'"));
    }

    // A screen reader or voice control sets the value through the accessibility interface, as
    // it does in the edit dialog: the filter takes it as if it had been typed.
    void valueSetThroughAccessibilityCountsAsTyped()
    {
        Fixture f;
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            pick(operatorBox(d, 0), QStringLiteral("equals"));
            QAccessibleInterface *value = QAccessible::queryAccessibleInterface(valueEdit(d, 0));
            QVERIFY(value && value->editableTextInterface());
            // Inserting at offset 0 of the empty edit goes through Qt's accessible editable-text
            // interface rather than key events; OK must still read the value.
            value->editableTextInterface()->insertText(0, QStringLiteral("BETA"));
            press(d, QStringLiteral("OK"));
        };
        f.ui.openCustomFilter(kSubject);
        // equals BETA leaves one row.
        QCOMPARE(f.rows(), QStringLiteral("BETA"));
    }

    void missingValueStaysMissing()
    {
        Fixture f;
        // A NotEqual whose only value is a default FilterValue has no value at all; the dialog
        // shows it with the "blank" placeholder, and OK must write back the same missing value.
        const FilterNode missing =
            FilterNode::condition(kSubject, FilterOperator::NotEqual, {FilterValue()});
        f.filter.apply(missing);
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            QCOMPARE(valueEdit(d, 0)->placeholderText(), QStringLiteral("blank"));
            press(d, QStringLiteral("OK"));
        };
        f.ui.openCustomFilter(kSubject);
        // A bare applied condition comes back as the sole child of an AND root.
        QVERIFY(f.filter.criteria().root() == g(FilterGroupOperator::And, {missing}));
    }

    void invalidValueKeepsTheDialogOpenAndTheFilter()
    {
        // Installed only for this message, so the log proves the error text goes through the stock
        // table.
        setStockText(QStringLiteral("Invalid value"), QStringLiteral("Valore non valido"));
        Fixture f;
        f.filter.apply(c(FilterOperator::Equal, {t("BETA")}));
        const FilterCriteria before = f.filter.criteria();
        f.act = [](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            // The bad value goes into the second condition, while the first keeps equals BETA.
            pick(operatorBox(d, 1), QStringLiteral("equals"));
            // A character the data file's code page cannot hold could never match.
            valueEdit(d, 1)->setText(QStringLiteral(u"\u4E2D"));
            press(d, QStringLiteral("OK"));
            // OK left the dialog shown, so it was refused; the focus check also passes when no
            // widget has focus.
            QVERIFY(d.isVisible());
            QVERIFY(valueEdit(d, 1)->hasFocus() || !QApplication::focusWidget());
        };
        f.ui.openCustomFilter(kSubject);
        QCOMPARE(f.boxes.log, QStringList{QStringLiteral("error[Pensilio]: Valore non valido")});
        // The conditions are the same as before and the rows still show only BETA, so nothing was
        // applied.
        QVERIFY(f.filter.criteria().sameConditions(before));
        QCOMPARE(f.rows(), QStringLiteral("BETA"));
    }

    void cancelAndTheCloseBoxChangeNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    // Either way out must leave the inactive BETA filter, its history length and the unfiltered
    // rows as they were, although the dialog was edited first.
    void cancelAndTheCloseBoxChangeNothing()
    {
        QFETCH(bool, closeBox);
        Fixture f;
        f.filter.apply(c(FilterOperator::Equal, {t("BETA")}));
        // Inactive, so all four rows show while a condition exists.
        f.filter.setActive(false);
        const size_t remembered = f.filter.history().entries().size();
        f.act = [closeBox](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            pick(operatorBox(d, 0), QStringLiteral("like"));
            valueEdit(d, 0)->setText(QStringLiteral("%A"));
            // QDialog::close on a visible dialog rejects it, as the window's close box does.
            if (closeBox)
                d.close();
            else
                press(d, QStringLiteral("Cancel"));
        };
        f.ui.openCustomFilter(kSubject);
        QCOMPARE(f.filter.description(), QStringLiteral("Oggetto equals 'BETA'"));
        QVERIFY(!f.filter.criteria().isActive());
        QCOMPARE(f.filter.history().entries().size(), remembered);
        QCOMPARE(f.rows(), QStringLiteral("ALFA,BETA,ALFIERE,GAMMA"));
    }

    void dropDownCustomEntryOpensTheDialog()
    {
        Fixture f;
        f.window.show();
        // The drop-down is shown for the subject column at the given rectangle, so the window is
        // shown first.
        FilterDropDown *dropDown = f.ui.showDropDown(kSubject, QRect(10, 10, 100, 20));
        QVERIFY(dropDown);
        // Entry 1 must be the custom entry; emitting entryChosen chooses it directly, without a
        // mouse click.
        QCOMPARE(dropDown->entries().text(1), QStringLiteral("(Custom...)"));
        Q_EMIT dropDown->entryChosen(1);
        QCOMPARE(f.opened, QStringList{QStringLiteral("pensilio::grid::CustomFilterDialog")});
        // Columns without filtering have no drop-down.
        QCOMPARE(f.ui.showDropDown(0, QRect(10, 10, 100, 20)), nullptr);
    }

    // Regression: both operator lists and both value fields were named by the column, and the
    // lists by their values: the two conditions sounded the same.
    void conditionsSoundApart()
    {
        Fixture f;
        QStringList heard;
        f.act = [&heard](QDialog &dialog) {
            CustomFilterDialog &d = custom(dialog);
            // Only the first value is filled, so the second list and field read empty values.
            child<QLineEdit>(&d, "value1")->setText(QStringLiteral("AUTO"));
            for (const char *name : {"operator1", "value1", "operator2", "value2"}) {
                QAccessibleInterface *iface =
                    QAccessible::queryAccessibleInterface(child<QWidget>(&d, name));
                // Each control reads name|value|description; the description is the column name
                // for all four.
                heard << QStringLiteral("%1|%2|%3").arg(testing::AccessibleEventLog::nameOf(iface),
                                                       iface->text(QAccessible::Value),
                                                       iface->text(QAccessible::Description));
            }
            // The keyboard starts on the first condition.
            QTRY_VERIFY(d.isActiveWindow());
            heard << QString::fromLatin1(d.focusWidget() ? d.focusWidget()->objectName().toLatin1()
                                                         : QByteArray("<none>"));
            press(d, QStringLiteral("Cancel"));
        };
        f.ui.openCustomFilter(kSubject);
        // The first list reads "like" because the column has no condition yet.
        QCOMPARE(heard, (QStringList{QStringLiteral("Operator 1|like|Oggetto"),
                                     QStringLiteral("Value 1|AUTO|Oggetto"),
                                     QStringLiteral("Operator 2||Oggetto"),
                                     QStringLiteral("Value 2||Oggetto"),
                                     QStringLiteral("operator1")}));
    }
};

// Provides main, which creates the application object and runs each private slot as a test.
QTEST_MAIN(tst_CustomFilter)
#include "tst_customfilter.moc"
