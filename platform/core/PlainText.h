// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that come from files or the user, shown as written: a tooltip guesses for itself
// whether its text is rich, so markup in such a text would otherwise run.

#include <QString>

namespace pensilio {

// The text as a tooltip shows it literally: unchanged when it cannot pass for rich text,
// otherwise escaped into rich text that reads the same.
QString plainToolTip(const QString &text);

} // namespace pensilio
