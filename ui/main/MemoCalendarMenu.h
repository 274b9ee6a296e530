// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar items of the main window's print menu: the grid's view written as an iCalendar
// file, and the memos of a calendar file added to the table after the user has seen how many.

#include "store/Services.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;

namespace pensilio {

class CalendarFileDialogs;
class TDM1;
class TFFMAIN;

class MemoCalendarMenu : public QObject
{
    Q_OBJECT
public:
    // Adds a separator and the two items after the menu's own items.
    MemoCalendarMenu(TDM1 &dm1, TFFMAIN &main, const Services &services);
    ~MemoCalendarMenu() override;

    void setFileDialogs(CalendarFileDialogs *dialogs) { m_files = dialogs; }
    // Brings an open print preview to the front and answers true: the table is not changed
    // while a report may be walking it.
    void setRaisePreview(std::function<bool()> handler) { m_raisePreview = std::move(handler); }

    QAction *EsportaCalendario1 = nullptr;
    QAction *ImportaCalendario1 = nullptr;

public Q_SLOTS:
    void EsportaCalendario1Click();
    void ImportaCalendario1Click();

private:
    void showError(const QString &message, const QString &note = {}) const;

    TDM1 &m_dm1;
    TFFMAIN &m_main;
    Services m_services;
    std::unique_ptr<CalendarFileDialogs> m_defaultFiles;
    CalendarFileDialogs *m_files = nullptr;
    std::function<bool()> m_raisePreview;
};

} // namespace pensilio
