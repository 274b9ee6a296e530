// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/BridgeStateChange.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

namespace pensilio::grid {

void tellBridgeOfState(QAccessibleInterface *iface, const QString &state, bool on)
{
    if (!iface || !iface->isValid() || !QAccessible::isActive())
        return;
    // The bridge keeps its connection to the accessibility bus under this name; where there is
    // none (another platform, no bus) nothing is sent.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusArgument source;
    source.beginStructure();
    source << bus.baseService() << QDBusObjectPath(path);
    source.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal.setArguments({state, on ? 1 : 0, 0,
                         QVariant::fromValue(QDBusVariant(QVariant::fromValue(source))),
                         QVariantMap()});
    bus.send(signal);
}

} // namespace pensilio::grid
