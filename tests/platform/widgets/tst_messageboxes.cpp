// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes show their texts as written: a text from a file or the user that
// holds markup never runs as rich text.

#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using pensilio::QtMessageBoxes;

namespace {

const QString kMarkup = QStringLiteral(
    "'<b>1</b><img src=\"x.png\"><a href=\"file:///tmp/payload.desktop\">2</a>' is not a valid "
    "date and time.");

struct Seen
{
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
    bool found = false;
};

// Looks at the box once it is up, then answers it, so that the test never waits on it.
void inspectNextBox(Seen &seen)
{
    QTimer::singleShot(0, qApp, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.found = true;
        seen.boxFormat = box->textFormat();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelFormat = label->textFormat();
            seen.labelText = label->text();
        }
        box->done(QMessageBox::No);
    });
}

} // namespace

class tst_MessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupInABoxShowsAsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("error") << QStringLiteral("error");
        QTest::newRow("message") << QStringLiteral("message");
        QTest::newRow("question") << QStringLiteral("question");
    }

    // The start-up error box rendered a date value's markup: bold, a picture and a link that
    // handed a file to the desktop opener when clicked.
    void markupInABoxShowsAsWritten()
    {
        QFETCH(QString, kind);
        QtMessageBoxes boxes;
        Seen seen;
        inspectNextBox(seen);
        if (kind == QLatin1String("error"))
            boxes.showError(QStringLiteral("Pensilio"), kMarkup);
        else if (kind == QLatin1String("message"))
            boxes.showMessage(QStringLiteral("Pensilio"), kMarkup);
        else
            boxes.askYesNo(QStringLiteral("Confirm"), kMarkup);
        QVERIFY(seen.found);
        QCOMPARE(seen.boxFormat, Qt::PlainText);
        QCOMPARE(seen.labelFormat, Qt::PlainText);
        QCOMPARE(seen.labelText, kMarkup);
    }
};

QTEST_MAIN(tst_MessageBoxes)
#include "tst_messageboxes.moc"
