// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog FFINFO: its window, panels, notice and link, created hidden and shown modally.

#include "RecordingDesktopShell.h"
#include "output/UFMINFO.h"
#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/HyperlinkLabel.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace pensilio;
using pensilio::testing::RecordingDesktopShell;
using Bevel = pensilio::widgets::BevelPanel::Bevel;

// Checks the info dialog TFFINFO from construction to modal showing: the layout and colours of its
// three panels, the notice in Memo1 and the link in cxHyperLinkEdit4. Each test builds its own
// dialog. A RecordingDesktopShell is passed where a link click must be observed, and nullptr where
// no shell is needed. The shell keeps each request it receives as a string in calls. The last test
// swaps the modal loop through setModalRunner, so ShowModal returns without anyone closing the
// window.
class tst_UFMINFO : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAndPanels();
    void noticeReadsItsFourLinesCentred();
    void linkOpensTheDocumentationPage();
    void showModalRunsTheRunnerWithTheNoticeFocused();
};

// The sizes describe a vertical stack. Panel1 is a 9-pixel strip at the top, and Panel3 runs from
// y 9 to 111. Memo1 sits inside Panel3, inset 2 pixels on each side (387 = 391 - 4, 98 = 102 - 4).
// Panel2 is a 39-pixel strip from 111 to 150 that holds the link.
void tst_UFMINFO::windowAndPanels()
{
    RecordingDesktopShell shell;
    TFFINFO dialog(&shell);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DOCUMENTAZIONE - INFORMATIVE"));
    QCOMPARE(dialog.size(), QSize(391, 150));
    QCOMPARE(dialog.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(dialog.font().pixelSize(), 11);
    QCOMPARE(dialog.backgroundRole(), QPalette::Button);

    QCOMPARE(dialog.Panel1->geometry(), QRect(0, 0, 391, 9));
    QCOMPARE(dialog.Panel1->outerBevel(), Bevel::Lowered);
    QCOMPARE(dialog.Panel1->innerBevel(), Bevel::Raised);
    QCOMPARE(dialog.Panel1->color(), dialog.palette().color(QPalette::Light));
    QCOMPARE(dialog.Panel3->geometry(), QRect(0, 9, 391, 102));
    QCOMPARE(dialog.Panel3->outerBevel(), Bevel::Raised);
    QCOMPARE(dialog.Panel3->innerBevel(), Bevel::Lowered);
    QCOMPARE(dialog.Memo1->geometry(), QRect(2, 2, 387, 98));
    QCOMPARE(dialog.Panel2->geometry(), QRect(0, 111, 391, 39));
    QCOMPARE(dialog.Panel2->color(), dialog.palette().color(QPalette::Light));
    QCOMPARE(dialog.cxHyperLinkEdit4->geometry(), QRect(57, 8, 272, 24));

    // Widening keeps the strips at their heights and gives the notice the rest.
    dialog.show();
    // The resize is checked only after the window is exposed, because a layout on a hidden widget
    // need not be applied yet.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(500, 250);
    // QTRY_COMPARE polls until the layout settles. With the strips fixed, Panel3 gets 250 - 9 - 39
    // = 202 pixels, so Panel2 starts at 9 + 202 = 211.
    QTRY_COMPARE(dialog.Panel3->geometry(), QRect(0, 9, 500, 202));
    QCOMPARE(dialog.Panel2->geometry(), QRect(0, 211, 500, 39));
}

void tst_UFMINFO::noticeReadsItsFourLinesCentred()
{
    // No shell is needed because nothing here is clicked.
    TFFINFO dialog(nullptr);
    QTextEdit *memo = dialog.Memo1;
    // The first line keeps a blank before its newline, and the comparison is exact, so that blank
    // belongs to the expected text.
    QCOMPARE(memo->toPlainText(), QStringLiteral("La documentazione e le informative relative \n"
                                                 "alle evoluzioni dell'pensilio sono residenti\n"
                                                 "nel ns. sito web (causa frequenti\n"
                                                 "evoluzioni del software)."));
    // Each line is its own block. The loop masks out vertical flags so that only the horizontal
    // alignment has to be AlignHCenter.
    QCOMPARE(memo->document()->blockCount(), 4);
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The notice stays editable; the last test depends on this when it types into it.
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(memo->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(memo->font().pixelSize(), 19);
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(0xF2, 0xF0, 0xE3));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(0x75, 0x75, 0x75));
}

void tst_UFMINFO::linkOpensTheDocumentationPage()
{
    RecordingDesktopShell shell;
    TFFINFO dialog(&shell);
    widgets::HyperlinkLabel *link = dialog.cxHyperLinkEdit4;
    QCOMPARE(link->text(), QStringLiteral("https://pensilio.example/memo"));
    // With NoFocus the link never takes the keyboard focus, which leaves it to Memo1 as the modal
    // test expects.
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The click is sent only once the window is exposed, so the event reaches a visible widget.
    QTest::mouseClick(link, Qt::LeftButton);
    // Exactly one request must reach the shell. Its record holds the address between vertical
    // bars, and matching the bars rules out a partial match.
    QCOMPARE(shell.calls.size(), 1);
    QVERIFY2(shell.calls.first().contains(QStringLiteral("|https://pensilio.example/memo|")),
             qPrintable(shell.calls.first()));
}

void tst_UFMINFO::showModalRunsTheRunnerWithTheNoticeFocused()
{
    TFFINFO dialog(nullptr);
    bool focused = false;
    // The runner receives the dialog as a QDialog, and whatever it returns becomes the result of
    // ShowModal. It returns -1 if the window never becomes active, which makes the comparison
    // below fail.
    dialog.setModalRunner([&](QDialog &d) {
        d.show();
        if (!QTest::qWaitForWindowActive(&d))
            return -1;
        // Focus is read while the dialog is still shown and active.
        focused = dialog.Memo1->hasFocus();
        // reject hides the dialog and sets its result to Rejected. That is both the value
        // ShowModal must pass on and the reason the dialog is hidden afterwards.
        d.reject();
        return d.result();
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY(focused);
    QVERIFY(!dialog.isVisible());
    // Typed text stays for the next showing.
    dialog.Memo1->setPlainText(QStringLiteral("appunto"));
    // This runner never shows the dialog and only returns the stored result, so the check below
    // concerns what ShowModal does to Memo1 on its own.
    dialog.setModalRunner([](QDialog &d) { return d.result(); });
    dialog.ShowModal();
    QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("appunto"));
}

// QTEST_MAIN creates a full application object, which the widgets in these tests need.
QTEST_MAIN(tst_UFMINFO)
#include "tst_ufminfo.moc"
