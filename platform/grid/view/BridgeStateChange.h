// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells the desktop's accessibility bus (AT-SPI) of a state change that Qt's bridge drops: Qt 6
// forwards only checked, active, enabled and focused, so a reader never hears a group row open
// or close. Sent on the bridge's own connection and the object's own path, as the bridge would.

#include <QString>

class QAccessibleInterface;

namespace pensilio::grid {

void tellBridgeOfState(QAccessibleInterface *iface, const QString &state, bool on);

} // namespace pensilio::grid
