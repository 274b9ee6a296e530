// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AccessibleAnnouncements.h"

#include <QAccessible>

namespace pensilio::accessibility {

namespace {
// The one listener, held in a function-local static that is built on first use rather than at
// program start.
std::function<void(QAccessibleEvent &)> &listener()
{
    static std::function<void(QAccessibleEvent &)> current;
    return current;
}
} // namespace

bool isHeard()
{
    return QAccessible::isActive() || bool(listener());
}

void announce(QAccessibleEvent &event)
{
    // The listener hears the event before the desktop bridge does; with no listener set, only the
    // bridge gets it.
    if (listener())
        listener()(event);
    QAccessible::updateAccessibility(&event);
}

void setListener(std::function<void(QAccessibleEvent &)> l)
{
    listener() = std::move(l);
}

} // namespace pensilio::accessibility
