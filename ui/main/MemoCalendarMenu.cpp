// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MemoCalendarMenu.h"

#include "output/calendar/MemoCalendar.h"
#include "output/calendar/MemoImport.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "platform/grid/model/GridViewModel.h"
#include "store/UDM1.h"
#include "ui/main/CalendarFileDialogs.h"
#include "ui/main/UFFMAIN.h"

#include <QAction>
#include <QMenu>

namespace pensilio {

// m_files starts on the owned Qt dialogs; setFileDialogs only repoints it, while m_defaultFiles
// keeps the default alive for the menu's whole life.
MemoCalendarMenu::MemoCalendarMenu(TDM1 &dm1, TFFMAIN &main, const Services &services)
    : m_dm1(dm1), m_main(main), m_services(services),
      m_defaultFiles(std::make_unique<QtCalendarFileDialogs>()), m_files(m_defaultFiles.get())
{
    setObjectName(QStringLiteral("MemoCalendarMenu"));
    // The items go into the main window's print drop-down, so TFFMAIN must already have built
    // PopupMenu1 when this runs.
    QMenu *menu = m_main.PopupMenu1;
    menu->addSeparator();
    EsportaCalendario1 = menu->addAction(QStringLiteral("Esporta calendario (.ics)..."));
    EsportaCalendario1->setObjectName(QStringLiteral("EsportaCalendario1"));
    ImportaCalendario1 = menu->addAction(QStringLiteral("Importa calendario (.ics)..."));
    ImportaCalendario1->setObjectName(QStringLiteral("ImportaCalendario1"));
    connect(EsportaCalendario1, &QAction::triggered, this,
            &MemoCalendarMenu::EsportaCalendario1Click);
    connect(ImportaCalendario1, &QAction::triggered, this,
            &MemoCalendarMenu::ImportaCalendario1Click);
}

MemoCalendarMenu::~MemoCalendarMenu()
{
    // The menu may outlive this object; its items must not call into it.
    delete EsportaCalendario1;
    delete ImportaCalendario1;
}

// With no message boxes configured the error is dropped silently.
void MemoCalendarMenu::showError(const QString &message, const QString &note) const
{
    if (m_services.boxes)
        m_services.boxes->showError(m_services.title, errorBoxText(message, note));
}

void MemoCalendarMenu::EsportaCalendario1Click()
{
    const memdata::Table &table = m_dm1.ScadData;
    // With no memos there is nothing to export, and the file dialog is not even shown.
    if (table.recordCount() == 0)
        return;
    const QString name = m_files->saveFileName(&m_main, QStringLiteral("Esporta calendario"),
                                               ProgramFolder + QStringLiteral("Memo.ics"));
    if (name.isEmpty())
        return;
    // The rows as the grid shows them at the moment of writing, not when the dialog opened.
    const std::vector<memdata::RowId> rows =
        memoRowsOfView(table, m_main.cxGrid1DBTableView1->rowList());
    // A failure while building or writing the file is shown in a box and goes no further than this
    // slot.
    try {
        writeMemoCalendar(
            name, memoCalendar(table, memoFieldsOf(m_dm1), rows, QDateTime::currentDateTimeUtc()));
    } catch (const Error &error) {
        showError(error.message(), error.note());
    }
}

void MemoCalendarMenu::ImportaCalendario1Click()
{
    // With a preview open, the preview is brought forward and the import ends before any file is
    // asked for.
    if (m_raisePreview && m_raisePreview())
        return;
    const QString name =
        m_files->openFileName(&m_main, QStringLiteral("Importa calendario"), ProgramFolder);
    if (name.isEmpty())
        return;
    // The plan is worked out first and applied only after the user has seen its summary and
    // answered yes.
    MemoImportPlan plan;
    try {
        plan = planMemoImport(name, m_dm1, QTimeZone::systemTimeZone());
    } catch (const Error &error) {
        showError(error.message(), error.note());
        return;
    }
    const QString summary = memoImportSummary(plan);
    // When nothing is new the summary is still shown, so the user sees what was read and learns
    // that nothing will be added.
    if (plan.toAdd.empty()) {
        m_services.boxes->showMessage(m_services.title,
                                      summary + QStringLiteral("\n\nNessun memo da aggiungere."));
        return;
    }
    if (!m_services.boxes->askYesNo(QStringLiteral("Confirm"),
                                    summary + QStringLiteral("\n\nAggiungere i memo?")))
        return;
    try {
        // An error while adding is shown in the same way as an error while planning.
        applyMemoImport(plan, m_dm1);
    } catch (const Error &error) {
        showError(error.message(), error.note());
    }
}

} // namespace pensilio
