// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own widgets tell assistive technology when something changes that Qt does
// not see for them: a painted cell's state, a header's sort, a page's text. Every such
// announcement goes through here: the desktop's accessibility bridge takes it, and a listener
// (a test, which runs where the platform has no accessibility at all) hears it too.

#include <functional>

class QAccessibleEvent;

namespace pensilio::accessibility {

// True when an announcement would reach someone: a screen reader or a listener.
bool isHeard();
void announce(QAccessibleEvent &event);

// One listener at a time; an empty function stops listening.
void setListener(std::function<void(QAccessibleEvent &)> listener);

} // namespace pensilio::accessibility
