// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what a screen reader would be told by the program's own announcements: each event as
// one line of text, "<event> <role> '<name>'" (a state change adds the state it turned to, a
// description change the new description), so a test compares what is heard with a list of
// strings. One log at a time. Events Qt sends by itself (a widget taking the focus) never reach
// a test: the offscreen platform has no accessibility; tests check their cause instead.

#include "platform/core/AccessibleAnnouncements.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QStringList>

namespace pensilio::testing {

class AccessibleEventLog
{
public:
    // Events of these kinds are kept; the rest (moves, resizes, object creation) are left out.
    explicit AccessibleEventLog(QList<QAccessible::Event> kinds = {QAccessible::Focus,
                                                                   QAccessible::StateChanged,
                                                                   QAccessible::NameChanged,
                                                                   QAccessible::DescriptionChanged,
                                                                   QAccessible::MenuStart,
                                                                   QAccessible::PopupMenuStart})
        : m_kinds(std::move(kinds))
    {
        accessibility::setListener([this](QAccessibleEvent &event) { record(&event); });
    }
    ~AccessibleEventLog() { accessibility::setListener({}); }
    AccessibleEventLog(const AccessibleEventLog &) = delete;
    AccessibleEventLog &operator=(const AccessibleEventLog &) = delete;

    // What a reader says a control is called: the label that names it where there is one (on
    // Linux a combo box is named so), its own name otherwise.
    static QString nameOf(QAccessibleInterface *iface)
    {
        for (const auto &[label, relation] : iface->relations(QAccessible::Label)) {
            Q_UNUSED(relation)
            if (label && !label->text(QAccessible::Name).isEmpty())
                return label->text(QAccessible::Name);
        }
        return iface->text(QAccessible::Name);
    }

    static QString describe(QAccessibleInterface *iface)
    {
        if (!iface)
            return QStringLiteral("<none>");
        return QStringLiteral("%1 '%2'").arg(
            QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())),
            nameOf(iface));
    }

    // The lines joined, one a line: a failed comparison then shows every line.
    QString text() const { return lines.join(QLatin1Char('\n')); }

    QStringList lines;
    // The raw events' text payloads (text updates and caret moves), kept apart.
    QStringList texts;

private:
    void record(QAccessibleEvent *event)
    {
        AccessibleEventLog *log = this;
        if (event->type() == QAccessible::TextUpdated) {
            log->texts << static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
            return;
        }
        if (!log->m_kinds.contains(event->type()))
            return;
        QString line = QStringLiteral("%1 %2").arg(
            QString::fromLatin1(QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type())),
            describe(event->accessibleInterface()));
        if (event->type() == QAccessible::DescriptionChanged && event->accessibleInterface())
            line += QStringLiteral(": ") +
                    event->accessibleInterface()->text(QAccessible::Description);
        if (event->type() == QAccessible::StateChanged) {
            const QAccessible::State changed =
                static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
            const QAccessible::State now = event->accessibleInterface()
                                               ? event->accessibleInterface()->state()
                                               : QAccessible::State();
            if (changed.expanded || changed.collapsed)
                line += now.expanded ? QStringLiteral(" expanded") : QStringLiteral(" collapsed");
            if (changed.checked)
                line += now.checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
            if (changed.selected)
                line += now.selected ? QStringLiteral(" selected") : QStringLiteral(" unselected");
        }
        log->lines << line;
    }

    QList<QAccessible::Event> m_kinds;
};

} // namespace pensilio::testing
