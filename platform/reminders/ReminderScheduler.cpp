// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reminders/ReminderScheduler.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace pensilio::reminders {

using memdata::kNoRow;
using memdata::RowId;

ReminderScheduler::ReminderScheduler(memdata::Table &table, int dateField, Clock &clock,
                                     QObject *parent)
    : QObject(parent), m_table(table), m_dateField(dateField), m_clock(clock)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire seconds late on a one-minute wait; a reminder should not.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderScheduler::check);
    m_table.addObserver(this);
}

ReminderScheduler::~ReminderScheduler()
{
    m_table.removeObserver(this);
}

void ReminderScheduler::start(WallDateTime since)
{
    const WallDateTime now = m_clock.now();
    m_started = true;
    m_handledUpTo = now;
    std::vector<RowId> missed;
    if (!since.isNull() && since < now && m_table.isOpen()) {
        const int last = firstPositionAfter(now.raw());
        for (int p = firstPositionAfter(since.raw()); p < last; ++p)
            missed.push_back(m_table.rowAt(p));
    }
    if (!missed.empty() && m_handler)
        m_handler(missed, Batch::Missed);
    arm(now);
}

void ReminderScheduler::check()
{
    if (!m_started)
        return;
    const WallDateTime now = m_clock.now();
    catchUp(now, kNoRow);
    arm(now);
}

int ReminderScheduler::firstPositionAfter(qint64 raw) const
{
    const auto &order = m_table.order();
    const auto after = std::upper_bound(order.begin(), order.end(), raw, [this](qint64 v, RowId r) {
        return v < m_table.dateTime(r, m_dateField).raw();
    });
    return static_cast<int>(after - order.begin());
}

void ReminderScheduler::catchUp(WallDateTime now, RowId posted)
{
    if (!m_table.isOpen())
        return;
    if (now < m_handledUpTo) {
        // The clock went back: what lies ahead of it again falls due again when the clock
        // reaches it, which is right when the clock had been running fast.
        m_handledUpTo = now;
        return;
    }
    std::vector<RowId> due;
    const int last = firstPositionAfter(now.raw());
    for (int p = firstPositionAfter(m_handledUpTo.raw()); p < last; ++p) {
        const RowId row = m_table.rowAt(p);
        if (row != posted)
            due.push_back(row);
    }
    // Marked before the handler runs, so a change the handler makes does not hand them again.
    m_handledUpTo = now;
    if (!due.empty() && m_handler)
        m_handler(due, Batch::OnTime);
}

void ReminderScheduler::arm(WallDateTime now)
{
    if (!m_table.isOpen()) {
        m_timer.stop();
        return;
    }
    qint64 wait = kLongestWaitMs;
    const int next = firstPositionAfter(now.raw());
    if (next < m_table.recordCount())
        wait =
            std::clamp<qint64>(m_table.dateTime(m_table.rowAt(next), m_dateField).raw() - now.raw(),
                               1, kLongestWaitMs);
    m_timer.start(static_cast<int>(wait));
}

void ReminderScheduler::changed(RowId posted)
{
    if (!m_started)
        return;
    // Rows that fell due a moment ago, before the timer's turn came, are still handed over; the
    // posted row is not, since its date was not in the future when it was posted.
    const WallDateTime now = m_clock.now();
    catchUp(now, posted);
    arm(now);
}

void ReminderScheduler::tableReset()
{
    if (!m_started)
        return;
    // Rows that were not posted one by one (a file read, a closed table) are not reminders that
    // came due: only what lies ahead counts.
    const WallDateTime now = m_clock.now();
    m_handledUpTo = now;
    arm(now);
}

void ReminderScheduler::rowInserted(int position)
{
    changed(m_table.rowAt(position));
}

void ReminderScheduler::rowRemoved(int position, RowId row)
{
    Q_UNUSED(position)
    Q_UNUSED(row)
    changed(kNoRow);
}

void ReminderScheduler::rowChanged(int oldPosition, int newPosition)
{
    Q_UNUSED(oldPosition)
    changed(m_table.rowAt(newPosition));
}

} // namespace pensilio::reminders
