// SPDX-License-Identifier: GPL-3.0-or-later
// Edits the filter drop-down and the custom filter dialog make on one column, whether the custom
// dialog can show a filter, and values typed into the dialogs.

#include "platform/core/DateTimeText.h"
#include "platform/core/Error.h"
#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/FilterCriteria.h"
#include "platform/grid/filter/FilterDescription.h"

#include <QtTest>

using namespace pensilio;
using namespace pensilio::grid;

// Registers FilterNode with Qt's meta-type system so QTest data columns can hold whole filter
// trees and QFETCH can read them back.
Q_DECLARE_METATYPE(pensilio::grid::FilterNode)

namespace {
// Column ids the tests use by name; the date column is referred to by its bare id 2.
constexpr int kSubject = 0;
constexpr int kNote = 1;

// Three columns built once and shared by every test; the third string of each entry is the one
// descriptions print, as the "note contains" expectation for the Note column shows.
const FilterColumns &columns()
{
    static const FilterColumns set{
        {kSubject, QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), FilterColumnType::Text},
        {kNote, QStringLiteral("Note"), QStringLiteral("note"), FilterColumnType::Text},
        {2, QStringLiteral("DataOra"), QStringLiteral("DataOra"), FilterColumnType::DateTime}};
    return set;
}

// Builds a text value from the literal's raw bytes, up to its first NUL.
FilterValue t(const char *bytes)
{
    return FilterValue::text(QByteArray(bytes));
}

FilterNode c(FilterOperator op, std::vector<FilterValue> values = {}, int column = kSubject)
{
    return FilterNode::condition(column, op, std::move(values));
}

FilterNode g(FilterGroupOperator op, std::vector<FilterNode> children)
{
    return FilterNode::group(op, std::move(children));
}

// Renders the whole tree as one line so a test can check both structure and order with a single
// string comparison.
QString text(const FilterCriteria &criteria)
{
    return describeFilter(criteria.root(), columns());
}
} // namespace

class tst_FilterCriteria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Default state is no conditions, switch off and filters() false, which the removal test below
    // also expects once only empty groups remain.
    void startsEmptyAndOff()
    {
        FilterCriteria criteria;
        QVERIFY(criteria.isEmpty());
        QVERIFY(!criteria.isActive());
        QVERIFY(!criteria.filters());
    }

    // Every subject condition goes, including the blank test inside the or-group; that group keeps
    // only its note condition and is then printed without brackets, and the replacement is
    // appended after what remains, so "Oggetto equals 'C'" comes last.
    void replacingAColumnKeepsTheOtherColumns()
    {
        using O = FilterOperator;
        FilterCriteria criteria;
        criteria.setRoot(
            g(FilterGroupOperator::And,
              {c(O::Equal, {t("A")}), c(O::Like, {t("%x%")}, kNote),
               g(FilterGroupOperator::Or, {c(O::Blank), c(O::Equal, {t("B")}, kNote)})}));
        criteria.replaceColumn(kSubject, c(O::Equal, {t("C")}));
        QCOMPARE(text(criteria),
                 QStringLiteral("note contains 'x' and note equals 'B' and Oggetto equals 'C'"));
    }

    // The switch is turned on first so the test can show that removing a column leaves it alone
    // and only clear() turns it off.
    void removingAColumnDropsTheGroupsItEmpties()
    {
        using O = FilterOperator;
        FilterCriteria criteria;
        criteria.setActive(true);
        criteria.setRoot(g(FilterGroupOperator::And,
                           {g(FilterGroupOperator::Or, {c(O::Blank), c(O::Equal, {t("B")})}),
                            g(FilterGroupOperator::NotAnd, {})}));
        criteria.removeColumn(kSubject);
        // The group that was empty before stays: only what the removal emptied goes.
        QCOMPARE(criteria.root().children().size(), size_t(1));
        // What remains is the one empty negated group, so no condition is left and filters() turns
        // false.
        QVERIFY(!criteria.root().hasConditions());
        QVERIFY(!criteria.filters());
        QVERIFY(criteria.isActive()); // "(All)" leaves the switch as it was
        criteria.clear();
        QVERIFY(criteria.isEmpty());
        QVERIFY(!criteria.isActive());
    }

    // setRoot puts a bare condition inside an And group of one, so root() is a group whose
    // children() can be walked.
    void aConditionAsRootIsWrapped()
    {
        FilterCriteria criteria;
        criteria.setRoot(c(FilterOperator::Blank));
        QVERIFY(criteria.root().isGroup());
        QCOMPARE(criteria.root().groupOperator(), FilterGroupOperator::And);
        QCOMPARE(criteria.root().children().size(), size_t(1));
    }

    // Rows that fit have an And root, at most one top-level child per column, and each child
    // either a single condition or an or-group of exactly two conditions on one column; ranges and
    // lists do not fit, matching their absence from the custom dialog's operator list checked
    // below.
    void fitsTheCustomDialog_data()
    {
        QTest::addColumn<FilterNode>("filter");
        QTest::addColumn<bool>("fits");
        using O = FilterOperator;
        using G = FilterGroupOperator;
        const FilterNode a = c(O::Like, {t("A%")});
        const FilterNode b = c(O::Less, {t("M")});
        QTest::newRow("empty") << g(G::And, {}) << true;
        QTest::newRow("one condition") << g(G::And, {a}) << true;
        QTest::newRow("blanks, as the drop-down makes them") << g(G::And, {c(O::Blank)}) << true;
        QTest::newRow("two joined by or") << g(G::And, {g(G::Or, {a, b})}) << true;
        QTest::newRow("one per column") << g(G::And, {a, c(O::Equal, {t("x")}, kNote)}) << true;
        QTest::newRow("root joined by or") << g(G::Or, {a}) << false;
        QTest::newRow("negated root") << g(G::NotAnd, {a}) << false;
        // a and b both sit on the subject column, so that column appears twice at the top level.
        QTest::newRow("column twice") << g(G::And, {a, b}) << false;
        QTest::newRow("three in a group") << g(G::And, {g(G::Or, {a, b, a})}) << false;
        QTest::newRow("negated pair") << g(G::And, {g(G::NotOr, {a, b})}) << false;
        QTest::newRow("pair on two columns")
            << g(G::And, {g(G::Or, {a, c(O::Blank, {}, kNote)})}) << false;
        QTest::newRow("range") << g(G::And, {c(O::Between, {t("A"), t("B")})}) << false;
        QTest::newRow("list") << g(G::And, {c(O::InList, {t("A")})}) << false;
        QTest::newRow("nested pair") << g(G::And, {g(G::Or, {a, g(G::And, {b})})}) << false;
    }

    void fitsTheCustomDialog()
    {
        QFETCH(FilterNode, filter);
        QFETCH(bool, fits);
        FilterCriteria criteria;
        criteria.setRoot(filter);
        QCOMPARE(criteria.fitsCustomDialog(), fits);
    }

    // columnItem returns the top-level child holding the column, here the whole or-pair, and
    // nothing for a column without conditions.
    void customDialogStartsFromTheColumnsItem()
    {
        using O = FilterOperator;
        const FilterNode pair = g(FilterGroupOperator::Or, {c(O::Like, {t("A%")}), c(O::NonBlank)});
        FilterCriteria criteria;
        criteria.setRoot(g(FilterGroupOperator::And, {c(O::Equal, {t("x")}, kNote), pair}));
        const auto item = criteria.columnItem(kSubject);
        QVERIFY(item.has_value());
        QVERIFY(*item == pair);
        QVERIFY(!criteria.columnItem(2).has_value());
    }

    // Operator names come from the stock texts, so installing Italian wording shows both the order
    // of each list and which names are looked up; like and not like have no entry here and stay in
    // English.
    void dialogsListOperatorsInOrder()
    {
        resetStockTexts();
        const char *italian[][2] = {{"equals", "e' uguale a"},
                                    {"does not equal", "e' diverso da"},
                                    {"is less than", "e' minore di"},
                                    {"is less than or equal to", "e' minore o uguale a"},
                                    {"is greater than", "e' maggiore di"},
                                    {"is greater than or equal to", "e' maggiore o uguale a"},
                                    {"between", "nel range tra"},
                                    {"not between", "fuori dal range tra"},
                                    {"in", "incluso"},
                                    {"not in", "non incluso"},
                                    {"is blank", "e' vuoto"},
                                    {"is not blank", "non e' vuoto"},
                                    {"is today", "e' oggi"}};
        for (const auto &pair : italian)
            setStockText(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        // Joins the names with '|' so one comparison checks wording and order at once.
        const auto names = [](const std::vector<FilterOperator> &ops) {
            QStringList list;
            for (const FilterOperator op : ops)
                list.append(operatorName(op));
            return list.join(QLatin1Char('|'));
        };
        QCOMPARE(names(customDialogOperators()),
                 QStringLiteral("e' uguale a|e' diverso da|e' minore di|e' minore o uguale a|"
                                "e' maggiore di|e' maggiore o uguale a|like|not like|e' vuoto|"
                                "non e' vuoto"));
        // The text builder list is the custom dialog list with the two ranges and the two lists
        // inserted before the blank tests.
        QCOMPARE(names(builderOperators(FilterColumnType::Text)),
                 QStringLiteral("e' uguale a|e' diverso da|e' minore di|e' minore o uguale a|"
                                "e' maggiore di|e' maggiore o uguale a|like|not like|"
                                "nel range tra|fuori dal range tra|incluso|non incluso|e' vuoto|"
                                "non e' vuoto"));
        // Date columns get 24 operators, and each one must pass operatorAppliesTo for the date
        // type.
        const auto dates = builderOperators(FilterColumnType::DateTime);
        QCOMPARE(dates.size(), size_t(24));
        for (const FilterOperator op : dates)
            QVERIFY(operatorAppliesTo(op, FilterColumnType::DateTime));
        // Restores stock English so later tests do not see the Italian wording.
        resetStockTexts();
    }

    // Each row types into column 0 (text) or 2 (date): valid rows must read back as the given
    // display text and invalid ones must throw. Nothing typed stays the empty text, a lone space
    // on the date column becomes the missing value shown as "blank", and a date typed without
    // seconds reads back with ":00".
    void typedValues_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("reads");
        QTest::newRow("text") << kSubject << QStringLiteral("Citt\u00E0 %") << true
                              << QStringLiteral("Citt\u00E0 %");
        QTest::newRow("euro sign is in the code page")
            << kSubject << QStringLiteral("\u20AC 5") << true << QStringLiteral("\u20AC 5");
        QTest::newRow("nothing typed is the empty text")
            << kSubject << QString() << true << QString();
        QTest::newRow("no date typed is the missing value")
            << 2 << QStringLiteral(" ") << true << QStringLiteral("blank");
        // A character outside the code page is refused rather than taken.
        QTest::newRow("outside the code page")
            << kSubject << QStringLiteral("\u4E2D") << false << QString();
        QTest::newRow("date") << 2 << QStringLiteral("13/03/2024 09:05") << true
                              << QStringLiteral("13/03/2024 09:05:00");
        QTest::newRow("not a date") << 2 << QStringLiteral("31/02/2024") << false << QString();
    }

    // The Italian "Invalid value" text is installed so the catch block can prove the thrown error
    // carries that stock message.
    void typedValues()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QString, reads);
        resetStockTexts();
        setStockText(QStringLiteral("Invalid value"), QStringLiteral("Valore non valido"));
        const RegionalSettings settings;
        const DateTimeReader reader(settings, 2024);
        const DateTimeFormatter formatter(settings);
        try {
            // The column's type from columns() decides how the typed text is taken; an
            // unacceptable entry throws Error instead of returning.
            const FilterValue value =
                FilterValue::fromUserText(columns().byId(column)->type, typed, &reader);
            QVERIFY2(valid, "an invalid value was taken");
            QCOMPARE(value.displayText(&formatter), reads);
            // Only the "blank" row may be null; the empty-text row reads as an empty string yet is
            // a real value.
            QCOMPARE(value.isNull(), reads == QStringLiteral("blank"));
        } catch (const Error &error) {
            QVERIFY2(!valid, qPrintable(error.message()));
            QCOMPARE(error.message(), QStringLiteral("Valore non valido"));
        }
        resetStockTexts();
    }
};

// Runs the slots with a core application, since none of them needs widgets.
QTEST_GUILESS_MAIN(tst_FilterCriteria)
#include "tst_filtercriteria.moc"
