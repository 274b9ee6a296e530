// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/calendar/CalendarWriter.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace pensilio::calendar {

namespace {

// Deleter for the head built in the constructor and the event built in add; components added under
// them, such as the alarm, are freed with them.
struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A floating time (no zone): the calendar shows it at that wall-clock time wherever it is.
icaltimetype floatingTime(const WallDateTime &value, bool dateOnly)
{
    const WallDateTime::Parts p = value.parts();
    // Starts from libical's null time, so a date-only value keeps hour, minute and second at zero.
    // No zone is set, which makes the time floating.
    icaltimetype t = icaltime_null_time();
    t.year = p.year;
    t.month = p.month;
    t.day = p.day;
    if (dateOnly) {
        t.is_date = 1;
    } else {
        t.hour = p.hour;
        t.minute = p.minute;
        t.second = p.second;
    }
    return t;
}

} // namespace

// The stamp is turned into UTC once, in the form yyyyMMddTHHmmssZ, and used as DTSTAMP for every
// event.
CalendarWriter::CalendarWriter(const QString &productId, const QDateTime &stamp)
    : m_stamp(stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1())
{
    icalerror_set_errors_are_fatal(0);
    // The calendar's own lines are fixed texts; everything that comes from a memo goes
    // through libical.
    Component head(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(head.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(head.get(), icalproperty_new_prodid(productId.toUtf8().constData()));
    icalcomponent_add_property(head.get(), icalproperty_new_calscale("GREGORIAN"));
    // The head is serialised and its closing END line chopped off, which leaves m_out open for
    // events: add appends each one and finish closes the calendar. The text from libical belongs
    // to the caller and is freed here.
    char *text = icalcomponent_as_ical_string_r(head.get());
    QByteArray whole(text);
    free(text);
    // Events go between the head and its END line.
    const QByteArray end("END:VCALENDAR\r\n");
    if (whole.endsWith(end))
        whole.chop(end.size());
    m_out = whole;
}

void CalendarWriter::add(const CalendarEvent &event)
{
    Component ev(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent *c = ev.get();
    icalcomponent_add_property(c, icalproperty_new_uid(event.uid.toUtf8().constData()));
    const QByteArray stampLine = QByteArrayLiteral("DTSTAMP:") + m_stamp;
    // DTSTAMP is built from its text line; if libical cannot parse it, the event goes out without
    // one.
    icalproperty *stamp = icalproperty_new_from_string(stampLine.constData());
    if (stamp)
        icalcomponent_add_property(c, stamp);
    icalcomponent_add_property(c,
                               icalproperty_new_dtstart(floatingTime(event.start, event.allDay)));
    const QByteArray summary = event.summary.toUtf8();
    icalcomponent_add_property(c, icalproperty_new_summary(summary.constData()));
    if (!event.description.isEmpty())
        icalcomponent_add_property(
            c, icalproperty_new_description(event.description.toUtf8().constData()));
    for (const auto &[name, value] : event.extra) {
        icalproperty *x = icalproperty_new_x(value.toUtf8().constData());
        icalproperty_set_x_name(x, name.constData());
        icalcomponent_add_property(c, x);
    }
    if (event.alarmAtStart) {
        icalcomponent *alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // A trigger with a zero duration fires the alarm at the start.
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        // A display alarm must say something; the subject is what the user wants to see.
        icalcomponent_add_property(
            alarm, icalproperty_new_description(summary.isEmpty() ? "Memo" : summary.constData()));
        icalcomponent_add_component(c, alarm);
    }
    // Each event is serialised on its own and appended after the earlier ones, in the order of the
    // add calls.
    char *text = icalcomponent_as_ical_string_r(c);
    m_out.append(text);
    free(text);
}

QByteArray CalendarWriter::finish()
{
    m_out.append("END:VCALENDAR\r\n");
    // m_out is left empty, so the content is handed over once; a later finish gives only the END
    // line.
    return std::exchange(m_out, QByteArray());
}

} // namespace pensilio::calendar
