// SPDX-License-Identifier: GPL-3.0-or-later
// The blocked row order against a plain vector, and the table's order rules held across many
// blocks of it.

#include "platform/memdata/RowOrder.h"
#include "support_memotable.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace pensilio;
using namespace pensilio::memdata;
using pensilio::testing::MemoTable;

class tst_RowOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsAVectorThroughInsertsAndErases_data();
    void followsAVectorThroughInsertsAndErases();
    void iteratorsJumpAndSearchAcrossBlocks();
    void tableOrderHoldsAcrossManyBlocks();
};

void tst_RowOrder::followsAVectorThroughInsertsAndErases_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("insertPercent");
    // Growing splits blocks; shrinking empties and joins them, down to nothing.
    QTest::newRow("empty, growing") << 0 << 80;
    // With half the steps inserting, the size drifts around its start.
    QTest::newRow("loaded, steady") << 5000 << 50;
    // At 15 percent inserts each step removes 0.7 rows on average, about 8400 over 12000 steps,
    // more than the 6000 at the start, so the order runs empty and the forced insert on empty is
    // reached.
    QTest::newRow("loaded, shrinking to nothing") << 6000 << 15;
}

void tst_RowOrder::followsAVectorThroughInsertsAndErases()
{
    QFETCH(int, initial);
    QFETCH(int, insertPercent);
    // The reference vector starts as ids 0 to initial-1, the same list RowOrder is built from.
    std::vector<RowId> expected(static_cast<size_t>(initial));
    for (int i = 0; i < initial; ++i)
        expected[static_cast<size_t>(i)] = i;
    RowOrder order(expected);
    QVERIFY(order.check());
    // A fixed seed makes every run take the same steps, so a failing step number repeats.
    QRandomGenerator random(11);
    // Each insert uses a fresh id, so all ids in the order stay distinct.
    RowId next = initial;
    for (int step = 0; step < 12000; ++step) {
        // An empty order can only grow, so erase is never tried on it.
        const bool insert = expected.empty() || int(random.bounded(100)) < insertPercent;
        if (insert) {
            // Ends and middles alike: appending past the last block is its own path.
            const size_t at = random.bounded(4) == 0 ? expected.size()
                                                      : random.bounded(quint32(expected.size() + 1));
            expected.insert(expected.begin() + qsizetype(at), next);
            order.insert(at, next++);
        } else {
            // bounded(size) picks an existing position, never size itself.
            const size_t at = random.bounded(quint32(expected.size()));
            expected.erase(expected.begin() + qsizetype(at));
            order.erase(at);
        }
        // check() runs after every step; the costlier comparisons run every 500 steps, sampling
        // every 97th position.
        QVERIFY2(order.check(), qPrintable(QStringLiteral("step %1").arg(step)));
        if (step % 500 == 0) {
            QCOMPARE(order.toVector(), expected);
            for (size_t p = 0; p < expected.size(); p += 97)
                QCOMPARE(order[p], expected[p]);
        }
    }
    QCOMPARE(order.size(), expected.size());
    // Walking begin to end must give the same sequence as toVector.
    QCOMPARE(std::vector<RowId>(order.begin(), order.end()), expected);
}

void tst_RowOrder::iteratorsJumpAndSearchAcrossBlocks()
{
    std::vector<RowId> ids;
    // Even ids 0 to 19998, ascending.
    for (RowId i = 0; i < 10000; ++i)
        ids.push_back(i * 2);
    RowOrder order(ids);
    // Inserts split blocks unevenly, so jumps cross blocks of every size.
    for (RowId i = 0; i < 3000; ++i)
        order.insert(static_cast<size_t>(2 * i + 1), 2 * i + 1);
    // Each insert at 2i+1 of value 2i+1 keeps the list sorted: positions 0 to 5999 hold 0 to 5999,
    // then the even ids 6000 to 19998 follow, 13000 in all.
    std::vector<RowId> expected = order.toVector();
    QVERIFY(std::is_sorted(expected.begin(), expected.end()));
    QCOMPARE(order.end() - order.begin(), qsizetype(expected.size()));

    // Starts at 0, on both sides of 1024 and in the middle; steps of 0, 1, 1500 and -1.
    for (const size_t from : {size_t(0), size_t(1023), size_t(1024), size_t(5000)}) {
        for (const qsizetype by : {qsizetype(0), qsizetype(1), qsizetype(1500), qsizetype(-1)}) {
            const qsizetype target = qsizetype(from) + by;
            // Skips targets outside the list, such as 0 plus -1.
            if (target < 0 || target >= qsizetype(expected.size()))
                continue;
            const RowOrder::const_iterator it = order.iteratorAt(from) + by;
            QCOMPARE(*it, expected[size_t(target)]);
            QCOMPARE(it.position(), target);
            // An iterator reached by jumping must equal one built at the target directly.
            QCOMPARE(order.iteratorAt(size_t(target)), it);
        }
    }
    QCOMPARE(*(order.end() - 1), expected.back());
    // Decrementing end() reaches the last element.
    QCOMPARE(*--order.end(), expected.back());
    QCOMPARE(order.begin() + qsizetype(expected.size()), order.end());
    // A value below every id, the first id, one inside the dense run, the first even id after it,
    // the last id and one past all, so lower_bound and find are tried at both ends.
    for (const RowId value : {RowId(-1), RowId(0), RowId(4001), RowId(6000), RowId(19998), RowId(30000)}) {
        const auto it = std::lower_bound(order.begin(), order.end(), value);
        const auto want = std::lower_bound(expected.begin(), expected.end(), value);
        QCOMPARE(it - order.begin(), want - expected.begin());
        QCOMPARE(std::find(order.begin(), order.end(), value) - order.begin(),
                 std::find(expected.begin(), expected.end(), value) - expected.begin());
    }
    std::vector<RowId> copy = order; // callers that keep their own list get a copy
    QCOMPARE(copy, expected);
}

void tst_RowOrder::tableOrderHoldsAcrossManyBlocks()
{
    MemoTable m;
    // Fixed seed, so the same dates, positions and edits every run.
    QRandomGenerator random(5);
    auto when = [&] {
        // Few distinct hours, so that ties span blocks.
        return WallDateTime::fromParts(2025, 12, 9, int(random.bounded(24)), 0);
    };
    for (int i = 0; i < 6000; ++i) {
        // Every append gets the next row id, so the row posted in step i has id i, as checked
        // after each post.
        m.table.append();
        m.table.setFieldDateTime(m.dataOra, when());
        m.table.setFieldText(m.numScad, QByteArray::number(i));
        m.table.post();
        QCOMPARE(m.table.rowAt(m.table.currentPosition()), RowId(i));
        // Every third step picks a random row; odd steps among them delete it and even ones give
        // it a new date, so steps 5, 11, 17 and so on delete, 1000 in all, leaving 5000 rows.
        if (i % 3 == 2) {
            m.table.setCurrentPosition(int(random.bounded(m.table.recordCount())));
            const RowId row = m.table.currentRow();
            if (i % 2) {
                m.table.deleteCurrent();
                QCOMPARE(m.table.positionOf(row), -1);
            } else {
                m.table.edit();
                m.table.setFieldDateTime(m.dataOra, when());
                m.table.post();
                // After a date change the edited row is still current, wherever it moved.
                QCOMPARE(m.table.rowAt(m.table.currentPosition()), row);
            }
        }
    }
    QVERIFY(m.table.order().check());
    QCOMPARE(int(m.table.order().size()), m.table.recordCount());
    // Every position maps back to itself through positionOf, and dates never decrease, with ties
    // in any order.
    for (int p = 0; p < m.table.recordCount(); ++p) {
        const RowId row = m.table.rowAt(p);
        QCOMPARE(m.table.positionOf(row), p);
        if (p > 0) {
            const RowId before = m.table.rowAt(p - 1);
            QVERIFY(m.table.dateTime(before, m.dataOra) <= m.table.dateTime(row, m.dataOra));
        }
    }
    // The index, once built, follows changes across its blocks as well.
    QVERIFY(m.table.findKey("17"));
    // New keys start with K, so they never match the numeric keys or each other; a row edited
    // twice keeps only its last key.
    for (int i = 0; i < 3000; ++i) {
        m.table.setCurrentPosition(int(random.bounded(m.table.recordCount())));
        m.table.edit();
        m.table.setFieldText(m.numScad, "K" + QByteArray::number(i));
        m.table.post();
    }
    // Every key is unique, so each one leads to its own row.
    for (int p = 0; p < m.table.recordCount(); p += 37) {
        const RowId row = m.table.rowAt(p);
        const QByteArray key = m.table.text(row, m.numScad).toByteArray();
        QVERIFY2(m.table.findKey(key), key.constData());
        // A found key makes its row current.
        QCOMPARE(m.table.currentRow(), row);
    }
}

QTEST_GUILESS_MAIN(tst_RowOrder)
#include "tst_roworder.moc"
