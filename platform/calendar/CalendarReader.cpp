// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/calendar/CalendarReader.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QStringDecoder>
#include <memory>

namespace pensilio::calendar {

namespace {

// Deleter for the libical tree held by Component; freeing the root frees the components under it.
struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray firstLine(const QByteArray &text)
{
    qsizetype from = 0;
    // A byte-order mark and blank lines before the first line are common and harmless.
    if (text.startsWith("\xEF\xBB\xBF"))
        from = 3;
    // Leading CR, LF and spaces are skipped. The line is then trimmed and upper-cased, so "
    // begin:vcalendar\r\n" reads as BEGIN:VCALENDAR.
    while (from < text.size() && (text[from] == '\r' || text[from] == '\n' || text[from] == ' '))
        ++from;
    qsizetype end = from;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    return text.mid(from, end - from).trimmed().toUpper();
}

QByteArray lastLine(const QByteArray &text)
{
    // Trailing CR, LF, space, tab and zero bytes are passed over, then the last line is taken back
    // to the previous line break; "END:VCALENDAR\r\n\r\n" gives END:VCALENDAR.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' ||
                       text[end - 1] == '\t' || text[end - 1] == '\0'))
        --end;
    qsizetype from = end;
    while (from > 0 && text[from - 1] != '\r' && text[from - 1] != '\n')
        --from;
    return text.mid(from, end - from).trimmed().toUpper();
}

QString textOf(const char *utf8)
{
    // libical gives null for an absent value, which becomes an empty string.
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// A structural fault libical noted while parsing; property values it could not read are
// looked at per entry, where they matter.
QString structuralError(icalcomponent *component)
{
    // The component's own parse errors are checked before those of its children, depth first, and
    // the first one found is returned. Value errors are not looked at here.
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        icalparameter *kind = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
        if (kind && icalparameter_get_xlicerrortype(kind) == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR)
            return textOf(icalproperty_get_xlicerror(p));
    }
    for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString inner = structuralError(c);
        if (!inner.isEmpty())
            return inner;
    }
    return {};
}

// libical closes a component at any END line; a file whose BEGIN and END lines do not pair up
// has lost or mixed up lines, and what libical makes of it is a guess.
QString unpairedComponent(const QByteArray &text)
{
    // A stack of the names of open components. An END must name the innermost open one:
    // BEGIN:VCALENDAR, BEGIN:VEVENT, END:VCALENDAR returns END:VCALENDAR. If every END matches but
    // some components stay open, the innermost open BEGIN is returned.
    QList<QByteArray> open;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        // Lines are split at LF, trimmed and upper-cased, so CR LF endings, indentation and case
        // do not matter.
        const QByteArray line = text.mid(from, end - from).trimmed().toUpper();
        from = end + 1;
        if (line.startsWith("BEGIN:")) {
            open.append(line.mid(6));
        } else if (line.startsWith("END:")) {
            if (open.isEmpty() || open.constLast() != line.mid(4))
                return QString::fromLatin1(line);
            open.removeLast();
        }
    }
    return open.isEmpty() ? QString()
                          : QStringLiteral("BEGIN:") + QString::fromLatin1(open.constLast());
}

// A value libical could not read and dropped, where the entry needed it.
QString valueError(icalcomponent *c)
{
    // Only this component's own properties are searched, not those of its children, and only value
    // errors count.
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        icalparameter *kind = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
        if (kind && icalparameter_get_xlicerrortype(kind) == ICAL_XLICERRORTYPE_VALUEPARSEERROR)
            return textOf(icalproperty_get_xlicerror(p));
    }
    return {};
}

bool isRecurring(icalcomponent *c)
{
    return icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
}

WallDateTime wallClock(const icaltimetype &t, const QTimeZone &local, bool &allDay)
{
    allDay = false;
    // allDay is reset first, so it is false on every path that is not a date.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    // A date alone is an all-day start at midnight; an impossible date gives a null value.
    if (t.is_date) {
        allDay = true;
        return WallDateTime::isValidDate(t.year, t.month, t.day)
                   ? WallDateTime::fromParts(t.year, t.month, t.day)
                   : WallDateTime();
    }
    const bool zoned = icaltime_is_utc(t) || t.zone;
    // A floating time is taken as it stands after range checks, with a leap second of 60 clamped
    // to 59.
    if (!zoned) {
        if (!WallDateTime::isValidDate(t.year, t.month, t.day) || t.hour < 0 || t.hour > 23 ||
            t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
            return {};
        return WallDateTime::fromParts(t.year, t.month, t.day, t.hour, t.minute,
                                       std::min(t.second, 59));
    }
    // A zoned time becomes an instant, shown in the local zone: 12:00:00Z read with a local zone
    // one hour ahead of UTC gives 13:00:00. A time without a TZID zone is taken as UTC.
    const time_t instant =
        icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    const QDateTime there = QDateTime::fromSecsSinceEpoch(qint64(instant), local);
    if (!there.isValid())
        return {};
    return WallDateTime::fromQt(there.date(), there.time());
}

void readEntry(icalcomponent *c, const QTimeZone &local, const QList<QByteArray> &extraNames,
               CalendarReadResult &result)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
        return;
    // An override is counted in overrides and is not added as an entry of its own.
    if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
        ++result.overrides;
        return;
    }
    CalendarEvent entry;
    entry.kind =
        kind == ICAL_VTODO_COMPONENT ? CalendarEvent::Kind::Todo : CalendarEvent::Kind::Event;
    // Reading never sets an alarm, whatever the entry contains.
    entry.alarmAtStart = false;
    entry.uid = textOf(icalcomponent_get_uid(c));
    entry.summary = textOf(icalcomponent_get_summary(c));
    entry.description = textOf(icalcomponent_get_description(c));
    entry.recurring = isRecurring(c);
    // A to-do is due when it is due; its start, where it has one, is only when work begins.
    icaltimetype when = icaltime_null_time();
    // A to-do uses DUE when present and otherwise falls back to DTSTART, as an event does. With
    // neither, 'when' stays null and the entry has no start.
    if (entry.kind == CalendarEvent::Kind::Todo &&
        icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY))
        when = icalcomponent_get_due(c);
    else if (icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
        when = icalcomponent_get_dtstart(c);
    entry.start = wallClock(when, local, entry.allDay);
    if (entry.start.isNull()) {
        // A date that was there but could not be read is damage, not a dateless entry.
        const QString error = valueError(c);
        // Only the first damage is kept, and any value error in the entry counts, not only one in
        // its date. The entry is still added; readCalendar clears all entries at the end.
        if (!error.isEmpty() && result.problem == CalendarProblem::None) {
            result.problem = CalendarProblem::Damaged;
            result.detail = error;
        }
    }
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        // X-property names are upper-cased before the lookup, so names in extraNames match only
        // when given in upper case.
        const QByteArray name = QByteArray(icalproperty_get_x_name(p)).toUpper();
        if (extraNames.contains(name))
            entry.extra.append({name, textOf(icalproperty_get_x(p))});
    }
    result.entries.push_back(std::move(entry));
}

void readCalendarComponent(icalcomponent *calendar, const QTimeZone &local,
                           const QList<QByteArray> &extraNames, CalendarReadResult &result)
{
    // Only direct children are read. Components nested inside an entry, such as alarms, are not
    // visited, and readEntry skips anything that is neither an event nor a to-do.
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
        readEntry(c, local, extraNames, result);
}

// A refusal carries no entries.
CalendarReadResult refused(CalendarProblem problem, QString detail = {})
{
    CalendarReadResult r;
    r.problem = problem;
    r.detail = std::move(detail);
    return r;
}

} // namespace

CalendarReadResult readCalendar(const QByteArray &document, const QTimeZone &local,
                                const QList<QByteArray> &extraNames)
{
    // The cheap checks all come before libical parses anything: size, first and last line, zero
    // bytes, BEGIN/END pairing, then UTF-8.
    if (document.size() > kMaxCalendarBytes)
        return refused(CalendarProblem::TooLarge);
    if (firstLine(document) != "BEGIN:VCALENDAR")
        return refused(CalendarProblem::NotCalendar);
    // A file cut off in the middle (a copy that stopped, a download that broke) would
    // otherwise give its first half as if it were the whole calendar.
    if (lastLine(document) != "END:VCALENDAR")
        return refused(CalendarProblem::Damaged,
                       QStringLiteral("il file non termina con END:VCALENDAR"));
    // libical reads up to the first zero byte; text after it would be silently lost.
    if (document.contains('\0'))
        return refused(CalendarProblem::Damaged, QStringLiteral("il file contiene byte nulli"));
    const QString unpaired = unpairedComponent(document);
    if (!unpaired.isEmpty())
        return refused(CalendarProblem::Damaged, QStringLiteral("%1 fuori posto").arg(unpaired));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoded text is not used; decoding is done only to set the error flag.
    [[maybe_unused]] const QString decoded = utf8.decode(document);
    if (utf8.hasError())
        return refused(CalendarProblem::NotUtf8);

    // With errors not fatal, libical records faults as error properties in the tree, where
    // structuralError and valueError find them.
    icalerror_set_errors_are_fatal(0);
    Component root(icalparser_parse_string(document.constData()));
    if (!root)
        return refused(CalendarProblem::Damaged, QStringLiteral("struttura non leggibile"));
    // XROOT is the wrapper libical makes for several top-level components; any other root kind is
    // not a calendar.
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT)
        return refused(CalendarProblem::NotCalendar);
    const QString fault = structuralError(root.get());
    if (!fault.isEmpty())
        return refused(CalendarProblem::Damaged, fault);

    CalendarReadResult result;
    if (kind == ICAL_VCALENDAR_COMPONENT) {
        readCalendarComponent(root.get(), local, extraNames, result);
    } else {
        // Several calendars one after another in one file.
        for (icalcomponent *c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            readCalendarComponent(c, local, extraNames, result);
    }
    // A value error in any entry voids the whole result. Entries are cleared while problem and
    // detail stay, so a caller never gets part of a damaged file.
    if (result.problem != CalendarProblem::None)
        result.entries.clear();
    return result;
}

} // namespace pensilio::calendar
