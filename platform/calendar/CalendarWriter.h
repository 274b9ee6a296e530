// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes events as one iCalendar (RFC 5545) document through libical, which folds long lines
// and escapes the texts. Events are serialised one at a time, so a large calendar never exists
// as one tree of components in memory.

#include "platform/calendar/CalendarEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pensilio::calendar {

class CalendarWriter
{
public:
    // 'productId' names the writing program (PRODID); 'stamp' is the moment of writing (DTSTAMP).
    CalendarWriter(const QString &productId, const QDateTime &stamp);

    void add(const CalendarEvent &event);
    // The whole document; the writer is empty afterwards.
    QByteArray finish();

private:
    QByteArray m_out;
    QByteArray m_stamp;
};

} // namespace pensilio::calendar
