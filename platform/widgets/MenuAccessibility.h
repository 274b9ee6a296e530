// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A menu opened from the keyboard (or by assistive technology) starts on its first item, so a
// screen reader reads it at once instead of waiting for the first Down.

class QMenu;

namespace pensilio::widgets {

void announceFirstItemOnOpen(QMenu *menu);

} // namespace pensilio::widgets
