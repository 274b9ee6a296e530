// SPDX-License-Identifier: GPL-3.0-or-later
// The table's ordering, states, creation numbers, bookmarks, index and errors.

#include "platform/core/Error.h"
#include "support_memotable.h"

#include <QTest>

using namespace pensilio;
using namespace pensilio::memdata;
using pensilio::testing::MemoTable;

namespace {

// Runs f and returns the message of a thrown Error, or "no error" when f returns normally.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// Logs each observer call as a short token: ins and del with the position, chg with its two
// positions, cur with the new current position, and reset.
struct Recorder : TableObserver
{
    QStringList log;
    void tableReset() override { log << QStringLiteral("reset"); }
    void rowInserted(int p) override { log << QStringLiteral("ins %1").arg(p); }
    void rowRemoved(int p, RowId) override { log << QStringLiteral("del %1").arg(p); }
    void rowChanged(int a, int b) override { log << QStringLiteral("chg %1>%2").arg(a).arg(b); }
    void currentChanged(int p) override { log << QStringLiteral("cur %1").arg(p); }
};

} // namespace

class tst_Table : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void postedRowTakesItsPlace_data();
    void postedRowTakesItsPlace();
    void changedDateMovesTheRow();
    void unchangedDateKeepsThePlaceAmongTies();
    void cancelAndCreationNumbers();
    void refreshPostsOnlyWhatWasSet();
    void editOnEmptyTableAppends();
    void deleteMovesToTheFollowingRow();
    void bookmarksSurviveReordering();
    void bookmarkWhileInsertingIsNone();
    void findByKey();
    void textsAreCutToSizeAndAtZero();
    void fieldByNameIgnoresCase();
    void errorTexts();
    void observersHearChangesAndOneResetAfterSuspension();
    void firstNextWalkEndsOnTheLastRow();
};

void tst_Table::postedRowTakesItsPlace_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("expected");
    // Stored rows are named by their hour; the new row is N.
    QTest::newRow("between: before its tie") << QList<int>{10, 11, 12} << 11 << "10,N*,11,12";
    QTest::newRow("at the end: behind its tie") << QList<int>{10, 11, 12} << 12 << "10,11,12,N*";
    QTest::newRow("earliest goes first") << QList<int>{10, 11, 12} << 9 << "N*,10,11,12";
    QTest::newRow("latest goes last") << QList<int>{10, 11, 12} << 13 << "10,11,12,N*";
    QTest::newRow("one stored tie: first") << QList<int>{10} << 10 << "N*,10";
    QTest::newRow("all tie: first") << QList<int>{10, 10} << 10 << "N*,10,10";
    QTest::newRow("empty table") << QList<int>{} << 10 << "N*";
}

void tst_Table::postedRowTakesItsPlace()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, hour);
    QFETCH(QString, expected);
    MemoTable m;
    // Each stored row is named by its hour and posted at that hour; N is posted last, into the
    // order the others already formed.
    for (int h : stored)
        m.add(QByteArray::number(h), h);
    m.add("N", hour);
    // After posting, the new row is current, so the star always sits on N.
    QCOMPARE(m.rows(), expected);
}

void tst_Table::changedDateMovesTheRow()
{
    MemoTable m;
    m.add("A", 9);
    m.add("B", 10);
    m.add("C", 11);
    m.table.first();
    // Edits the first row, A at 9.
    m.table.edit();
    QCOMPARE(m.table.state(), TableState::Edit);
    m.table.setFieldDateTime(m.dataOra, WallDateTime::fromParts(2025, 12, 9, 23));
    m.table.post();
    // Moved to 23, the row goes last, stays current, and the table is back in Browse.
    QCOMPARE(m.rows(), QStringLiteral("B,C,A*"));
    QCOMPARE(m.table.state(), TableState::Browse);
}

void tst_Table::unchangedDateKeepsThePlaceAmongTies()
{
    MemoTable m;
    m.add("A", 10);
    m.add("B", 10); // before its tie: B,A
    // Position 1 holds A.
    m.table.setCurrentPosition(1);
    m.table.edit();
    m.table.setFieldText(m.oggetto, "X");
    m.table.post();
    // Only the subject changed, so the row keeps position 1 behind its tie B instead of being
    // placed again.
    QCOMPARE(m.rows(), QStringLiteral("B,X*"));
}

void tst_Table::cancelAndCreationNumbers()
{
    MemoTable m;
    m.table.append();
    // The creation number is shown from append on, before post, while recordCount still leaves out
    // the unposted row.
    QCOMPARE(m.table.fieldText(m.recId), QByteArray("1"));
    QCOMPARE(m.table.recordCount(), 0);
    m.table.cancel();
    QCOMPARE(m.table.recordCount(), 0);
    // Cancelling on an empty table leaves no current row.
    QCOMPARE(m.table.currentPosition(), -1);
    m.add("A", 10);
    QCOMPARE(m.table.integer(m.table.rowAt(0), m.recId), 1); // the dropped row's number again
    m.add("B", 11);
    m.table.append();
    m.table.cancel();
    QCOMPARE(m.rows(), QStringLiteral("A,B*")); // the last row is current after a dropped new row
    m.table.first();
    // Deletes A, which holds number 1.
    m.table.deleteCurrent();
    m.table.append();
    QCOMPARE(m.table.fieldText(m.recId), QByteArray("3")); // deleting never lowers the counter
    m.table.cancel();
    m.table.first();
    m.table.edit();
    m.table.setFieldText(m.oggetto, "changed");
    // Cancelling an edit throws away the changed subject.
    m.table.cancel();
    QCOMPARE(m.rows(), QStringLiteral("B*"));
}

void tst_Table::refreshPostsOnlyWhatWasSet()
{
    MemoTable m;
    m.add("A", 10);
    m.table.edit();
    m.table.refresh(); // nothing set: dropped
    QCOMPARE(m.table.state(), TableState::Browse);
    m.table.edit();
    m.table.setFieldText(m.oggetto, "B");
    // refresh after a set posts the edit.
    m.table.refresh();
    QCOMPARE(m.rows(), QStringLiteral("B*"));
    m.table.append(); // a new row always counts as set: its defaults were set
    m.table.refresh();
    QCOMPARE(m.table.recordCount(), 2);
}

void tst_Table::editOnEmptyTableAppends()
{
    MemoTable m;
    // edit on an empty table starts an insert instead.
    m.table.edit();
    QCOMPARE(m.table.state(), TableState::Insert);
    m.table.edit(); // nothing in the insert state
    QCOMPARE(m.table.state(), TableState::Insert);
    m.table.post();
    QCOMPARE(m.table.recordCount(), 1);
    m.table.post(); // nothing in the browse state
    QCOMPARE(m.table.recordCount(), 1);
}

void tst_Table::deleteMovesToTheFollowingRow()
{
    MemoTable m;
    m.add("A", 9);
    m.add("B", 10);
    m.add("C", 11);
    m.table.setCurrentPosition(1);
    // Deleting B at position 1 makes C, the row that followed it, current.
    m.table.deleteCurrent();
    QCOMPARE(m.rows(), QStringLiteral("A,C*"));
    // With no row after C, the row before it, A, becomes current.
    m.table.deleteCurrent();
    QCOMPARE(m.rows(), QStringLiteral("A*"));
    m.table.append();
    m.table.deleteCurrent(); // acts as cancel while inserting
    QCOMPARE(m.rows(), QStringLiteral("A*"));
    m.table.deleteCurrent();
    QCOMPARE(m.rows(), QString());
    // An empty table has no current row.
    QCOMPARE(m.table.currentPosition(), -1);
}

void tst_Table::bookmarksSurviveReordering()
{
    MemoTable m;
    m.add("A", 10);
    m.add("B", 11);
    // Taken on B, current after being added.
    const auto mark = m.table.bookmark();
    QVERIFY(mark.has_value());
    m.add("C", 9);
    m.add("D", 8);
    // C at 9 and D at 8 go in front, moving B to position 3; D is current as the last added.
    QCOMPARE(m.rows(), QStringLiteral("D*,C,A,B"));
    m.table.gotoBookmark(mark);
    QCOMPARE(m.rows(), QStringLiteral("D,C,A,B*"));
    m.table.gotoBookmark(std::nullopt); // no handle: nothing happens
    QCOMPARE(m.rows(), QStringLiteral("D,C,A,B*"));
    m.table.deleteCurrent();
    // Once B is deleted, going to its bookmark throws an Error instead of being ignored.
    QCOMPARE(errorOf([&] { m.table.gotoBookmark(mark); }), QStringLiteral("Bookmark not found"));
}

void tst_Table::bookmarkWhileInsertingIsNone()
{
    MemoTable m;
    m.add("A", 10);
    m.table.append();
    QCOMPARE(m.table.recordCount(), 1);
    // While inserting there is no bookmark, and going to that empty one leaves the insert in
    // place.
    QVERIFY(!m.table.bookmark().has_value());
    m.table.gotoBookmark(m.table.bookmark());
    QCOMPARE(m.table.state(), TableState::Insert);
}

void tst_Table::findByKey()
{
    MemoTable m;
    m.add("A", 10);
    m.add("B", 11);
    m.table.first();
    m.table.edit();
    // A's key becomes X2; B keeps the key its after-insert hook set.
    m.table.setFieldText(m.numScad, "X2");
    m.table.post();
    // A successful find makes the found row current.
    QVERIFY(m.table.findKey("X2"));
    QCOMPARE(m.rows(), QStringLiteral("A*,B"));
    QVERIFY(m.table.findKey("251209190733"));
    QCOMPARE(m.rows(), QStringLiteral("A,B*"));
    QVERIFY(!m.table.findKey("X"));  // the whole value must match
    QVERIFY(!m.table.findKey("x2")); // and letter case
    // Failed finds leave the current row where it was.
    QCOMPARE(m.rows(), QStringLiteral("A,B*"));
}

void tst_Table::textsAreCutToSizeAndAtZero()
{
    MemoTable m;
    m.table.append();
    // Oggetto is declared with size 50, so 60 characters are cut to 50.
    m.table.setFieldText(m.oggetto, QByteArray(60, 'x'));
    QCOMPARE(m.table.fieldText(m.oggetto), QByteArray(50, 'x'));
    // The text stops at the embedded zero byte.
    m.table.setFieldText(m.note, QByteArray("ab\0cd", 5));
    QCOMPARE(m.table.fieldText(m.note), QByteArray("ab"));
    m.table.post();
    QCOMPARE(m.table.fieldText(m.oggetto), QByteArray(50, 'x'));
    QVERIFY(!m.table.fieldIsNull(m.oggetto));
}

void tst_Table::fieldByNameIgnoresCase()
{
    MemoTable m;
    // Both the all-lowercase and the capitalised names find their fields.
    QCOMPARE(m.table.fieldByName(u"numscad"), m.numScad);
    QCOMPARE(m.table.fieldByName(u"Note"), m.note);
}

void tst_Table::errorTexts()
{
    MemoTable m;
    // Errors about the table's state carry the table name as a prefix; the date parse error below
    // does not.
    QCOMPARE(errorOf([&] { m.table.deleteCurrent(); }),
             QStringLiteral("ScadData: Cannot perform this operation on an empty dataset"));
    QCOMPARE(errorOf([&] { m.table.setFieldText(m.oggetto, "x"); }),
             QStringLiteral("ScadData: Dataset not in edit or insert mode"));
    QCOMPARE(errorOf([&] { m.table.fieldByName(u"Colore"); }),
             QStringLiteral("ScadData: Field 'Colore' not found"));
    // Setting a field needs the insert state that append starts.
    m.table.append();
    // February has no 31st, so the text cannot become a date and time.
    QCOMPARE(errorOf([&] { m.table.setFieldText(m.dataOra, "31/02/2025"); }),
             QStringLiteral("'31/02/2025' is not a valid date and time"));
}

void tst_Table::observersHearChangesAndOneResetAfterSuspension()
{
    MemoTable m;
    Recorder r;
    m.table.addObserver(&r);
    m.add("A", 10);
    m.add("B", 9);
    m.table.setCurrentPosition(1);
    m.table.deleteCurrent();
    // Add A at 10: ins 0, cur 0; add B at 9, placed before A: ins 0, cur 0; moving to 1: cur 1;
    // deleting A: del 1, then cur 0 for B, since no row follows.
    QCOMPARE(r.log.join(QLatin1Char(';')),
             QStringLiteral("ins 0;cur 0;ins 0;cur 0;cur 1;del 1;cur 0"));
    r.log.clear();
    {
        // While the guard lives, changes are not reported one by one; its end sends one reset.
        Table::UpdateGuard guard(m.table);
        m.add("C", 11);
        m.add("D", 12);
    }
    QCOMPARE(r.log, QStringList{QStringLiteral("reset")});
    m.table.removeObserver(&r);
}

void tst_Table::firstNextWalkEndsOnTheLastRow()
{
    MemoTable m;
    m.add("A", 9);
    m.add("B", 10);
    QStringList walked;
    // next on the last row sets eof without leaving it, so the walk visits A and B once and B
    // stays current.
    for (m.table.first(); !m.table.eof(); m.table.next())
        walked << QString::fromLatin1(m.table.fieldText(m.oggetto));
    QCOMPARE(walked.join(QLatin1Char(',')), QStringLiteral("A,B"));
    QCOMPARE(m.rows(), QStringLiteral("A,B*"));
}

QTEST_GUILESS_MAIN(tst_Table)
#include "tst_table.moc"
