// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month grid of a calendar as a screen reader meets it: a table whose day cells read as
// whole dates ("domenica 13 dicembre 2026") instead of a bare day number.

class QAccessibleInterface;
class QObject;
class QString;

namespace pensilio::widgets {

// For the accessibility factory: the interface of a calendar's month grid, or nullptr for any
// other object.
QAccessibleInterface *calendarAccessible(const QString &key, QObject *object);

} // namespace pensilio::widgets
