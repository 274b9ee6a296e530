// SPDX-License-Identifier: GPL-3.0-or-later
// A page's text in the order a reader takes it in, whatever order the run drew it in.

#include "platform/report/layout/PageCommands.h"
#include "platform/report/layout/PageReading.h"
#include "platform/report/layout/PageStyles.h"
#include "platform/report/layout/ReportTemplate.h"

#include <QTest>

using namespace pensilio::report;

namespace {

struct Placed
{
    double left, top;
    QByteArray text;
};

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)

class tst_PageReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesTopToBottomLeftToRight_data();
    void linesTopToBottomLeftToRight();
    void damagedPageReadsWhatCameBeforeTheFault();
};

void tst_PageReading::linesTopToBottomLeftToRight_data()
{
    QTest::addColumn<QList<Placed>>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty page") << QList<Placed>{} << QString();
    // A memo as the report draws it: date and subject on one line, the note under them; the run
    // may draw the note's lines before the subject.
    QTest::newRow("memo: date, subject, note")
        << QList<Placed>{{8.47, 14.23, "note one"},
                         {51.33, 10.0, "SUBJECT"},
                         {0.53, 10.0, "09/12/2025 18:08"},
                         {8.47, 18.46, "note two"}}
        << QStringLiteral("09/12/2025 18:08 SUBJECT\nnote one\nnote two");
    // Texts of a line set a little apart in height (a caption beside a bold field) stay one line.
    QTest::newRow("tops within a millimetre share a line")
        << QList<Placed>{{36.5, 16.93, "Oggetto"}, {0.53, 17.2, "Data/ora"}, {8.47, 22.23, "Note"}}
        << QStringLiteral("Data/ora Oggetto\nNote");
    QTest::newRow("blank texts are no lines")
        << QList<Placed>{{0, 0, "   "}, {0, 5, "A"}} << QStringLiteral("A");
    QTest::newRow("code page text reads as Unicode")
        << QList<Placed>{{0, 0, "caff\xe8 \x80"}} << QStringLiteral(u"caff\u00e8 \u20ac");
}

void tst_PageReading::linesTopToBottomLeftToRight()
{
    QFETCH(QList<Placed>, texts);
    QFETCH(QString, expected);
    PageStyles styles;
    const int font = styles.fontIndex(FontSpec{});
    const int color = styles.colorIndex(qRgb(0, 0, 0));
    QByteArray page;
    PageWriter writer(page);
    writer.hairline(0, 12, 100, 12, color);
    for (const Placed &p : texts)
        writer.text(QRectF(p.left, p.top, 40, 4), font, color, TextFlag::None, color, p.text);
    QCOMPARE(readingText(page, styles), expected);
}

void tst_PageReading::damagedPageReadsWhatCameBeforeTheFault()
{
    PageStyles styles;
    const int font = styles.fontIndex(FontSpec{});
    const int color = styles.colorIndex(qRgb(0, 0, 0));
    QByteArray page;
    PageWriter writer(page);
    writer.text(QRectF(0, 0, 40, 4), font, color, TextFlag::None, color, "FIRST");
    const qsizetype whole = page.size();
    writer.text(QRectF(0, 5, 40, 4), font, color, TextFlag::None, color, "SECOND");
    page.truncate(whole + 3);
    QCOMPARE(readingText(page, styles), QStringLiteral("FIRST"));
}

QTEST_MAIN(tst_PageReading)
#include "tst_pagereading.moc"
