// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window: its tool bar, keys, status panels, states, and saving and loading pages.

#include "AccessibleEventLog.h"
#include "RecordingMessageBoxes.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/PrintProgressDialog.h"
#include "platform/report/layout/PageStore.h"
#include "platform/report/layout/ReportFile.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/layout/support_pagetext.h"
#include "support_previewpanels.h"
#include "support_recordingdialogs.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace pensilio;
using namespace pensilio::report;

namespace {

// Fills the store with the given number of pages, one per page, each 100 by 30. The checks below
// rely on page n reading "page n", at 10,10 on the page.
void fill(PageStore &store, int pages)
{
    testing::fillOnePerPage(store, pages, QSizeF(100, 30));
}

// Members are built in declaration order, so store, boxes and dialogs all exist before owned is
// made from them.
struct Fixture
{
    // fill runs in the body, after the window is made, so the window already watches the store
    // while the pages arrive. With 0 pages the store stays empty.
    explicit Fixture(int pages = 0)
    {
        if (pages > 0)
            fill(store, pages);
        window.show();
    }
    // The window is made after the store has its title, as the preview makes it.
    std::unique_ptr<PreviewWindow> makeWindow()
    {
        store.setTitle(QStringLiteral("STAMPA MEMO"));
        return std::make_unique<PreviewWindow>(store, &boxes, &dialogs, QStringLiteral("Pensilio"));
    }
    PageStore store;
    testing::RecordingMessageBoxes boxes;
    testing::RecordingDialogs dialogs;
    std::unique_ptr<PreviewWindow> owned = makeWindow();
    // A reference into owned, so it must be declared after owned.
    PreviewWindow &window = *owned;
};

} // namespace

// Qt Test runs these slots in declaration order. Each _data slot supplies the rows for the test of
// the same name.
class tst_PreviewWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolBarInItsOrderWithItsHints();
    void zoomButtonsAreOneExclusiveGroup();
    void keysBrowseThePages_data();
    void keysBrowseThePages();
    void escapeClosesTheWindow();
    void progressPanelMovesInStepsOfFive();
    void pagePanelFollowsPagesAsTheyArrive();
    void printingWaitsForTheRunToComplete();
    void savedPagesLoadBackAsALoadedReport();
    void loadingAMissingFileKeepsThePages();
    void loadingADamagedFileKeepsThePages();
    void statusPanelsReadTheirTexts();
    void accessibleActionsDoWhatAClickDoes_data();
    void accessibleActionsDoWhatAClickDoes();
    void hintsLeaveThePagePanelInPlace();
    void progressWindowHoldsItsCaptionWhole();
    void progressPanelEmptyAfterARunAndAfterALoad();

    void commandsHaveKeys_data();
    void commandsHaveKeys();
    void pageReadsAsADocumentOfItsLines();
    void readerFindsNoNamelessObject();
    void tabStaysOnNamedControls();
    void accessiblePressReturnsAtOnce();
    void buttonBehindAModalWindowDoesNothing();
};

void tst_PreviewWindow::toolBarInItsOrderWithItsHints()
{
    Fixture f(1);
    // The title is the store title that makeWindow set before making the window.
    QCOMPARE(f.window.windowTitle(), QStringLiteral("STAMPA MEMO"));
    const auto *bar = testing::child<QToolBar>(&f.window, "PreviewToolBar");
    QStringList hints;
    // A hint is the tooltip, or the action's text if the tooltip is empty.
    for (const QAction *a : bar->actions())
        hints << (a->toolTip().isEmpty() ? a->text() : a->toolTip());
    // Each hint names the button's key, so a user learns it where the button is.
    QCOMPARE(hints, (QStringList{QStringLiteral("Zoom to fit (Ctrl+-)"),
                                 QStringLiteral("100% (Ctrl+0)"),
                                 QStringLiteral("Zoom to width (Ctrl++)"),
                                 QStringLiteral("First page (Home)"),
                                 QStringLiteral("Previous page (PgUp)"),
                                 QStringLiteral("Next page (PgDown)"),
                                 QStringLiteral("Last page (End)"),
                                 QStringLiteral("Printer setup (Ctrl+Shift+P)"),
                                 QStringLiteral("Print (Ctrl+P)"),
                                 QStringLiteral("Save Report (Ctrl+S)"),
                                 QStringLiteral("Load Report (Ctrl+O)"), QStringLiteral("Close")}));
    // The action's own text keeps the & mnemonic marker that its hint leaves out.
    QCOMPARE(bar->actions().last()->text(), QStringLiteral("&Close"));
}

void tst_PreviewWindow::zoomButtonsAreOneExclusiveGroup()
{
    Fixture f(1);
    QAction *fit = previewAction(&f.window, QStringLiteral("Zoom to fit"));
    QAction *full = previewAction(&f.window, QStringLiteral("100%"));
    QAction *width = previewAction(&f.window, QStringLiteral("Zoom to width"));
    // The window starts at 100%.
    QVERIFY(full->isChecked());
    QCOMPARE(f.window.zoom(), Zoom::Full);
    // Each trigger must leave only its own button checked, as in one exclusive group.
    fit->trigger();
    QVERIFY(fit->isChecked() && !full->isChecked() && !width->isChecked());
    QCOMPARE(f.window.zoom(), Zoom::Fit);
    width->trigger();
    QVERIFY(width->isChecked() && !fit->isChecked());
    QCOMPARE(f.window.zoom(), Zoom::Width);
}

// Five pages are used. start is the page shown before the key, and shown is the page expected
// after it. Ctrl+PgUp and Ctrl+PgDn act as Home and End, while PgUp and PgDn stop at page 1 and
// page 5.
void tst_PreviewWindow::keysBrowseThePages_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("shown");
    QTest::newRow("Home") << 3 << QKeyCombination(Qt::Key_Home) << 1;
    QTest::newRow("Ctrl+PgUp") << 3 << QKeyCombination(Qt::CTRL, Qt::Key_PageUp) << 1;
    QTest::newRow("PgUp") << 3 << QKeyCombination(Qt::Key_PageUp) << 2;
    QTest::newRow("PgUp on page 1 stays") << 1 << QKeyCombination(Qt::Key_PageUp) << 1;
    QTest::newRow("PgDn") << 3 << QKeyCombination(Qt::Key_PageDown) << 4;
    QTest::newRow("PgDn on the last page stays") << 5 << QKeyCombination(Qt::Key_PageDown) << 5;
    QTest::newRow("End") << 2 << QKeyCombination(Qt::Key_End) << 5;
    QTest::newRow("Ctrl+PgDn") << 2 << QKeyCombination(Qt::CTRL, Qt::Key_PageDown) << 5;
}

void tst_PreviewWindow::keysBrowseThePages()
{
    QFETCH(int, start);
    QFETCH(QKeyCombination, key);
    QFETCH(int, shown);
    Fixture f(5);
    f.window.setState(PreviewWindow::State::Complete);
    // Window shortcuts fire only for the active window, so the window is exposed and activated
    // before the key is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.activateWindow();
    f.window.showPage(start);
    QTest::keyClick(&f.window, key.key(), key.keyboardModifiers());
    QCOMPARE(f.window.currentPage(), shown);
    // The page panel must agree with currentPage after the key.
    QCOMPARE(pageText(&f.window), QStringLiteral("Page %1 of 5").arg(shown));
}

void tst_PreviewWindow::escapeClosesTheWindow()
{
    Fixture f(1);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The spy counts the closed signal, which Escape must emit exactly once.
    QSignalSpy closed(&f.window, &PreviewWindow::closed);
    QTest::keyClick(&f.window, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.window.isVisible());
}

void tst_PreviewWindow::progressPanelMovesInStepsOfFive()
{
    Fixture f;
    QStringList shown;
    // Traced by the step rule: 3 is below 5, so the panel stays empty. 5 shows "5%". 7 and 9 are
    // less than 5 above it. 10 shows "10%", and 16 is 6 above that. 99 shows, and 100 empties the
    // panel.
    for (const int percent : {0, 3, 5, 7, 9, 10, 16, 99, 100}) {
        f.window.setProgress(percent);
        shown << progressText(&f.window);
    }
    // Empty at 0 and 100; otherwise updated once it has grown by 5 since the last update.
    QCOMPARE(shown, (QStringList{QString(), QString(), QStringLiteral("5%"), QStringLiteral("5%"),
                                 QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("16%"),
                                 QStringLiteral("99%"), QString()}));
}

void tst_PreviewWindow::pagePanelFollowsPagesAsTheyArrive()
{
    // No pages yet, so the window starts with nothing and currentPage is 0.
    Fixture f;
    QCOMPARE(f.window.currentPage(), 0);
    fill(f.store, 2);
    // Page 1 shows as soon as it exists; the count follows every new page.
    QCOMPARE(f.window.currentPage(), 1);
    // Later pages reach the panel on the next pass of the event loop.
    QTRY_COMPARE(pageText(&f.window), QStringLiteral("Page 1 of 2"));
    previewAction(&f.window, QStringLiteral("Next page"))->trigger();
    // Triggering Next page updates the panel at once, so no QTRY is needed here.
    QCOMPARE(pageText(&f.window), QStringLiteral("Page 2 of 2"));
}

void tst_PreviewWindow::printingWaitsForTheRunToComplete()
{
    Fixture f(2);
    QAction *setup = previewAction(&f.window, QStringLiteral("Printer setup"));
    QAction *print = previewAction(&f.window, QStringLiteral("Print"));
    // While the run is not complete, both print commands are disabled.
    QVERIFY(!setup->isEnabled() && !print->isEnabled());
    QSignalSpy printed(&f.window, &PreviewWindow::printRequested);
    print->trigger(); // a disabled action does nothing
    QCOMPARE(printed.count(), 0);
    f.window.setState(PreviewWindow::State::Complete);
    QVERIFY(setup->isEnabled() && print->isEnabled());
    print->trigger();
    QCOMPARE(printed.count(), 1);
}

void tst_PreviewWindow::savedPagesLoadBackAsALoadedReport()
{
    QTemporaryDir dir;
    Fixture f(3);
    f.window.setState(PreviewWindow::State::Complete);
    // Both fixtures answer their file dialogs with this one path, so the second window loads what
    // the first saved.
    f.dialogs.fileName = dir.filePath(QStringLiteral("memo.QRP"));
    previewAction(&f.window, QStringLiteral("Save Report"))->trigger();
    QVERIFY(QFile::exists(f.dialogs.fileName));

    Fixture other(1);
    other.window.setState(PreviewWindow::State::Complete);
    other.dialogs.fileName = f.dialogs.fileName;
    previewAction(&other.window, QStringLiteral("Load Report"))->trigger();
    // The save filter has no space before its parenthesis while the open filter has one; both
    // strings are pinned exactly as the window passes them.
    QCOMPARE(f.dialogs.log,
             QStringList{QStringLiteral("save[Save report|Report file(*.QRP)|QRP]")});
    QCOMPARE(other.dialogs.log,
             QStringList{QStringLiteral("open[Load report|Report file (*.QRP)]")});
    // A successful load shows no message box.
    QCOMPARE(other.boxes.log, QStringList());
    QCOMPARE(other.store.pageCount(), 3);
    QCOMPARE(pageText(&other.window), QStringLiteral("Page 1 of 3"));
    // page() counts from 0, so page(2) is the third page, which must come back with its text and
    // position.
    QCOMPARE(testing::PageText::of(other.store.page(2), other.store.styles()),
             QStringList{QStringLiteral("text 10.00,10.00 'page 3'")});
    QCOMPARE(other.window.state(), PreviewWindow::State::Loaded);
    // A loaded report can be printed again, but Printer setup stays off in the Loaded state.
    QVERIFY(!previewAction(&other.window, QStringLiteral("Printer setup"))->isEnabled());
    QVERIFY(previewAction(&other.window, QStringLiteral("Print"))->isEnabled());
}

void tst_PreviewWindow::loadingAMissingFileKeepsThePages()
{
    QTemporaryDir dir;
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    f.dialogs.fileName = dir.filePath(QStringLiteral("nothing.QRP"));
    previewAction(&f.window, QStringLiteral("Load Report"))->trigger();
    // The message box caption is the application name that makeWindow passed to the window.
    QCOMPARE(f.boxes.log, QStringList{QStringLiteral("message[Pensilio]: File does not exist")});
    // A failed load leaves both the pages and the state as they were.
    QCOMPARE(f.store.pageCount(), 2);
    QCOMPARE(f.window.state(), PreviewWindow::State::Complete);
}

void tst_PreviewWindow::loadingADamagedFileKeepsThePages()
{
    QTemporaryDir dir;
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    f.dialogs.fileName = dir.filePath(QStringLiteral("bad.QRP"));
    QFile file(f.dialogs.fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the first 40 bytes of a valid encoding are written, so the file begins as a report but
    // is cut short.
    file.write(reportfile::encode(f.store).left(40));
    file.close();
    previewAction(&f.window, QStringLiteral("Load Report"))->trigger();
    QCOMPARE(f.boxes.log.size(), 1);
    // The failure message goes into the log as a string; on failure it is printed.
    QVERIFY2(f.boxes.log.first().contains(QStringLiteral("is damaged")),
             qPrintable(f.boxes.log.first()));
    QCOMPARE(f.store.pageCount(), 2);
    QCOMPARE(f.window.state(), PreviewWindow::State::Complete);
}

// Regression: fixed accessible names ("Page number", "Progress") hid the panels' texts.
void tst_PreviewWindow::statusPanelsReadTheirTexts()
{
    Fixture f(2);
    // 45 is more than 5 above the empty start, so the Progress panel shows "45%".
    f.window.setProgress(45);
    const auto nameOf = [&](const char *panel) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(
            f.window.findChild<QLabel *>(QLatin1String(panel)));
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    // QTRY waits because the page count reaches its panel on a later pass of the event loop.
    QTRY_COMPARE(nameOf("PageNumber"), QStringLiteral("Page 1 of 2"));
    QCOMPARE(nameOf("Progress"), QStringLiteral("45%"));
}

void tst_PreviewWindow::accessibleActionsDoWhatAClickDoes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    // Zoom buttons are checkable and offer the toggle action; Next page offers press.
    QTest::newRow("Zoom to fit, toggled") << QStringLiteral("Zoom to fit") << toggle;
    QTest::newRow("Zoom to width, toggled") << QStringLiteral("Zoom to width") << toggle;
    QTest::newRow("Next page, pressed") << QStringLiteral("Next page") << press;
}

// Regression: a zoom button toggled through its accessible action was ticked but did not zoom.
void tst_PreviewWindow::accessibleActionsDoWhatAClickDoes()
{
    QFETCH(QString, button);
    QFETCH(QString, action);
    Fixture f(3);
    f.window.setState(PreviewWindow::State::Complete);
    auto *bar = testing::child<QToolBar>(&f.window, "PreviewToolBar");
    // The accessible action is taken from the tool button that shows the action, as a reader sees
    // it, not from the QAction.
    auto *tool =
        qobject_cast<QToolButton *>(bar->widgetForAction(previewAction(&f.window, button)));
    QVERIFY(tool);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tool);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY2(iface->actionInterface()->actionNames().contains(action),
             qPrintable(iface->actionInterface()->actionNames().join(QLatin1Char(','))));
    // The result is awaited with QTRY, since an accessible action may take effect on a later pass
    // of the event loop.
    iface->actionInterface()->doAction(action);
    if (button == QLatin1String("Next page")) {
        QTRY_COMPARE(f.window.currentPage(), 2);
        return;
    }
    const Zoom expected = button == QLatin1String("Zoom to fit") ? Zoom::Fit : Zoom::Width;
    QTRY_COMPARE(f.window.zoom(), expected);
    QVERIFY(previewAction(&f.window, button)->isChecked());
    QVERIFY(tool->isChecked());
    QVERIFY(!previewAction(&f.window, QStringLiteral("100%"))->isChecked());
    // Toggling the button that is down still leaves one zoom down, and the view shows it.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The short wait lets any delayed effect of the second toggle happen before the states are
    // read.
    QTest::qWait(20);
    const std::pair<const char *, Zoom> zooms[] = {
        {"Zoom to fit", Zoom::Fit}, {"100%", Zoom::Full}, {"Zoom to width", Zoom::Width}};
    QStringList down;
    for (const auto &[hint, zoom] : zooms) {
        QAction *a = previewAction(&f.window, QString::fromLatin1(hint));
        // Each tool button must show the same checked state as its action.
        QCOMPARE(qobject_cast<QToolButton *>(bar->widgetForAction(a))->isChecked(), a->isChecked());
        if (a->isChecked()) {
            down << QString::fromLatin1(hint);
            // The one button down must also be the zoom the view uses.
            QCOMPARE(f.window.zoom(), zoom);
        }
    }
    // Exactly one zoom is down, even after toggling the button that was already down.
    QCOMPARE(down.size(), 1);
}

// Regression: a tool-bar hint replaced "Page x of y" while the pointer rested on a button.
void tst_PreviewWindow::hintsLeaveThePagePanelInPlace()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto *pages = f.window.findChild<QLabel *>(QStringLiteral("PageNumber"));
    QTRY_COMPARE(pages->text(), QStringLiteral("Page 1 of 2"));
    // Hovering each action lets it post its own status tip.
    for (QAction *a : testing::child<QToolBar>(&f.window, "PreviewToolBar")->actions())
        a->hover();
    QStatusTipEvent tip(QStringLiteral("Print"));
    // A status tip is sent straight to the window, as the pointer resting on Print would send one.
    QApplication::sendEvent(&f.window, &tip);
    QVERIFY(pages->isVisible());
    QCOMPARE(pages->text(), QStringLiteral("Page 1 of 2"));
    // The label is wider than its text, so "Page 1 of 2" shows whole and is not cut off.
    QVERIFY(pages->width() > pages->fontMetrics().horizontalAdvance(pages->text()));
}

// Regression: the window was so narrow that its caption showed as "...".
void tst_PreviewWindow::progressWindowHoldsItsCaptionWhole()
{
    PrintProgressDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Printing progress"));
    // The width is measured in the font Qt gives MDI title bars. The dialog must be at least 100
    // pixels wider than its caption in that font.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    QVERIFY2(dialog.width() >= title.horizontalAdvance(dialog.windowTitle()) + 100,
             qPrintable(QString::number(dialog.width())));
    // Before any percent arrives, the text already reads 0%.
    QCOMPARE(dialog.text(), QStringLiteral("0%  Completed"));
}

// The progress panel is emptied at 100: after a run and after a load, whatever it showed last;
// its text is what a reader reads, so that is empty too.
void tst_PreviewWindow::progressPanelEmptyAfterARunAndAfterALoad()
{
    QTemporaryDir dir;
    // This fixture exists only to write a report file for the load further down.
    Fixture saved(2);
    saved.window.setState(PreviewWindow::State::Complete);
    saved.dialogs.fileName = dir.filePath(QStringLiteral("memo.QRP"));
    previewAction(&saved.window, QStringLiteral("Save Report"))->trigger();

    Fixture f;
    const auto readerHears = [&] {
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(
            f.window.findChild<QLabel *>(QStringLiteral("Progress")));
        return panel ? panel->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    f.window.setProgress(95);
    QCOMPARE(readerHears(), QStringLiteral("95%"));
    // Reaching Complete empties the panel, even though the last percent was 95.
    f.window.setState(PreviewWindow::State::Complete);
    QCOMPARE(progressText(&f.window), QString());
    QCOMPARE(readerHears(), QString());

    f.window.setProgress(0);
    // By the step rule the panel reads "50%" here, so the load has something to empty.
    f.window.setProgress(50);
    f.dialogs.fileName = saved.dialogs.fileName;
    previewAction(&f.window, QStringLiteral("Load Report"))->trigger();
    QCOMPARE(f.window.state(), PreviewWindow::State::Loaded);
    QCOMPARE(progressText(&f.window), QString());
    QCOMPARE(readerHears(), QString());
}

void tst_PreviewWindow::commandsHaveKeys_data()
{
    // done is the single line expected in the combined log. The zoom lines give int(Zoom), which
    // is 0 for Fit and 2 for Width.
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("done");
    QTest::newRow("Ctrl+P prints") << QKeyCombination(Qt::CTRL, Qt::Key_P) << QStringLiteral("print");
    QTest::newRow("Ctrl+Shift+P sets up") << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_P)
                                          << QStringLiteral("setup");
    QTest::newRow("Ctrl+S saves") << QKeyCombination(Qt::CTRL, Qt::Key_S)
                                  << QStringLiteral("save[Save report|Report file(*.QRP)|QRP]");
    QTest::newRow("Ctrl+O loads") << QKeyCombination(Qt::CTRL, Qt::Key_O)
                                  << QStringLiteral("open[Load report|Report file (*.QRP)]");
    QTest::newRow("Ctrl+- fits") << QKeyCombination(Qt::CTRL, Qt::Key_Minus)
                                 << QStringLiteral("zoom 0");
    QTest::newRow("Ctrl++ widens") << QKeyCombination(Qt::CTRL, Qt::Key_Plus)
                                   << QStringLiteral("zoom 2");
    // Ctrl+= reaches the widen command without Shift, on keyboards where + needs Shift.
    QTest::newRow("Ctrl+= widens") << QKeyCombination(Qt::CTRL, Qt::Key_Equal)
                                   << QStringLiteral("zoom 2");
}

// Regression: print, printer setup, save, load and zoom could be reached only by the mouse.
void tst_PreviewWindow::commandsHaveKeys()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, done);
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QStringList log;
    // Print and setup only emit signals, so they are logged here next to the dialog calls.
    connect(&f.window, &PreviewWindow::printRequested, [&log] { log << QStringLiteral("print"); });
    connect(&f.window, &PreviewWindow::printSetupRequested,
            [&log] { log << QStringLiteral("setup"); });
    QTest::keyClick(&f.window, key.key(), key.keyboardModifiers());
    log << f.dialogs.log;
    // A zoom line is added only when the key moved the zoom off Full, so non-zoom rows end with no
    // zoom line.
    if (f.window.zoom() != Zoom::Full)
        log << QStringLiteral("zoom %1").arg(int(f.window.zoom()));
    QCOMPARE(log, QStringList{done});
    // The zoom keys go back to the real size.
    QTest::keyClick(&f.window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(f.window.zoom(), Zoom::Full);
}

// Regression: the page was a nameless filler and its text was not exposed at all.
void tst_PreviewWindow::pageReadsAsADocumentOfItsLines()
{
    Fixture f(3);
    f.window.setState(PreviewWindow::State::Complete);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The page widget is found by its object name "Page".
    QWidget *page = testing::child<QWidget>(&f.window, "Page");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(page);
    QCOMPARE(iface->role(), QAccessible::Document);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Page 1 of 3"));
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    // The text interface exposes the page's own lines: page n of the fixture reads "page n".
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("page 1"));
    QVERIFY(iface->state().readOnly);

    // The text moves with the page, and the reader is told.
    testing::AccessibleEventLog log;
    QTest::keyClick(&f.window, Qt::Key_PageDown);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Page 2 of 3"));
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("page 2"));
    // Exactly one NameChanged event goes out, carrying the new page name.
    QCOMPARE(log.lines, QStringList{QStringLiteral("NameChanged Document 'Page 2 of 3'")});
    QCOMPARE(log.texts, QStringList{QStringLiteral("page 2")});
    // A reader moves its caret through the text; it starts again at the top of a new page.
    text->setCursorPosition(3);
    QCOMPARE(text->cursorPosition(), 3);
    QTest::keyClick(&f.window, Qt::Key_End);
    QCOMPARE(text->cursorPosition(), 0);
}

namespace {
// Every object a reader can reach that shows on screen, as "Role 'name'", depth first.
void walk(QAccessibleInterface *node, QStringList &out, int depth = 0)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // Children that are missing or invisible are skipped, together with everything under them.
        if (!child || child->state().invisible)
            continue;
        // The progress panel reads as the run's progress, even emptied; it is tested on its own.
        if (child->object() && child->object()->objectName() == QLatin1String("Progress"))
            continue;
        // Each line is indented two spaces per level. A nameless object's line ends in '', as the
        // test below checks.
        out << QString(depth * 2, QLatin1Char(' ')) + testing::AccessibleEventLog::describe(child);
        walk(child, out, depth + 1);
    }
}
} // namespace

// Regression: the page was a nameless "filler", an unnamed check box led the tool bar and an
// unnamed object sat in the status bar.
void tst_PreviewWindow::readerFindsNoNamelessObject()
{
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    // The progress panel is given a value, though walk leaves it out.
    f.window.setProgress(40);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QStringList tree;
    walk(QAccessible::queryAccessibleInterface(&f.window), tree);
    QStringList nameless;
    for (const QString &line : tree) {
        // Only lines whose quoted name is empty count as nameless.
        if (line.endsWith(QLatin1String("''")))
            nameless << line.trimmed();
    }
    // On failure the whole tree is printed, so it is clear where the nameless object sits.
    QVERIFY2(nameless.isEmpty(), qPrintable(tree.join(QLatin1Char('\n'))));
}

// Regression: Tab went back and forth between the page and a nameless filler around it.
void tst_PreviewWindow::tabStaysOnNamedControls()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QStringList stops;
    // Three Tabs are sent in turn, each to whichever widget holds focus. Every stop must be the
    // page itself.
    for (int i = 0; i < 3; ++i) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        stops << testing::AccessibleEventLog::describe(QAccessible::queryAccessibleInterface(focused));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(stops, QStringList(3, QStringLiteral("Document 'Page 1 of 2'")));
}

// Regression: an accessible press on a button that opens a dialog held the reader until the
// dialog closed.
void tst_PreviewWindow::accessiblePressReturnsAtOnce()
{
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    auto *bar = testing::child<QToolBar>(&f.window, "PreviewToolBar");
    QAccessibleInterface *load = QAccessible::queryAccessibleInterface(
        bar->widgetForAction(previewAction(&f.window, QStringLiteral("Load Report"))));
    QCOMPARE(load->text(QAccessible::Name), QStringLiteral("Load Report"));
    // A reader is told the Ctrl+O key for the press, the same key as the shortcut.
    QCOMPARE(load->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QStringLiteral("Ctrl+O")});
    load->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.dialogs.log, QStringList()); // not yet: the caller is free first
    // The open dialog is requested on a later pass of the event loop.
    QTRY_COMPARE(f.dialogs.log, QStringList{QStringLiteral("open[Load report|Report file (*.QRP)]")});
}

// Regression: an accessible press on "Load Report" opened a second file dialog over the modal
// one already open.
void tst_PreviewWindow::buttonBehindAModalWindowDoesNothing()
{
    Fixture f(2);
    f.window.setState(PreviewWindow::State::Complete);
    auto *bar = testing::child<QToolBar>(&f.window, "PreviewToolBar");
    QAccessibleInterface *load = QAccessible::queryAccessibleInterface(
        bar->widgetForAction(previewAction(&f.window, QStringLiteral("Load Report"))));
    QAccessibleInterface *next = QAccessible::queryAccessibleInterface(
        bar->widgetForAction(previewAction(&f.window, QStringLiteral("Next page"))));
    {
        // A window-modal dialog parented to the preview window. It is destroyed at the end of this
        // block.
        QDialog modal(&f.window);
        modal.setModal(true);
        modal.show();
        // QTRY waits until Qt treats the dialog as the active modal widget, so the presses below
        // meet it.
        QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        load->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Whatever reaches the window's commands meanwhile leaves it alone too.
        f.window.loadReport();
        // Lets any delayed press run before the log and the page are checked.
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.log, QStringList());
        QCOMPARE(f.window.currentPage(), 1);
    }
    // With the modal dialog gone, the same press moves to page 2 again.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(f.window.currentPage(), 2);
}

// QTEST_MAIN supplies main(): it makes the application object and runs every test slot.
QTEST_MAIN(tst_PreviewWindow)
#include "tst_previewwindow.moc"
