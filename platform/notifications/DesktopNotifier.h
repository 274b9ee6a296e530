// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Nothing on the caller's thread waits for the bus: it is opened on a thread of
// its own, signals are matched without asking who owns the service's name, and every call is
// asynchronous. Where no service answers, the message goes to a fallback notifier, if one is
// given, and otherwise is dropped without a word; where the bus itself does not answer, it is
// dropped too, since a tray icon would ask the same bus and wait.

#include "platform/reminders/Notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // The bus is opened by 'open' on a thread of its own, at the first message.
    using BusOpener = std::function<QDBusConnection()>;
    DesktopNotifier(BusOpener open, AppIdentity identity, reminders::Notifier *fallback = nullptr,
                    QObject *parent = nullptr);
    ~DesktopNotifier() override;

    void show(const reminders::Notification &notification,
              std::function<void()> activated) override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    using Pending = std::pair<reminders::Notification, std::function<void()>>;
    struct Opening;
    void startOpening();
    void opened(QDBusConnection bus);
    void listen();
    void askCapabilities();
    void send(const reminders::Notification &notification, std::function<void()> activated);
    // The call's error says the bus did not answer in time.
    void failed(const QDBusError &error, const reminders::Notification &notification,
                std::function<void()> activated);
    void fallBack(const reminders::Notification &notification, std::function<void()> activated);
    void remember(uint id, std::function<void()> activated);

    QDBusConnection m_bus;
    // The bus being opened, and what became of it.
    BusOpener m_open;
    std::shared_ptr<Opening> m_opening;
    enum class BusState
    {
        Open,
        NotOpened,
        Opening,
        Absent, // no bus: the fallback asks none either
        Hung    // a bus that does not answer: nothing more is tried on it
    } m_busState = BusState::Open;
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
