// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/notifications/DesktopNotifier.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <mutex>
#include <thread>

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

// Shared with the thread that opens the bus, which may outlive the notifier: a bus that never
// answers keeps it waiting.
struct DesktopNotifier::Opening
{
    std::mutex mutex;
    // The destructor clears this under the mutex. The opening thread holds its own shared copy of
    // this struct, so it posts a result only to a notifier that still exists.
    DesktopNotifier *notifier = nullptr;
};

DesktopNotifier::DesktopNotifier(QDBusConnection bus, AppIdentity identity,
                                 reminders::Notifier *fallback, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_identity(std::move(identity)), m_fallback(fallback)
{
    m_busState = m_bus.isConnected() ? BusState::Open : BusState::Absent;
    listen();
}

// The bus is only a placeholder until the first show() starts opening it, and no thread runs
// before then.
DesktopNotifier::DesktopNotifier(BusOpener open, AppIdentity identity,
                                 reminders::Notifier *fallback, QObject *parent)
    : QObject(parent), m_bus(QString()), m_open(std::move(open)), m_busState(BusState::NotOpened),
      m_identity(std::move(identity)), m_fallback(fallback)
{}

DesktopNotifier::~DesktopNotifier()
{
    // The opening thread is detached from this object before anything else, so a bus that opens
    // late is never delivered to a destroyed notifier.
    if (m_opening) {
        const std::lock_guard<std::mutex> lock(m_opening->mutex);
        m_opening->notifier = nullptr;
    }
    // Only an Open bus had its signals connected by listen(), so only then is there anything to
    // disconnect.
    if (m_busState != BusState::Open)
        return;
    m_bus.disconnect(QString(), path(), service(), QStringLiteral("ActionInvoked"), this,
                     SLOT(actionInvoked(uint, QString)));
    m_bus.disconnect(QString(), path(), service(), QStringLiteral("NotificationClosed"), this,
                     SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifier::listen()
{
    if (m_busState != BusState::Open)
        return;
    // Matched by path and interface only: naming the service would make the bus library look
    // up its owner, a call that waits. Ids this program was not given are not acted on anyway.
    // The bus names only slots by their signature text; there is no typed form of this call.
    m_bus.connect(QString(), path(), service(), QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(QString(), path(), service(), QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifier::startOpening()
{
    m_busState = BusState::Opening;
    m_opening = std::make_shared<Opening>();
    m_opening->notifier = this;
    // The thread captures the shared struct and the opener, never this, because it may outlive the
    // notifier. opened() is queued to the notifier's own thread. The lock stays held while
    // posting, so the destructor cannot clear the pointer in between.
    std::thread([opening = m_opening, open = m_open] {
        QDBusConnection bus = open();
        const std::lock_guard<std::mutex> lock(opening->mutex);
        if (DesktopNotifier *notifier = opening->notifier)
            QMetaObject::invokeMethod(
                notifier, [notifier, bus] { notifier->opened(bus); }, Qt::QueuedConnection);
    }).detach();
    // If the opener has not returned after five seconds, the bus counts as hung and the waiting
    // messages are dropped. When opened() arrives later, it ignores the bus because the state is
    // no longer Opening.
    QTimer::singleShot(kCallTimeoutMs, this, [this] {
        if (m_busState != BusState::Opening)
            return;
        m_busState = BusState::Hung;
        m_waiting.clear();
    });
}

void DesktopNotifier::opened(QDBusConnection bus)
{
    if (m_busState != BusState::Opening)
        return;
    m_bus = std::move(bus);
    m_busState = m_bus.isConnected() ? BusState::Open : BusState::Absent;
    listen();
    // The queue is swapped out first because the replayed show() calls may queue into m_waiting
    // again, for instance while capabilities are being asked. Those messages must not be replayed
    // by this loop.
    std::vector<Pending> waiting;
    waiting.swap(m_waiting);
    for (Pending &p : waiting)
        show(p.first, std::move(p.second));
}

void DesktopNotifier::show(const reminders::Notification &notification,
                           std::function<void()> activated)
{
    // While the bus is not yet open, messages wait, and the first one starts opening it. On a hung
    // bus they are dropped, and on an absent bus they go to the fallback.
    switch (m_busState) {
    case BusState::NotOpened:
        m_waiting.emplace_back(notification, std::move(activated));
        startOpening();
        return;
    case BusState::Opening:
        m_waiting.emplace_back(notification, std::move(activated));
        return;
    case BusState::Absent:
        fallBack(notification, std::move(activated));
        return;
    case BusState::Hung:
        return;
    case BusState::Open:
        break;
    }
    // Once capabilities are known, a message goes out at once. Otherwise it waits, and only the
    // first of a batch asks, since the state then becomes Asking.
    if (m_capabilities == Capabilities::Known) {
        send(notification, std::move(activated));
        return;
    }
    m_waiting.emplace_back(notification, std::move(activated));
    if (m_capabilities == Capabilities::Unknown)
        askCapabilities();
}

void DesktopNotifier::failed(const QDBusError &error, const reminders::Notification &notification,
                             std::function<void()> activated)
{
    // A bus that lets calls run out of time would hold the tray's own questions as long.
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
        error.type() == QDBusError::TimedOut || error.type() == QDBusError::Disconnected) {
        // No reply, a timeout or a lost connection marks the bus hung and drops the message, so
        // nothing more is sent on that bus. Any other error hands the message to the fallback.
        m_busState = BusState::Hung;
        return;
    }
    fallBack(notification, std::move(activated));
}

void DesktopNotifier::askCapabilities()
{
    m_capabilities = Capabilities::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(service(), path(), service(),
                                                             QStringLiteral("GetCapabilities"));
    // The call is limited to five seconds, so a service that never answers ends in an error reply
    // rather than a wait.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                std::vector<Pending> waiting;
                waiting.swap(m_waiting);
                // Every message queued while asking is settled here, either through failed() or by
                // sending it.
                if (reply.isError()) {
                    // Asked again with the next message: the service may start later.
                    m_capabilities = Capabilities::Unknown;
                    for (Pending &p : waiting)
                        failed(reply.error(), p.first, std::move(p.second));
                    return;
                }
                // m_bodyMarkup is set only here: a service listing "body-markup" makes send()
                // escape every body as HTML.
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
    // The default action is offered only when there is both a handler and a label. The list pairs
    // the key "default" with the label the user sees.
    if (activated && !notification.actionLabel.isEmpty())
        actions << QString::fromLatin1(kDefaultAction) << notification.actionLabel;
    QVariantMap hints;
    if (!m_identity.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_identity.desktopEntry);
    // A server that reads markup would take a memo's "<" or "&" for a tag.
    const QString body = m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    // Notify takes, in order: app name, replaces id 0 for a new notification, icon, summary, body,
    // actions, hints and an expire timeout of -1, which leaves the duration to the server.
    call << m_identity.name << uint(0) << m_identity.icon << notification.title << body << actions
         << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification,
             activated = std::move(activated)](QDBusPendingCallWatcher *finished) mutable {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    // A failed Notify resets the capabilities to Unknown, so the next message asks
                    // again before it is sent.
                    m_capabilities = Capabilities::Unknown;
                    failed(reply.error(), notification, std::move(activated));
                    return;
                }
                // The reply is the notification's id, which ActionInvoked and NotificationClosed
                // name later. Without a handler there is nothing to remember.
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
    // Beyond 64 entries the oldest handler is forgotten, and clicking its notification then does
    // nothing.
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
    // The handler is moved out and its entry erased before it runs. It therefore fires at most
    // once, and m_shown is already consistent if the handler calls show() again.
    const std::function<void()> activated = std::move(found->second);
    m_shown.erase(found);
    activated();
}

void DesktopNotifier::notificationClosed(uint id, uint reason)
{
    // Closing forgets the handler whatever the reason, so a later action on that id finds nothing.
    Q_UNUSED(reason)
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                 [id](const auto &entry) { return entry.first == id; }),
                  m_shown.end());
}

} // namespace pensilio::notifications
