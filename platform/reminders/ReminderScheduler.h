// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells its owner when the rows of a date-ordered table fall due by the wall clock. One
// single-shot timer waits for the next due row, found by a binary search on the table's order,
// and is armed again on every change of the table; it never waits more than a minute, so a clock
// changed by hand or a machine woken from sleep is noticed soon.

#include "platform/core/WallDateTime.h"
#include "platform/memdata/Table.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace pensilio {
class Clock;
}

namespace pensilio::reminders {

class ReminderScheduler : public QObject, public memdata::TableObserver
{
    Q_OBJECT
public:
    enum class Batch
    {
        OnTime, // fell due while the scheduler was running
        Missed  // fell due before it started, since the moment given to start
    };
    using DueHandler = std::function<void(const std::vector<memdata::RowId> &rows, Batch batch)>;

    static constexpr qint64 kLongestWaitMs = 60'000;

    ReminderScheduler(memdata::Table &table, int dateField, Clock &clock,
                      QObject *parent = nullptr);
    ~ReminderScheduler() override;

    // Rows are handed over in table order, each once, when the clock reaches their date; a row
    // posted with a date not later than the clock is not handed over.
    void setDueHandler(DueHandler handler) { m_handler = std::move(handler); }
    // Starts watching. The rows whose date lies after 'since' and not after now are handed over
    // at once as one Missed batch; a null 'since' hands over none.
    void start(WallDateTime since = {});
    // Hands over what fell due by now and arms the timer again. The timer runs it; so may anyone
    // who learns that the clock jumped.
    void check();

    bool isStarted() const { return m_started; }
    // How long the armed timer waits, in milliseconds; -1 when it is not armed.
    int armedInterval() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    // Rows dated up to this moment have been dealt with.
    WallDateTime handledUpTo() const { return m_handledUpTo; }

    // memdata::TableObserver
    void tableReset() override;
    void rowInserted(int position) override;
    void rowRemoved(int position, memdata::RowId row) override;
    void rowChanged(int oldPosition, int newPosition) override;

private:
    int firstPositionAfter(qint64 raw) const;
    void catchUp(WallDateTime now, memdata::RowId posted);
    void arm(WallDateTime now);
    void changed(memdata::RowId posted);

    memdata::Table &m_table;
    int m_dateField;
    Clock &m_clock;
    DueHandler m_handler;
    QTimer m_timer;
    WallDateTime m_handledUpTo;
    bool m_started = false;
};

} // namespace pensilio::reminders
