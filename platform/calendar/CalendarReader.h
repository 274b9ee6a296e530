// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the events and to-dos of an iCalendar (RFC 5545) document through libical. Times that
// carry a time zone (TZID with its VTIMEZONE, or UTC) become wall-clock times of the given local
// zone; floating times and dates are taken as they stand. A document that is not iCalendar, is
// damaged or too large is refused as a whole, so a caller never acts on part of it.

#include "platform/calendar/CalendarEvent.h"

#include <QByteArray>
#include <QTimeZone>
#include <vector>

namespace pensilio::calendar {

// The largest document read: far above any calendar of memos a person keeps, well below what
// would exhaust memory while libical holds its tree.
inline constexpr qint64 kMaxCalendarBytes = 100 * 1024 * 1024;

enum class CalendarProblem
{
    None,
    TooLarge,
    NotCalendar, // not a VCALENDAR at all
    NotUtf8,     // the text is not UTF-8, as iCalendar requires
    Damaged      // cut off, or a structure libical cannot parse
};

struct CalendarReadResult
{
    CalendarProblem problem = CalendarProblem::None;
    QString detail; // what was found damaged, for the message
    std::vector<CalendarEvent> entries;
    // Entries that change one occurrence of a repeating entry (RECURRENCE-ID): left out, since
    // only the first occurrence is taken.
    int overrides = 0;
};

// 'extraNames' are the writer's own properties to read back into CalendarEvent::extra.
CalendarReadResult readCalendar(const QByteArray &document, const QTimeZone &local,
                                const QList<QByteArray> &extraNames = {});

} // namespace pensilio::calendar
