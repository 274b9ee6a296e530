// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One dated entry of an iCalendar file, as written (an event) or as read (an event or a to-do),
// with wall-clock times: what a calendar shows, not an instant in a time zone.

#include "platform/core/WallDateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace pensilio::calendar {

struct CalendarEvent
{
    enum class Kind
    {
        Event,
        Todo
    };
    Kind kind = Kind::Event;
    QString uid;
    // Null when the entry carries no date (a to-do without DUE) or one that does not read.
    WallDateTime start;
    bool allDay = false; // the start is a date alone
    QString summary;
    QString description;
    // Written: a display alarm at the start. Read: not looked at.
    bool alarmAtStart = true;
    // Read: the entry repeats (RRULE or RDATE); only its first occurrence is taken.
    bool recurring = false;
    // Properties of the writer's own (X-...), written and read back by name.
    QList<std::pair<QByteArray, QString>> extra;

    QString extraValue(const QByteArray &name) const
    {
        for (const auto &[key, value] : extra)
            if (key == name)
                return value;
        return {};
    }
};

} // namespace pensilio::calendar
