// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at its restored size and its commands, driven as a user would.

#include "GridModelChecker.h"
#include "ManualClock.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "platform/grid/filter/GridFilterController.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/filter/ui/GridFilterUi.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/DateTimeEditor.h"
#include "platform/widgets/HyperlinkLabel.h"
#include "platform/widgets/SplitDropDownButton.h"
#include "platform/widgets/UpperCaseLineEdit.h"
#include "store/UDM1.h"
#include "ui/editor/UFMFSCAD.h"
#include "ui/main/UFFMAIN.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingDesktopShell;
using pensilio::testing::RecordingMessageBoxes;

// Each test gets a new data module, main window and edit dialog, with the window shown at 950×548.
// Message boxes and the desktop shell are recorded, not shown.
class tst_UFFMAIN : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void geometryAtRestoredSize_data();
    void geometryAtRestoredSize();
    void widerWindowKeepsTheFixedBoxes();
    void startsWithFocusOnInserisciAndTheRightTabOrder();
    void hiddenButtonsStayHidden();
    void windowTakesItsIconOnceShown();
    void insertReturnsToTheMemoFocusedBefore();
    void insertIntoEmptyTableLeavesTheLastMemoCurrent();
    void modifyFollowsTheMemoToItsNewPlace();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void commandsDoNothingWithoutVisibleMemos();
    void filterHidingTheCurrentMemoLeftTheCommandsSilent();
    void deleteHitTheWrongMemoNext_data();
    void deleteHitTheWrongMemoNext();
    void deleteKeyInTheGridAsksNothing();
    void printMenuOpensFromTheArrow();
    void htmlListNotWrittenWhileAPreviewWasOpen();
    void hyperlinkOpensTheAddress();
    void groupedBySubjectEveryFooterIsEmpty();
    void mainWindowReadAsAFillerNowAFrameNamedByItsCaption();
    void filterPanelControlsComeRightAfterTheGridInTabOrder();
    void cancellaOnACollapsedGroupDeletedAMemoOutOfSight_data();
    void cancellaOnACollapsedGroupDeletedAMemoOutOfSight();
    void modificaOnACollapsedGroupEditedAMemoOutOfSight();
    void accessibilityTreeShowsTheFilterPanelAndTheGrouping();

private:
    void filterBySubject(const QByteArray &subject);
    void addMemo(const QByteArray &subject, int hour);
    QString focusedSubject() const;

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
    RecordingDesktopShell m_shell;
    std::unique_ptr<TDM1> m_dm1;
    std::unique_ptr<TFFMAIN> m_main;
    // Watches the main window's grid model through every command the tests give.
    std::unique_ptr<testing::GridModelChecker> m_modelChecker;
    // This is the edit dialog given to the main window. Tests replace its modal runner to drive it
    // from a lambda without blocking.
    std::unique_ptr<TFMFSCAD> m_dialog;
};

void tst_UFFMAIN::init()
{
    // A fixed clock keeps default dates the same on every run.
    m_clock.set(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
    m_boxes.log.clear();
    // Queued answers for the confirmation box, and the hook run when it asks, are cleared for each
    // test.
    m_boxes.answers.clear();
    m_boxes.onAsk = nullptr;
    m_shell.calls.clear();
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.shell = &m_shell;
    s.title = QStringLiteral("Pensilio");
    s.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    m_dm1 = std::make_unique<TDM1>(s);
    m_main = std::make_unique<TFFMAIN>(*m_dm1, s);
    m_modelChecker = std::make_unique<testing::GridModelChecker>(*m_main->cxGrid1DBTableView1);
    // The dialog is parented to the window but owned here. cleanup resets it before the window, so
    // the window never destroys it while this pointer still holds it.
    m_dialog = std::make_unique<TFMFSCAD>(*m_dm1, s, m_main.get());
    m_main->setEditDialog(m_dialog.get());
    m_main->resize(950, 548);
    // The window is shown and exposed before any test, so geometry and focus are already laid out.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void tst_UFFMAIN::cleanup()
{
    m_dialog.reset();
    m_modelChecker.reset();
    m_main.reset();
    m_dm1->ScadData.close();
    m_dm1.reset();
    // The run's changes were not saved, so their journal stays: the next test starts afresh.
    QFile::remove(m_dir.filePath(QStringLiteral("Memodata.dat.giornale")));
}

void tst_UFFMAIN::addMemo(const QByteArray &subject, int hour)
{
    memdata::Table &t = m_dm1->ScadData;
    t.append();
    // Every memo is on 9 December 2025 at the given hour, so the hours set their date order.
    t.setFieldDateTime(m_dm1->ScadDataDataOra, WallDateTime::fromParts(2025, 12, 9, hour));
    t.setFieldText(m_dm1->ScadDataOggetto, subject);
    t.post();
}

void tst_UFFMAIN::filterBySubject(const QByteArray &subject)
{
    grid::GridFilterController *filter = m_main->cxGrid1Filter;
    const int column = m_main->cxGrid1DBTableView1->columns().findColumn(u"Oggetto");
    grid::FilterDropDownEntry entry;
    entry.kind = grid::FilterDropDownEntry::Kind::Value;
    entry.value = grid::FilterValue::text(subject);
    // The filter is chosen through the Oggetto column's drop-down entry, as a user would pick a
    // value. Each call also adds a filter to the history.
    filter->chooseDropDownEntry(column, entry);
}

QString tst_UFFMAIN::focusedSubject() const
{
    const grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    if (view->focusedRow() < 0)
        return QStringLiteral("<none>");
    const int column = view->columns().findColumn(u"Oggetto");
    return view->cellText(view->focusedRow(), column);
}

void tst_UFFMAIN::geometryAtRestoredSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected"); // in the window's client coordinates
    // Heights add up to the client height: banner 89, centre 410 from y=89, bottom bar 49 from
    // y=499, giving 548.
    QTest::newRow("banner bar") << "Panel1" << QRect(0, 0, 950, 89);
    QTest::newRow("banner picture") << "Image1" << QRect(6, 6, 770, 77);
    // The product box ends 6 px before the right edge: 776 + 168 + 6 = 950.
    QTest::newRow("product box") << "Panel8" << QRect(776, 6, 168, 77);
    QTest::newRow("MEMO") << "Panel9" << QRect(778, 8, 164, 39);
    QTest::newRow("version") << "Panel10" << QRect(778, 47, 164, 34);
    QTest::newRow("centre") << "Panel3" << QRect(0, 89, 950, 410);
    QTest::newRow("inner centre") << "Panel6" << QRect(7, 96, 936, 396);
    QTest::newRow("grid") << "cxGrid1" << QRect(9, 98, 790, 392);
    // The button column starts where the grid ends: 9 + 790 = 799.
    QTest::newRow("button column") << "Panel5" << QRect(799, 98, 142, 392);
    // Buttons are 33 high but 32 apart, so each overlaps the next by one pixel. Esci sits lower,
    // at 258.
    QTest::newRow("Inserisci") << "BBInserisci" << QRect(807, 106, 121, 33);
    QTest::newRow("Modifica") << "BBModifica" << QRect(807, 138, 121, 33);
    QTest::newRow("Cancella") << "BBCancella" << QRect(807, 170, 121, 33);
    QTest::newRow("Stampa") << "BBStampa" << QRect(807, 202, 121, 33);
    QTest::newRow("Esci") << "BBEsci" << QRect(807, 258, 121, 33);
    QTest::newRow("bottom bar") << "Panel2" << QRect(0, 499, 950, 49);
    // The bottom boxes abut from the right: link box 544–770, spacer 770–774, hidden buttons' box
    // 774–944.
    QTest::newRow("hidden buttons' box") << "Panel7" << QRect(774, 505, 170, 37);
    QTest::newRow("spacer") << "StaticText2" << QRect(770, 505, 4, 37);
    QTest::newRow("link box") << "Panel4" << QRect(544, 505, 226, 37);
    QTest::newRow("link") << "cxHyperLinkEdit3" << QRect(577, 509, 176, 28);
}

void tst_UFFMAIN::geometryAtRestoredSize()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    auto *w = m_main->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // The widget's origin is mapped into the main window, so nested panels compare in one
    // coordinate system.
    const QRect actual(w->mapTo(m_main.get(), QPoint(0, 0)), w->size());
    QCOMPARE(actual, expected);
}

void tst_UFFMAIN::widerWindowKeepsTheFixedBoxes()
{
    m_main->resize(1400, 700);
    // The window is 450 px wider, and all of the extra width goes to the grid. The boxes checked
    // next keep their sizes.
    QTRY_COMPARE(m_main->cxGrid1->width(), 790 + 450);
    QCOMPARE(m_main->Panel8->width(), 168);
    QCOMPARE(m_main->Panel5->width(), 142);
    QCOMPARE(m_main->Panel4->width(), 226);
    QCOMPARE(m_main->Panel7->width(), 170);
    QCOMPARE(m_main->Panel1->height(), 89);
    QCOMPARE(m_main->Panel2->height(), 49);
    // The banner stays centred in its part of the bar.
    const QRect image = m_main->Image1->contentsRect();
    QCOMPARE(m_main->Image1->pixmap().size(), QSize(742, 78));
    // The picture's contents span the bar less the product box and 12 px of margins: 1400 − 168 −
    // 12 = 1220, wider than the 742×78 pixmap.
    QCOMPARE(image.width(), 1400 - 168 - 12);
}

void tst_UFFMAIN::startsWithFocusOnInserisciAndTheRightTabOrder()
{
    QCOMPARE(m_main->focusWidget(), static_cast<QWidget *>(m_main->BBInserisci));
    QStringList order;
    QWidget *w = m_main->cxGrid1;
    // The focus chain is walked from the grid for six stops, skipping widgets that take no focus
    // or are hidden.
    for (int i = 0; i < 6; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            w = w->nextInFocusChain();
    }
    QCOMPARE(order.join(QLatin1Char(',')),
             QStringLiteral("cxGrid1,BBInserisci,BBModifica,BBCancella,BBStampa,BBEsci"));
    // The link is kept out of the tab order.
    QCOMPARE(m_main->cxHyperLinkEdit3->focusPolicy(), Qt::NoFocus);
}

void tst_UFFMAIN::hiddenButtonsStayHidden()
{
    // The help and info buttons exist with their texts but are never shown.
    QVERIFY(!m_main->BBHelp->isVisible());
    QVERIFY(!m_main->BBInforma->isVisible());
    QCOMPARE(m_main->BBHelp->text(), QStringLiteral("?"));
    QCOMPARE(m_main->BBInforma->text(), QStringLiteral("i"));
}

// The icon is decoded after the window is on screen, not before: it still comes, once.
void tst_UFFMAIN::windowTakesItsIconOnceShown()
{
    // The icon is polled for because it arrives after the window is exposed.
    QTRY_VERIFY(!m_main->windowIcon().isNull());
    QVERIFY(m_main->windowIcon().availableSizes().contains(QSize(256, 256)));
    // The cache key is kept to check that hiding and showing again does not load a new icon.
    const qint64 key = m_main->windowIcon().cacheKey();
    m_main->hide();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QCoreApplication::processEvents();
    QCOMPARE(m_main->windowIcon().cacheKey(), key);
}

void tst_UFFMAIN::insertReturnsToTheMemoFocusedBefore()
{
    addMemo("A", 9);
    addMemo("B", 10);
    // A is made current before the dialog opens.
    m_dm1->ScadData.first();
    // The runner inserts two memos through the dialog, then closes it with Esci.
    m_dialog->setModalRunner([this](QDialog &d) {
        d.show();
        for (const char *subject : {"nuovo1", "nuovo2"}) {
            QTest::keyClicks(m_dialog->EDITOggetto, QLatin1String(subject));
            QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        }
        QTest::mouseClick(m_dialog->BBEsci, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(m_main->BBInserisci, Qt::LeftButton);
    // The two memos already present plus the two inserted make 4.
    QCOMPARE(m_dm1->ScadData.recordCount(), 4);
    QCOMPARE(focusedSubject(), QStringLiteral("A"));
}

void tst_UFFMAIN::insertIntoEmptyTableLeavesTheLastMemoCurrent()
{
    m_dialog->setModalRunner([this](QDialog &d) {
        d.show();
        // The first insert has no subject and is dated 1 January 2025. The second, "primo", is
        // dated 2024, so it sorts first.
        m_dialog->cxDateEdit1->setValue(WallDateTime::fromParts(2025, 1, 1));
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        m_dialog->cxDateEdit1->setValue(WallDateTime::fromParts(2024, 1, 1));
        QTest::keyClicks(m_dialog->EDITOggetto, QStringLiteral("primo"));
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        QTest::mouseClick(m_dialog->BBEsci, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(m_main->BBInserisci, Qt::LeftButton);
    QCOMPARE(m_dm1->ScadData.recordCount(), 2);
    // Position 1 is the 2025 memo, last in date order, and its subject is empty.
    QCOMPARE(m_dm1->ScadData.currentPosition(), 1);
    QCOMPARE(focusedSubject(), QString());
}

void tst_UFFMAIN::modifyFollowsTheMemoToItsNewPlace()
{
    addMemo("A", 9);
    addMemo("B", 10);
    addMemo("C", 11);
    m_dm1->ScadData.first();
    m_dialog->setModalRunner([this](QDialog &d) {
        d.show();
        // A is moved to 23:00, after C at 11:00, so in date order it goes from position 0 to
        // position 2.
        m_dialog->cxDateEdit1->setValue(WallDateTime::fromParts(2025, 12, 9, 23));
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(m_main->BBModifica, Qt::LeftButton);
    QCOMPARE(m_dm1->ScadData.currentPosition(), 2);
    QCOMPARE(focusedSubject(), QStringLiteral("A"));
    QCOMPARE(m_main->cxGrid1DBTableView1->focusedRow(), 2);
}

void tst_UFFMAIN::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("left");
    // Yes deletes A, and B becomes the focused memo. Any other answer leaves A focused.
    QTest::newRow("Yes") << true << "B";
    QTest::newRow("No, Escape or the close box") << false << "A";
}

void tst_UFFMAIN::deleteAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(QString, left);
    addMemo("A", 9);
    addMemo("B", 10);
    m_dm1->ScadData.first();
    // This answer is taken by the confirmation box the click raises.
    m_boxes.answers.push_back(answer);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    QCOMPARE(m_boxes.log.size(), 1);
    QVERIFY(m_boxes.log.first().startsWith(
        QStringLiteral("ask[Confirm]: Confermi cancellazione nominativo ?")));
    QCOMPARE(focusedSubject(), left);
    QCOMPARE(m_dm1->ScadData.recordCount(), answer ? 1 : 2);
}

void tst_UFFMAIN::commandsDoNothingWithoutVisibleMemos()
{
    bool opened = false;
    m_dialog->setModalRunner([&](QDialog &) {
        opened = true;
        return 0;
    });
    // On an empty table neither command opens the dialog nor asks.
    QTest::mouseClick(m_main->BBModifica, Qt::LeftButton);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    addMemo("A", 9);
    addMemo("B", 10);
    // A filter that hides every memo: nothing is focused, nothing is acted on.
    m_main->cxGrid1DBTableView1->setRowFilter(
        [](const memdata::Table &, memdata::RowId) { return false; });
    QTest::mouseClick(m_main->BBModifica, Qt::LeftButton);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    QVERIFY(!opened);
    QVERIFY(m_boxes.log.isEmpty());
    QCOMPARE(m_dm1->ScadData.recordCount(), 2);
}

void tst_UFFMAIN::filterHidingTheCurrentMemoLeftTheCommandsSilent()
{
    addMemo("A", 9);
    addMemo("B", 10);
    // The last memo posted is the current one.
    addMemo("C", 11); // current
    filterBySubject("A");
    // The focus, and the table's current record with it, went to the memo shown.
    QCOMPARE(focusedSubject(), QStringLiteral("A"));
    QCOMPARE(m_dm1->ScadData.text(m_dm1->ScadData.currentRow(), m_dm1->ScadDataOggetto).view(),
             "A");
    memdata::RowId edited = memdata::kNoRow;
    m_dialog->setModalRunner([&](QDialog &) {
        // The runner records which memo is current when the dialog opens.
        edited = m_dm1->ScadData.currentRow();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_main->BBModifica, Qt::LeftButton);
    // The edit reaches A, the memo shown, not C.
    QCOMPARE(edited, m_dm1->ScadData.currentRow());
    m_boxes.answers.push_back(true);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    QCOMPARE(m_boxes.log.size(), 1);
    // Three memos less the one deleted: A goes, and the filter then shows no rows.
    QCOMPARE(m_dm1->ScadData.recordCount(), 2);
    QCOMPARE(m_main->cxGrid1DBTableView1->rowCount(), 0);
}

void tst_UFFMAIN::deleteHitTheWrongMemoNext_data()
{
    QTest::addColumn<QString>("view");     // "note": sorted by note; "group": by subject
    QTest::addColumn<int>("row");          // the row deleted, as shown
    QTest::addColumn<QString>("afterOne"); // the focused memo after one delete
    QTest::addColumn<QString>("afterTwo"); // and after a second
    // Memos in date order: MEZZANOTTE(note z), ALFA(b), ALFA(d), BETA(a), SENZA(c).
    // Sorted by note: BETA, ALFA(b), SENZA, ALFA(d), MEZZANOTTE.
    QTest::newRow("sorted, middle row") << "note" << 2 << "ALFA d"
                                        << "MEZZANOTTE z";
    QTest::newRow("sorted, last row") << "note" << 4 << "ALFA d"
                                      << "SENZA c";
    // Grouped and expanded: ALFA(b, d), BETA(a), MEZZANOTTE(z), SENZA(c), each with a footer.
    // Once a group is gone, the next group's row stands in its place.
    QTest::newRow("grouped, first of its group") << "group" << 1 << "ALFA d"
                                                 << "Oggetto : BETA";
    QTest::newRow("grouped, last of its group") << "group" << 2 << "ALFA b"
                                                << "Oggetto : BETA";
}

void tst_UFFMAIN::deleteHitTheWrongMemoNext()
{
    QFETCH(QString, view);
    QFETCH(int, row);
    QFETCH(QString, afterOne);
    QFETCH(QString, afterTwo);
    // Hours 8 to 12 follow the list, so date order is exactly the order written here.
    const std::pair<const char *, const char *> memos[] = {
        {"MEZZANOTTE", "z"}, {"ALFA", "b"}, {"ALFA", "d"}, {"BETA", "a"}, {"SENZA", "c"}};
    int hour = 8;
    for (const auto &[subject, note] : memos) {
        addMemo(subject, hour++);
        memdata::Table &t = m_dm1->ScadData;
        // addMemo writes no note, so each one is set by editing the posted memo.
        t.edit();
        t.setFieldText(m_dm1->ScadDatanote, QByteArray(note));
        t.post();
    }
    grid::GridViewModel *grid = m_main->cxGrid1DBTableView1;
    if (view == u"note") {
        grid->setSortKeys({{grid->columns().findColumn(u"Note"), Qt::AscendingOrder}});
    } else {
        QVERIFY(grid->groupByColumn(grid->columns().findColumn(u"Oggetto")));
        grid->expandAll();
    }
    // The lambda reads a group row as its text. A data row that is not the table's current memo
    // gets a marker. Otherwise it reads "subject note".
    const auto focused = [this, grid] {
        const memdata::Table &t = m_dm1->ScadData;
        if (grid->focusedRow() < 0)
            return QStringLiteral("<none>");
        const grid::GridRow r = grid->rowAt(grid->focusedRow());
        if (r.kind == grid::RowKind::Group)
            return grid->groupRowText(grid->focusedRow());
        if (r.kind != grid::RowKind::Data || r.row != t.currentRow())
            return QStringLiteral("<focus is not the current memo>");
        return QString::fromLatin1(t.text(r.row, m_dm1->ScadDataOggetto).toByteArray() + ' ' +
                                   t.text(r.row, m_dm1->ScadDatanote).toByteArray());
    };
    // Sorted by note, rows run BETA a, ALFA b, SENZA c, ALFA d, MEZZANOTTE z. Deleting row 2
    // (SENZA) leaves ALFA d in its place, then deleting that leaves MEZZANOTTE.
    grid->setFocusedRow(row);
    m_main->cxGrid1->setFocus();
    // Delete in the grid asks nothing, so no answer is queued before it.
    QTest::keyClick(m_main->cxGrid1, Qt::Key_Delete);
    QCOMPARE(focused(), afterOne);
    // A second delete takes the memo now in sight: here through "Cancella".
    m_boxes.answers.push_back(true);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    // Two deletes from five memos leave 3.
    QCOMPARE(m_dm1->ScadData.recordCount(), 3);
    QCOMPARE(focused(), afterTwo);
}

void tst_UFFMAIN::deleteKeyInTheGridAsksNothing()
{
    addMemo("A", 9);
    addMemo("B", 10);
    m_dm1->ScadData.first();
    m_main->cxGrid1->setFocus();
    // Shift+Delete deletes nothing. Plain Delete and Ctrl+Delete each remove one memo.
    QTest::keyClick(m_main->cxGrid1, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_dm1->ScadData.recordCount(), 2);
    QTest::keyClick(m_main->cxGrid1, Qt::Key_Delete);
    QCOMPARE(m_dm1->ScadData.recordCount(), 1);
    QTest::keyClick(m_main->cxGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_dm1->ScadData.recordCount(), 0);
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_UFFMAIN::printMenuOpensFromTheArrow()
{
    QCOMPARE(m_main->PopupMenu1->actions().size(), 2);
    QCOMPARE(m_main->StampaTOTALE1->text(), QStringLiteral("Stampa TOTALE"));
    QCOMPARE(m_main->StampaHTMLselezione1->text(), QStringLiteral("Stampa HTML (selezione)"));
    QSignalSpy spy(m_main->BBStampa, &widgets::SplitDropDownButton::menuRequested);
    // A click at x=20 falls in the button's body and requests no menu.
    QTest::mouseClick(m_main->BBStampa, Qt::LeftButton, {}, QPoint(20, 16)); // the body
    QCOMPARE(spy.size(), 0);
    // x=114 is 7 px from the right edge of the 121-px button, inside the arrow.
    QTest::mousePress(m_main->BBStampa, Qt::LeftButton, {}, QPoint(121 - 7, 16)); // the arrow
    QCOMPARE(spy.size(), 1);
    // The menu is hidden so it does not stay open through the rest of the test.
    m_main->PopupMenu1->hide();
    // The menu's items do nothing on an empty table.
    int printed = 0;
    m_main->setPrintAll([&] { ++printed; });
    m_main->setPrintHtml([&] { ++printed; });
    m_main->StampaTOTALE1->trigger();
    m_main->StampaHTMLselezione1->trigger();
    QCOMPARE(printed, 0);
    addMemo("A", 9);
    m_main->StampaTOTALE1->trigger();
    m_main->StampaHTMLselezione1->trigger();
    QCOMPARE(printed, 2);
    // While a preview is open the report brings it forward and starts nothing else.
    int raised = 0;
    // The callback always returns true, standing for a preview that is open.
    m_main->setRaisePreview([&] { return ++raised > 0; });
    m_main->StampaTOTALE1->trigger();
    // With a preview open, "Stampa TOTALE" starts no new print, and printed stays 2.
    QCOMPARE(printed, 2);
    QCOMPARE(raised, 1);
}

// The HTML list opens no preview, yet while one was open (even an idle one) "Stampa HTML
// (selezione)" only brought it forward and wrote nothing.
void tst_UFFMAIN::htmlListNotWrittenWhileAPreviewWasOpen()
{
    addMemo("A", 9);
    int written = 0;
    int raised = 0;
    m_main->setPrintHtml([&] { ++written; });
    // A preview reported open does not stop the HTML list: it is written and nothing is raised.
    m_main->setRaisePreview([&] { return ++raised > 0; });
    m_main->StampaHTMLselezione1->trigger();
    QCOMPARE(written, 1);
    QCOMPARE(raised, 0);
}

void tst_UFFMAIN::hyperlinkOpensTheAddress()
{
    QTest::mouseClick(m_main->cxHyperLinkEdit3, Qt::LeftButton);
    QCOMPARE(m_shell.calls, QStringList{QStringLiteral("open|http://pensilio.example|||3")});
}

void tst_UFFMAIN::groupedBySubjectEveryFooterIsEmpty()
{
    addMemo("B", 9);
    addMemo("A", 10);
    addMemo("A", 11);
    grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    const int subject = view->columns().findColumn(u"Oggetto");
    // Grouping is allowed only on Oggetto. Date and note columns refuse it.
    QVERIFY(!view->canGroupBy(view->columns().findColumn(u"DataOra")));
    QVERIFY(!view->canGroupBy(view->columns().findColumn(u"Note")));
    QVERIFY(view->groupByColumn(subject));
    view->expandAll();
    QStringList rows;
    for (int i = 0; i < view->rowCount(); ++i) {
        const grid::GridRow row = view->rowAt(i);
        if (row.kind == grid::RowKind::Group) {
            rows << view->groupRowText(i);
        } else if (row.kind == grid::RowKind::GroupFooter) {
            // The count of NumScad serves no grouping: its summary group links no column.
            QString footer;
            // Every column's footer text is joined, so any text in any column would show in the
            // brackets.
            for (int c = 0; c < view->columns().columnCount(); ++c)
                footer += view->groupFooterText(i, c);
            rows << QStringLiteral("footer[%1]").arg(footer);
        } else {
            rows << QStringLiteral("memo");
        }
    }
    // Groups sort by subject, so A comes before B even though B was added first.
    QCOMPARE(rows.join(QLatin1Char(',')),
             QStringLiteral("Oggetto : A,memo,memo,footer[],Oggetto : B,memo,footer[]"));
}

void tst_UFFMAIN::mainWindowReadAsAFillerNowAFrameNamedByItsCaption()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_main.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name),
             QStringLiteral("PENSILIO - Memo (Versione freeware 1.0)"));
}

void tst_UFFMAIN::filterPanelControlsComeRightAfterTheGridInTabOrder()
{
    addMemo("A", 9);
    addMemo("B", 10);
    filterBySubject("A");
    // Two filters put a second entry in the history, and that shows the history button.
    filterBySubject("B"); // a second filter in the history shows the history button
    grid::FilterPanel *panel = m_main->cxGrid1FilterUi->panel(m_main->cxGrid1);
    // The filter panel appears after the filter is applied, so it is waited for.
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(panel->findChild<QWidget *>(QStringLiteral("history"))->isVisible());
    QStringList order;
    QWidget *w = m_main->cxGrid1;
    for (int i = 0; i < 6; ++i) {
        // Unnamed panel controls are named by their class, so the joined list stays readable.
        order << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                            : w->objectName());
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            w = w->nextInFocusChain();
    }
    // The panel's four controls sit between the grid and Inserisci in tab order.
    QCOMPARE(order.join(QLatin1Char(',')),
             QStringLiteral("cxGrid1,remove,active,history,customize,BBInserisci"));
}

// Grouped, a collapsed group focused: "Cancella" asked about, and deleted, whichever memo of the
// group earlier moves had left current, one the user could not see. Both commands now open the
// group and focus that memo before they ask or edit.
void tst_UFFMAIN::cancellaOnACollapsedGroupDeletedAMemoOutOfSight_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_UFFMAIN::cancellaOnACollapsedGroupDeletedAMemoOutOfSight()
{
    QFETCH(bool, answer);
    addMemo("A", 9);
    addMemo("B", 10);
    addMemo("B", 11);
    addMemo("B", 12);
    grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    QVERIFY(view->groupByColumn(view->columns().findColumn(u"Oggetto")));
    view->expandAll();
    // Table position 2 is B at 11, the middle one of the three B memos. Focusing its grid row
    // makes it current.
    view->setFocusedRow(view->indexOfRow(m_dm1->ScadData.rowAt(2))); // B at 11, the middle one
    const memdata::RowId memo = m_dm1->ScadData.currentRow();
    // Collapsing moves the focus onto the B group row while that memo stays current.
    view->collapseAll();
    QCOMPARE(view->rowAt(view->focusedRow()).kind, grid::RowKind::Group);
    // When the box asks, the memo it will delete is the focused row, in sight.
    QString shownWhenAsked;
    // The hook runs while the box asks and records whether the focused row is that memo.
    m_boxes.onAsk = [&] {
        const grid::GridRow row = view->rowAt(view->focusedRow());
        shownWhenAsked = row.kind == grid::RowKind::Data && row.row == memo
                             ? QStringLiteral("focused")
                             : QStringLiteral("out of sight");
    };
    m_boxes.answers.push_back(answer);
    QTest::mouseClick(m_main->BBCancella, Qt::LeftButton);
    QCOMPARE(shownWhenAsked, QStringLiteral("focused"));
    // Yes removes one of four memos, and positionOf then no longer finds it.
    QCOMPARE(m_dm1->ScadData.recordCount(), answer ? 3 : 4);
    QCOMPARE(m_dm1->ScadData.positionOf(memo) >= 0, !answer);
    // The group stays open on what the user was shown.
    QCOMPARE(view->rowAt(view->focusedRow()).kind, grid::RowKind::Data);
}

void tst_UFFMAIN::modificaOnACollapsedGroupEditedAMemoOutOfSight()
{
    addMemo("A", 9);
    addMemo("B", 10);
    addMemo("B", 11);
    grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    QVERIFY(view->groupByColumn(view->columns().findColumn(u"Oggetto")));
    // Grouped and not expanded, row 2 is the B group header.
    view->setFocusedRow(2); // "Oggetto : B", collapsed
    QCOMPARE(view->rowAt(view->focusedRow()).kind, grid::RowKind::Group);
    // Whichever B memo is current at this point is the one the edit must reach.
    const memdata::RowId memo = m_dm1->ScadData.currentRow();
    QString shownWhenOpened;
    m_dialog->setModalRunner([&](QDialog &) {
        const grid::GridRow row = view->rowAt(view->focusedRow());
        // The memo counts as focused only if the grid's focused row and the table's current memo
        // are both that memo.
        shownWhenOpened = row.kind == grid::RowKind::Data && row.row == memo &&
                                  m_dm1->ScadData.currentRow() == memo
                              ? QStringLiteral("focused")
                              : QStringLiteral("out of sight");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_main->BBModifica, Qt::LeftButton);
    QCOMPARE(shownWhenOpened, QStringLiteral("focused"));
    QCOMPARE(view->rowAt(view->focusedRow()).row, memo);
}

namespace {
// The accessible tree under an interface as "role:name" lines, indented by depth; cells of the
// grid's table are left out but for the group rows, which read as the text they show.
void walk(QAccessibleInterface *node, int depth, QStringList &out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // Invisible nodes are skipped along with their whole subtree.
        if (!child || child->state().invisible)
            continue;
        const QString name = child->text(QAccessible::Name);
        // Cells are left out except group rows, whose names start with "Oggetto :".
        if (child->role() == QAccessible::Cell && !name.startsWith(QLatin1String("Oggetto :")))
            continue;
        if (child->role() == QAccessible::ColumnHeader || child->role() == QAccessible::ScrollBar)
            continue;
        // Each line reads "role:name" with the role as a number, indented two spaces per depth.
        out << QString(depth * 2, QLatin1Char(' ')) +
                   QStringLiteral("%1:%2").arg(int(child->role())).arg(name);
        walk(child, depth + 1, out);
    }
}
} // namespace

void tst_UFFMAIN::accessibilityTreeShowsTheFilterPanelAndTheGrouping()
{
    addMemo("A", 9);
    addMemo("B", 10);
    filterBySubject("A");
    // Two filters are applied so the history control exists in the tree.
    filterBySubject("B");
    grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    QVERIFY(view->groupByColumn(view->columns().findColumn(u"Oggetto")));
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_main->cxGrid1);
    QVERIFY(grid);
    QStringList tree;
    walk(grid, 0, tree);
    const QString text = tree.join(QLatin1Char('\n'));
    // The match is a substring of the whole tree, so depth and order do not matter.
    const auto has = [&text](QAccessible::Role role, const QString &name) {
        return text.contains(QStringLiteral("%1:%2").arg(int(role)).arg(name));
    };
    QVERIFY2(has(QAccessible::Cell, QStringLiteral("Oggetto : B")), qPrintable(text));
    QVERIFY2(has(QAccessible::Button, QStringLiteral("Oggetto")), qPrintable(text));
    QVERIFY2(has(QAccessible::CheckBox, QStringLiteral("Oggetto equals 'B'")), qPrintable(text));
    QVERIFY2(has(QAccessible::Button, QStringLiteral("Customize...")), qPrintable(text));
    QVERIFY2(has(QAccessible::StaticText, QStringLiteral("Oggetto equals 'B'")), qPrintable(text));
    QVERIFY2(has(QAccessible::Button, QStringLiteral("Remove filter")), qPrintable(text));
    // Either role is accepted for the history control.
    QVERIFY2(has(QAccessible::ButtonMenu, QStringLiteral("Recent filters")) ||
                 has(QAccessible::ButtonDropDown, QStringLiteral("Recent filters")),
             qPrintable(text));
}

QTEST_MAIN(tst_UFFMAIN)
#include "tst_uffmain.moc"
