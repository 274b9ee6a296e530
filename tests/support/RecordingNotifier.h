// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A notifier that shows nothing: it records each notification as one line of text and keeps
// its action, so a test can take it as the user would.

#include "platform/reminders/Notifier.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace pensilio::testing {

class RecordingNotifier final : public reminders::Notifier
{
public:
    void show(const reminders::Notification &notification, std::function<void()> activated) override
    {
        QString body = notification.body;
        body.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        log << QStringLiteral("%1|%2|%3").arg(notification.title, body, notification.actionLabel);
        actions.push_back(std::move(activated));
    }
    // Takes the default action of the n-th notification, counting from 0.
    void activate(int n) const
    {
        const std::function<void()> &action = actions.at(static_cast<size_t>(n));
        if (action)
            action();
    }
    void clear()
    {
        log.clear();
        actions.clear();
    }

    QStringList log;
    std::vector<std::function<void()>> actions;
};

} // namespace pensilio::testing
