// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/notifications/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace pensilio::notifications {

namespace {

QString service()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

QString path()
{
    return QStringLiteral("/org/freedesktop/Notifications");
}

// A service that has not answered by then counts as absent; nothing waits for it meanwhile.
constexpr int kCallTimeoutMs = 5000;
// Handlers kept for notifications the service never reports closed.
constexpr size_t kRememberedLimit = 64;

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, AppIdentity identity,
                                 reminders::Notifier *fallback, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_identity(std::move(identity)), m_fallback(fallback)
{
    if (!m_bus.isConnected())
        return;
    // The bus names only slots by their signature text; there is no typed form of this call.
    m_bus.connect(service(), path(), service(), QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service(), path(), service(), QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier()
{
    if (!m_bus.isConnected())
        return;
    m_bus.disconnect(service(), path(), service(), QStringLiteral("ActionInvoked"), this,
                     SLOT(actionInvoked(uint, QString)));
    m_bus.disconnect(service(), path(), service(), QStringLiteral("NotificationClosed"), this,
                     SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifier::show(const reminders::Notification &notification,
                           std::function<void()> activated)
{
    if (!m_bus.isConnected()) {
        fallBack(notification, std::move(activated));
        return;
    }
    if (m_capabilities == Capabilities::Known) {
        send(notification, std::move(activated));
        return;
    }
    m_waiting.emplace_back(notification, std::move(activated));
    if (m_capabilities == Capabilities::Unknown)
        askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    m_capabilities = Capabilities::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(service(), path(), service(),
                                                             QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                std::vector<Pending> waiting;
                waiting.swap(m_waiting);
                if (reply.isError()) {
                    // Asked again with the next message: the service may start later.
                    m_capabilities = Capabilities::Unknown;
                    for (Pending &p : waiting)
                        fallBack(p.first, std::move(p.second));
                    return;
                }
                m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                m_capabilities = Capabilities::Known;
                for (Pending &p : waiting)
                    send(p.first, std::move(p.second));
            });
}

void DesktopNotifier::send(const reminders::Notification &notification,
                           std::function<void()> activated)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service(), path(), service(), QStringLiteral("Notify"));
    QStringList actions;
    if (activated && !notification.actionLabel.isEmpty())
        actions << QString::fromLatin1(kDefaultAction) << notification.actionLabel;
    QVariantMap hints;
    if (!m_identity.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_identity.desktopEntry);
    // A server that reads markup would take a memo's "<" or "&" for a tag.
    const QString body = m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    call << m_identity.name << uint(0) << m_identity.icon << notification.title << body << actions
         << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification,
             activated = std::move(activated)](QDBusPendingCallWatcher *finished) mutable {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    m_capabilities = Capabilities::Unknown;
                    fallBack(notification, std::move(activated));
                    return;
                }
                if (activated)
                    remember(reply.value(), std::move(activated));
            });
}

void DesktopNotifier::fallBack(const reminders::Notification &notification,
                               std::function<void()> activated)
{
    if (m_fallback)
        m_fallback->show(notification, std::move(activated));
}

void DesktopNotifier::remember(uint id, std::function<void()> activated)
{
    m_shown.emplace_back(id, std::move(activated));
    if (m_shown.size() > kRememberedLimit)
        m_shown.pop_front();
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    if (action != QLatin1String(kDefaultAction))
        return;
    const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                    [id](const auto &entry) { return entry.first == id; });
    if (found == m_shown.end())
        return;
    const std::function<void()> activated = std::move(found->second);
    m_shown.erase(found);
    activated();
}

void DesktopNotifier::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                 [id](const auto &entry) { return entry.first == id; }),
                  m_shown.end());
}

} // namespace pensilio::notifications
