// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's override table of stock texts: replacement, case-insensitive keys, English fallback.

#include "platform/grid/StockTexts.h"

#include <QtTest>

using namespace pensilio::grid;

// The stock-text table is shared by the whole process, so init() empties it before every test
// function and no entry leaks from one test into the next.
class tst_StockTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetStockTexts(); }

    // A lookup with no entry returns its key unchanged and does not add an entry.
    void unknownTextKeepsItsWording()
    {
        QCOMPARE(stockText(QStringLiteral("Now")), QStringLiteral("Now"));
        QCOMPARE(stockTextCount(), 0);
    }

    void lookupIgnoresLetterCase()
    {
        // The entry is set with lowercase wording, then found under three different casings.
        setStockText(QStringLiteral("is blank"), QStringLiteral("e' vuoto"));
        QCOMPARE(stockText(QStringLiteral("is blank")), QStringLiteral("e' vuoto"));
        QCOMPARE(stockText(QStringLiteral("IS BLANK")), QStringLiteral("e' vuoto"));
        QCOMPARE(stockText(QStringLiteral("Is Blank")), QStringLiteral("e' vuoto"));
        // Only the whole wording is a key.
        QCOMPARE(stockText(QStringLiteral("is blank ")), QStringLiteral("is blank "));
    }

    void keysDifferingInCaseShareOneEntry()
    {
        // Setting "and" after "AND" replaces the value rather than adding a key, and the last
        // value wins. Only a new wording such as "or" raises the count.
        setStockText(QStringLiteral("AND"), QStringLiteral("AND"));
        setStockText(QStringLiteral("and"), QStringLiteral("E"));
        QCOMPARE(stockTextCount(), 1);
        QCOMPARE(stockText(QStringLiteral("And")), QStringLiteral("E"));
        setStockText(QStringLiteral("or"), QStringLiteral("O"));
        QCOMPARE(stockTextCount(), 2);
    }

    void resetEmptiesTheTable()
    {
        setStockText(QStringLiteral("Cancel"), QStringLiteral("Annulla"));
        // After a reset, the lookup falls back to the key itself.
        resetStockTexts();
        QCOMPARE(stockTextCount(), 0);
        QCOMPARE(stockText(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(tst_StockTexts)
#include "tst_stocktexts.moc"
