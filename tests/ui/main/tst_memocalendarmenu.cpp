// SPDX-License-Identifier: GPL-3.0-or-later
// The print menu's calendar items: where they stand, the export of the grid's view, and the
// import that asks first with the counts and shows the new memos at once.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "platform/grid/model/GridViewModel.h"
#include "store/UDM1.h"
#include "ui/main/CalendarFileDialogs.h"
#include "ui/main/MemoCalendarMenu.h"
#include "ui/main/UFFMAIN.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingMessageBoxes;

namespace {

// Answers the dialogs with the names a test sets, and notes what was proposed.
class ScriptedFileDialogs final : public CalendarFileDialogs
{
public:
    // An empty answer stands for a cancelled dialog, which exportDoesNothingWhenCancelledOrEmpty
    // relies on.
    QString saveFileName(QWidget *, const QString &caption, const QString &proposed) override
    {
        log << QStringLiteral("save[%1]: %2").arg(caption, proposed);
        return answer;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &folder) override
    {
        log << QStringLiteral("open[%1]: %2").arg(caption, folder);
        return answer;
    }
    QString answer;
    QStringList log;
};

// Gives an empty array for a missing file, so summaries of a file that was never written is "".
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The events' titles in file order.
QString summaries(const QByteArray &ics)
{
    // Keeps only lines starting with SUMMARY:, and trimmed drops a CR line end. For example
    // "SUMMARY:ALFA\r" gives "ALFA".
    QStringList out;
    for (const QByteArray &line : ics.split('\n'))
        if (line.startsWith("SUMMARY:"))
            out << QString::fromUtf8(line.mid(8).trimmed());
    return out.join(QLatin1Char(','));
}

} // namespace

class tst_MemoCalendarMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Standard locations go to test folders, so no real user settings or files are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void itemsFollowThePrintItemsAfterASeparator();
    void exportWritesTheGridsViewAsShown();
    void exportDoesNothingWhenCancelledOrEmpty();
    void exportThatCannotWriteSaysSoAndKeepsTheOldFile();
    void importAsksWithTheCountsAndShowsTheNewMemos();
    void damagedCalendarIsToldAndChangesNothing();
    void importWaitsForAnOpenPreview();

private:
    // A memo at 9:00 on the given day of December 2025, with an empty note.
    void addMemo(const QByteArray &subject, int day);

    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
    ScriptedFileDialogs m_files;
    std::unique_ptr<TDM1> m_dm1;
    // The menu refers to both the data module and the main form, so cleanup resets it before them.
    std::unique_ptr<TFFMAIN> m_main;
    std::unique_ptr<MemoCalendarMenu> m_menu;
};

void tst_MemoCalendarMenu::init()
{
    m_boxes.log.clear();
    m_boxes.answers.clear();
    m_files.log.clear();
    m_files.answer.clear();
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.title = QStringLiteral("Pensilio");
    s.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    m_dm1 = std::make_unique<TDM1>(s);
    m_main = std::make_unique<TFFMAIN>(*m_dm1, s);
    // Constructing the menu adds its two items to the main form's PopupMenu1.
    m_menu = std::make_unique<MemoCalendarMenu>(*m_dm1, *m_main, s);
    // Replaces the real file dialogs with the scripted answers.
    m_menu->setFileDialogs(&m_files);
}

void tst_MemoCalendarMenu::cleanup()
{
    m_menu.reset();
    m_main.reset();
    m_dm1->ScadData.close();
    m_dm1.reset();
    // Removes the unsaved run's journal so the next test starts from an empty table.
    QFile::remove(m_dir.filePath(QStringLiteral("Memodata.dat.giornale")));
}

void tst_MemoCalendarMenu::addMemo(const QByteArray &subject, int day)
{
    memdata::Table &t = m_dm1->ScadData;
    t.append();
    t.setFieldDateTime(m_dm1->ScadDataDataOra, WallDateTime::fromParts(2025, 12, day, 9));
    t.setFieldText(m_dm1->ScadDataOggetto, subject);
    t.post();
}

void tst_MemoCalendarMenu::itemsFollowThePrintItemsAfterASeparator()
{
    QStringList items;
    // Separators are written as "|" so the comparison shows where they stand.
    for (const QAction *a : m_main->PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(items.join(QLatin1Char(',')),
             QStringLiteral("Stampa TOTALE,Stampa HTML (selezione),|,"
                            "Esporta calendario (.ics)...,Importa calendario (.ics)..."));
    // The menu outlives the items' handler without calling into it.
    m_menu.reset();
    // Only the two calendar items go with the menu; the two print items and the separator remain.
    QCOMPARE(m_main->PopupMenu1->actions().size(), 3);
}

void tst_MemoCalendarMenu::exportWritesTheGridsViewAsShown()
{
    addMemo("ALFA", 1);
    addMemo("BETA", 2);
    addMemo("GAMMA", 3);
    addMemo("DELTA", 4);
    grid::GridViewModel *view = m_main->cxGrid1DBTableView1;
    const int subject = view->columns().findColumn(u"Oggetto");
    // Sorted newest first, with BETA filtered out, so the export must read DELTA,GAMMA,ALFA.
    view->setSortKeys({{view->columns().findColumn(u"DataOra"), Qt::DescendingOrder}});
    const int oggetto = m_dm1->ScadDataOggetto;
    view->setRowFilter([oggetto](const memdata::Table &t, memdata::RowId row) {
        return t.text(row, oggetto).toByteArray() != "BETA";
    });
    const QString file = m_dir.filePath(QStringLiteral("vista.ics"));
    m_files.answer = file;
    m_menu->EsportaCalendario1->trigger();
    // The proposed name is Memo.ics in the folder of the executable path set in init.
    QCOMPARE(m_files.log, QStringList{QStringLiteral("save[Esporta calendario]: ") +
                                      m_dir.filePath(QStringLiteral("Memo.ics"))});
    QCOMPARE(summaries(readFile(file)), QStringLiteral("DELTA,GAMMA,ALFA"));

    // Grouped with every group collapsed, the memos of the groups are still the view's.
    view->setRowFilter({});
    QVERIFY(view->groupByColumn(subject));
    view->collapseAll();
    // Four subjects give four groups, each with a group row and a footer: 4 × 2 = 8 rows.
    QCOMPARE(view->rowCount(), 8); // four group rows and their footers, no memo row
    m_menu->EsportaCalendario1->trigger();
    // With the filter cleared, BETA is back, and the memos come out in the groups' subject order.
    QCOMPARE(summaries(readFile(file)), QStringLiteral("ALFA,BETA,DELTA,GAMMA"));
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_MemoCalendarMenu::exportDoesNothingWhenCancelledOrEmpty()
{
    // With no memos, not even the save dialog opens.
    m_menu->EsportaCalendario1->trigger();
    QVERIFY(m_files.log.isEmpty()); // no memo, no dialog
    addMemo("ALFA", 1);
    // The empty answer cancels, so no file is written.
    m_menu->EsportaCalendario1->trigger();
    QCOMPARE(m_files.log.size(), 1);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("Memo.ics"))));
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_MemoCalendarMenu::exportThatCannotWriteSaysSoAndKeepsTheOldFile()
{
    addMemo("ALFA", 1);
    // A name the writer will not replace (a folder), whoever runs the test.
    const QString file = m_dir.filePath(QStringLiteral("Memo.ics"));
    // A folder placed at the target name stops the write for any user, including one with full
    // rights.
    QVERIFY(QDir().mkpath(file + QStringLiteral("/dentro")));
    m_files.answer = file;
    m_menu->EsportaCalendario1->trigger();
    QCOMPARE(m_boxes.log.size(), 1);
    QVERIFY2(m_boxes.log[0].startsWith(QStringLiteral("error[Pensilio]: Cannot create file \"") +
                                       file + QStringLiteral("\". ")),
             qPrintable(m_boxes.log[0]));
    // The failed export left the folder and its content in place.
    QVERIFY(QFileInfo(file + QStringLiteral("/dentro")).isDir());
    // Removed so that later tests in the same folder find no Memo.ics.
    QDir(file).removeRecursively();
}

void tst_MemoCalendarMenu::importAsksWithTheCountsAndShowsTheNewMemos()
{
    addMemo("YOGA", 1);
    // PENSILIO_FIXTURES is a path from the build. This calendar yields 3 entries: 2 new memos and
    // 1 without a date.
    m_files.answer = QStringLiteral(PENSILIO_FIXTURES "/ics/todo-due.ics");
    // One No answer: the question is asked and refused.
    m_boxes.answers = {false};
    m_menu->ImportaCalendario1->trigger();
    QCOMPARE(m_files.log,
             QStringList{QStringLiteral("open[Importa calendario]: ") + ProgramFolder});
    QCOMPARE(m_boxes.log, QStringList{QStringLiteral(
                              "ask[Confirm]: Voci nel calendario: 3\nMemo da aggiungere: 2\n"
                              "Già presenti: 0\nSenza data (non aggiunte): 1\n\n"
                              "Aggiungere i memo? -> no")});
    // Refused, so the table keeps only YOGA.
    QCOMPARE(m_dm1->ScadData.recordCount(), 1);

    m_boxes.answers = {true};
    m_menu->ImportaCalendario1->trigger();
    // Accepted: 1 + 2 = 3 records, and the grid shows them without a reload.
    QCOMPARE(m_dm1->ScadData.recordCount(), 3);
    QCOMPARE(m_main->cxGrid1DBTableView1->rowCount(), 3);
    // The memo the user was on is still the current one.
    QCOMPARE(m_main->cxGrid1DBTableView1->cellText(
                 m_main->cxGrid1DBTableView1->focusedRow(),
                 m_main->cxGrid1DBTableView1->columns().findColumn(u"Oggetto")),
             QStringLiteral("YOGA"));

    // Everything is there now: the box says so and asks nothing.
    m_boxes.log.clear();
    // Both memos are now present, so only a message is shown and the answer queue is not used.
    m_menu->ImportaCalendario1->trigger();
    QCOMPARE(m_boxes.log.size(), 1);
    QVERIFY2(m_boxes.log[0].startsWith(QStringLiteral("message[Pensilio]: ")) &&
                 m_boxes.log[0].contains(QStringLiteral("Già presenti: 2")) &&
                 m_boxes.log[0].endsWith(QStringLiteral("Nessun memo da aggiungere.")),
             qPrintable(m_boxes.log[0]));
}

void tst_MemoCalendarMenu::damagedCalendarIsToldAndChangesNothing()
{
    addMemo("ALFA", 1);
    m_files.answer = QStringLiteral(PENSILIO_FIXTURES "/ics/damaged-cut-off.ics");
    m_menu->ImportaCalendario1->trigger();
    QCOMPARE(m_boxes.log.size(), 1);
    QVERIFY2(m_boxes.log[0].startsWith(QStringLiteral("error[Pensilio]: Il file \"")) &&
                 m_boxes.log[0].contains(QStringLiteral("è danneggiato")),
             qPrintable(m_boxes.log[0]));
    // A damaged file is reported and adds nothing.
    QCOMPARE(m_dm1->ScadData.recordCount(), 1);
}

void tst_MemoCalendarMenu::importWaitsForAnOpenPreview()
{
    addMemo("ALFA", 1);
    int raised = 0;
    // The hook reports an open preview by returning true. The import then raises it once and stops
    // before any file dialog.
    m_menu->setRaisePreview([&raised] { return ++raised > 0; });
    m_files.answer = QStringLiteral(PENSILIO_FIXTURES "/ics/all-day.ics");
    m_menu->ImportaCalendario1->trigger();
    QCOMPARE(raised, 1);
    QVERIFY(m_files.log.isEmpty());
    QCOMPARE(m_dm1->ScadData.recordCount(), 1);
}

QTEST_MAIN(tst_MemoCalendarMenu)
#include "tst_memocalendarmenu.moc"
