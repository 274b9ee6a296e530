// SPDX-License-Identifier: GPL-3.0-or-later
// The filters and drop-down values a grid view remembers: most recent first, each once, within
// their limits, never the empty filter.

#include "platform/grid/filter/FilterHistory.h"

#include <QtTest>

using namespace pensilio::grid;

namespace {
// Builds a one-condition And group on column 0. valueOf depends on exactly this shape: it reads
// the first value of the first child.
FilterNode equalsFilter(const QByteArray &value)
{
    return FilterNode::group(
        FilterGroupOperator::And,
        {FilterNode::condition(0, FilterOperator::Equal, {FilterValue::text(value)})});
}

QByteArray valueOf(const FilterNode &filter)
{
    return filter.children().front().condition().values.front().textBytes();
}

// Joins the entry texts with commas in history order, so "C,B,A" means C was remembered last.
QByteArray list(const FilterHistory &history)
{
    QByteArrayList names;
    for (const FilterNode &entry : history.entries())
        names.append(valueOf(entry));
    return names.join(',');
}

// An empty text shows up as nothing between commas, as in ",C,c,f,e".
QByteArray list(const FilterValueHistory &history)
{
    QByteArrayList names;
    for (const FilterValue &entry : history.entries())
        names.append(entry.textBytes());
    return names.join(',');
}
} // namespace

class tst_FilterHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Remembering a filter already present moves it to the front instead of adding a copy;
    // remembering the front entry again changes nothing.
    void mostRecentFirstAndOnce()
    {
        FilterHistory history;
        for (const char *v : {"A", "B", "C"})
            history.remember(equalsFilter(v));
        QCOMPARE(list(history), QByteArray("C,B,A"));
        history.remember(equalsFilter("A"));
        QCOMPARE(list(history), QByteArray("A,C,B"));
        history.remember(equalsFilter("A"));
        QCOMPARE(list(history), QByteArray("A,C,B"));
    }

    // Entries are compared whole: a difference in letter case or in the group operator alone makes
    // a separate entry.
    void filtersDifferingInAnyPartAreDistinct()
    {
        FilterHistory history;
        FilterNode lower = equalsFilter("a");
        FilterNode upper = equalsFilter("A");
        FilterNode orGroup = equalsFilter("A");
        orGroup.setGroupOperator(FilterGroupOperator::Or);
        for (const FilterNode &f : {lower, upper, orGroup})
            history.remember(f);
        QCOMPARE(history.entries().size(), size_t(3));
    }

    void keepsTheTenMostRecent()
    {
        // Twelve filters go in but only ten are kept, and the two oldest ("0" and "1") drop off.
        FilterHistory history;
        for (int i = 0; i < 12; ++i)
            history.remember(equalsFilter(QByteArray::number(i)));
        QCOMPARE(list(history), QByteArray("11,10,9,8,7,6,5,4,3,2"));
        // An entry about to fall off comes back to the top instead.
        history.remember(equalsFilter("2"));
        QCOMPARE(list(history), QByteArray("2,11,10,9,8,7,6,5,4,3"));
    }

    void neverRemembersAnEmptyFilter()
    {
        FilterHistory history;
        history.remember(FilterNode());
        // A default node and a group with no children both count as empty and are ignored.
        history.remember(FilterNode::group(FilterGroupOperator::NotOr));
        QVERIFY(history.entries().empty());
        // A bare condition is remembered as the filter it stands for.
        history.remember(equalsFilter("A").children().front());
        QCOMPARE(list(history), QByteArray("A"));
    }

    void panelListsEverythingButTheFilterInForce()
    {
        FilterHistory history;
        for (const char *v : {"A", "B", "C"})
            history.remember(equalsFilter(v));
        // Leaves out the given filter but keeps the others in history order, newest first.
        const auto others = history.entriesOtherThan(equalsFilter("B"));
        QCOMPARE(others.size(), size_t(2));
        QCOMPARE(valueOf(others[0]), QByteArray("C"));
        QCOMPARE(valueOf(others[1]), QByteArray("A"));
        // A history holding only the filter in force gives an empty list.
        FilterHistory single;
        single.remember(equalsFilter("A"));
        QVERIFY(single.entriesOtherThan(equalsFilter("A")).empty());
    }

    void valueHistoryKeepsFiveWithLetterCase()
    {
        // Value history keeps five entries and compares letter case, so "C" and "c" are both kept.
        FilterValueHistory history;
        for (const char *v : {"a", "b", "c", "d", "e", "f"})
            history.remember(FilterValue::text(v));
        QCOMPARE(list(history), QByteArray("f,e,d,c,b"));
        history.remember(FilterValue::text("c"));
        QCOMPARE(list(history), QByteArray("c,f,e,d,b"));
        history.remember(FilterValue::text("C"));
        QCOMPARE(list(history), QByteArray("C,c,f,e,d"));
        // An empty subject is a value worth remembering; the missing value is not.
        history.remember(FilterValue::text(""));
        // The missing value is ignored, so the empty text stays at the front.
        history.remember(FilterValue());
        QCOMPARE(list(history), QByteArray(",C,c,f,e"));
        QVERIFY(history.entries().front().isText());
    }
};

QTEST_GUILESS_MAIN(tst_FilterHistory)
#include "tst_filterhistory.moc"
