// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MemoReminders.h"

#include "platform/core/Cp1252.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/notifications/DesktopNotifier.h"
#include "platform/notifications/TrayNotifier.h"
#include "store/UDM1.h"
#include "ui/main/UFFMAIN.h"

#include <QApplication>
#include <QStringList>
#include <QDBusConnection>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>

namespace pensilio {

using memdata::kNoRow;
using memdata::RowId;
using reminders::ReminderScheduler;

namespace {

QString programName()
{
    return QStringLiteral("PENSILIO Memo");
}

std::unique_ptr<reminders::Notifier> trayNotifier()
{
    return std::make_unique<notifications::TrayNotifier>(
        QIcon(QStringLiteral(":/pensilio/icon.png")), programName());
}

std::unique_ptr<reminders::Notifier> desktopNotifier(reminders::Notifier *fallback)
{
    // The icon by the name the installed program gives it; the desktop entry by its file name.
    // Opening the session bus waits for it: a bus that hangs must not hang the window.
    return std::make_unique<notifications::DesktopNotifier>(
        [] { return QDBusConnection::sessionBus(); },
        notifications::AppIdentity{programName(), QStringLiteral("pensilio"),
                                   QStringLiteral("org.pensilio.Memo")},
        fallback);
}

QString firstLine(const memdata::TextRef &text, int most)
{
    const std::string_view bytes = text.view();
    const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    const QString line = cp1252::toUnicode(bytes.data(), static_cast<qsizetype>(end));
    if (line.size() <= most)
        return line;
    return line.left(most - 1) + QChar(0x2026);
}

} // namespace

MemoReminders::MemoReminders(TDM1 &dm1, TFFMAIN &main, const Services &services)
    : m_dm1(dm1), m_main(main),
      m_scheduler(dm1.ScadData, dm1.ScadDataDataOra, *services.clock)
{
    m_scheduler.setDueHandler([this](const std::vector<RowId> &rows,
                                     ReminderScheduler::Batch batch) { announce(rows, batch); });
}

MemoReminders::MemoReminders(TDM1 &dm1, TFFMAIN &main, const Services &services,
                             reminders::Notifier &notifier)
    : m_dm1(dm1), m_main(main), m_notifier(&notifier),
      m_scheduler(dm1.ScadData, dm1.ScadDataDataOra, *services.clock)
{
    m_scheduler.setDueHandler([this](const std::vector<RowId> &rows,
                                     ReminderScheduler::Batch batch) { announce(rows, batch); });
}

MemoReminders::~MemoReminders() = default;

void MemoReminders::start()
{
    // Nothing writes the data file while the program runs, so its time is still the previous
    // normal end's.
    const QFileInfo file(m_dm1.dataFileName());
    WallDateTime lastWrite;
    if (file.isFile()) {
        const QDateTime modified = file.lastModified();
        lastWrite = WallDateTime::fromQt(modified.date(), modified.time());
    }
    m_scheduler.start(lastWrite);
}

reminders::Notification MemoReminders::notificationOf(RowId row) const
{
    const memdata::Table &table = m_dm1.ScadData;
    reminders::Notification n;
    n.title = subjectOf(row);
    n.body = table.dateTimeFormatter().toString(table.dateTime(row, m_dm1.ScadDataDataOra));
    const QString note = firstLine(table.text(row, m_dm1.ScadDatanote), kMostNoteCharacters);
    if (!note.trimmed().isEmpty())
        n.body += QLatin1Char('\n') + note;
    n.actionLabel = QStringLiteral("Apri");
    return n;
}

QString MemoReminders::subjectOf(RowId row) const
{
    const QString subject =
        cp1252::toUnicode(m_dm1.ScadData.text(row, m_dm1.ScadDataOggetto).toByteArray())
            .trimmed();
    return subject.isEmpty() ? QStringLiteral("Promemoria") : subject;
}

// A count alone tells neither a sighted nor a blind user what fell due: the subjects follow, one
// a line, in date order, as many as a notification shows without folding them away, and the
// rest counted.
QString MemoReminders::subjectList(const std::vector<RowId> &rows) const
{
    QStringList lines;
    qsizetype characters = 0;
    size_t listed = 0;
    for (const RowId row : rows) {
        const QString subject = subjectOf(row);
        const bool lastLine = listed + 1 == size_t(kMostListedSubjects);
        if (listed == size_t(kMostListedSubjects) ||
            characters + subject.size() > kMostBodyCharacters ||
            (lastLine && rows.size() > listed + 1))
            break;
        lines << subject;
        characters += subject.size() + 1;
        ++listed;
    }
    if (listed < rows.size())
        lines << QStringLiteral("e altri %1").arg(rows.size() - listed);
    return lines.join(QLatin1Char('\n'));
}

reminders::Notifier &MemoReminders::notifier()
{
    if (!m_notifier) {
        // Made when first needed: the icon they carry would be decoded during the start.
        m_ownFallback = trayNotifier();
        m_ownNotifier = desktopNotifier(m_ownFallback.get());
        m_notifier = m_ownNotifier.get();
    }
    return *m_notifier;
}

void MemoReminders::announce(const std::vector<RowId> &rows, ReminderScheduler::Batch batch)
{
    if (rows.size() <= size_t(kMostSingleNotifications)) {
        for (const RowId row : rows)
            notifier().show(notificationOf(row), [this, row] { open(row); });
        return;
    }
    // More at once (a start after a long pause, a machine woken from sleep) would flood the
    // desktop: one message says how many.
    reminders::Notification n;
    n.title = batch == ReminderScheduler::Batch::Missed
                  ? QStringLiteral("%1 promemoria scaduti mentre il programma era chiuso")
                        .arg(rows.size())
                  : QStringLiteral("%1 promemoria scaduti").arg(rows.size());
    n.body = subjectList(rows);
    n.actionLabel = QStringLiteral("Apri");
    notifier().show(n, [this] { open(kNoRow); });
}

void MemoReminders::open(RowId row)
{
    QWidget &window = m_main;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (row == kNoRow)
        return;
    // A memo being edited, or a dialog over the window, keeps the current memo where it is:
    // moving it would end the pending change.
    memdata::Table &table = m_dm1.ScadData;
    if (table.state() != memdata::TableState::Browse || QApplication::activeModalWidget())
        return;
    grid::GridViewModel *view = m_main.cxGrid1DBTableView1;
    const int index = view->indexOfRow(row);
    if (index < 0)
        return;
    view->setFocusedRow(index);
    m_main.cxGrid1->setFocus(Qt::OtherFocusReason);
}

} // namespace pensilio
