// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a message on the desktop, outside the program's windows, with one action the user can
// take on it. The desktop's notification service is one implementation; tests record instead.

#include <QString>
#include <functional>

namespace pensilio::reminders {

struct Notification
{
    QString title;
    QString body;        // plain text; an implementation escapes it for servers that read markup
    QString actionLabel; // the label of the default action, such as clicking the message
};

class Notifier
{
public:
    virtual ~Notifier() = default;
    // Never fails and never blocks: a message that cannot be shown is dropped silently.
    // 'activated' runs on the user-interface thread when the user takes the default action.
    virtual void show(const Notification &notification, std::function<void()> activated) = 0;
};

} // namespace pensilio::reminders
