// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo keeper's reminders: a desktop notification when a memo's date and time arrive, whose
// action brings the main window forward on that memo; and, at start, one for the memos that fell
// due while the program was closed.

#include "platform/memdata/Table.h"
#include "platform/reminders/Notifier.h"
#include "platform/reminders/ReminderScheduler.h"
#include "store/Services.h"

#include <memory>
#include <vector>

namespace pensilio {

class TDM1;
class TFFMAIN;

class MemoReminders
{
public:
    // On the desktop's notification service, with the tray as fallback.
    MemoReminders(TDM1 &dm1, TFFMAIN &main, const Services &services);
    MemoReminders(TDM1 &dm1, TFFMAIN &main, const Services &services,
                  reminders::Notifier &notifier);
    ~MemoReminders();
    MemoReminders(const MemoReminders &) = delete;
    MemoReminders &operator=(const MemoReminders &) = delete;

    // Announces the memos due between the data file's last write, the previous normal end, and
    // now; then watches the clock.
    void start();

    // What the notification of one memo says.
    reminders::Notification notificationOf(memdata::RowId row) const;
    // Brings the main window to the front and focuses the memo when the grid shows it; kNoRow
    // only brings the window forward.
    void open(memdata::RowId row);

    // The clock watch, for a caller that learns the clock jumped (and for tests, which drive it).
    reminders::ReminderScheduler &scheduler() { return m_scheduler; }

    static constexpr int kMostSingleNotifications = 3;
    static constexpr int kMostNoteCharacters = 200;
    // A body of more lines than this is folded away by most notification servers.
    static constexpr int kMostListedSubjects = 5;
    static constexpr int kMostBodyCharacters = 200;

private:
    void announce(const std::vector<memdata::RowId> &rows,
                  reminders::ReminderScheduler::Batch batch);
    reminders::Notifier &notifier();
    QString subjectOf(memdata::RowId row) const;
    QString subjectList(const std::vector<memdata::RowId> &rows) const;

    TDM1 &m_dm1;
    TFFMAIN &m_main;
    std::unique_ptr<reminders::Notifier> m_ownFallback;
    std::unique_ptr<reminders::Notifier> m_ownNotifier;
    // The desktop's own is made with the first message: a run with nothing to remind never
    // opens the session bus.
    reminders::Notifier *m_notifier = nullptr;
    reminders::ReminderScheduler m_scheduler;
};

} // namespace pensilio
