// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Calls never block; where no service answers, the message goes to a fallback
// notifier, if one is given, and otherwise is dropped without a word.

#include "platform/reminders/Notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace pensilio::notifications {

// How the program names itself to the notification service.
struct AppIdentity
{
    QString name;         // app_name: the program's name as the desktop shows it
    QString icon;         // app_icon: an icon name of the theme, or a file:// address
    QString desktopEntry; // the "desktop-entry" hint: the desktop file's name without ".desktop"
};

class DesktopNotifier final : public QObject, public reminders::Notifier
{
    Q_OBJECT
public:
    static constexpr const char *kDefaultAction = "default";

    DesktopNotifier(QDBusConnection bus, AppIdentity identity,
                    reminders::Notifier *fallback = nullptr, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    void show(const reminders::Notification &notification,
              std::function<void()> activated) override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    using Pending = std::pair<reminders::Notification, std::function<void()>>;
    void askCapabilities();
    void send(const reminders::Notification &notification, std::function<void()> activated);
    void fallBack(const reminders::Notification &notification, std::function<void()> activated);
    void remember(uint id, std::function<void()> activated);

    QDBusConnection m_bus;
    AppIdentity m_identity;
    reminders::Notifier *m_fallback;
    // The service's capabilities are asked once; messages wait for the answer, which says
    // whether bodies are read as markup and must be escaped.
    enum class Capabilities
    {
        Unknown,
        Asking,
        Known
    } m_capabilities = Capabilities::Unknown;
    bool m_bodyMarkup = false;
    std::vector<Pending> m_waiting;
    // Shown notifications whose default action has a handler, oldest first.
    std::deque<std::pair<uint, std::function<void()>>> m_shown;
};

} // namespace pensilio::notifications
