// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules behind the standard error box: the program's title, the message's full stop, and the
// system's own words for a failed call.

#include <QString>

namespace pensilio {

// The executable's file name up to its first full stop, every letter after the first in lower case.
QString applicationTitleFromPath(const QString &executablePath);

// The message with a full stop added when its last character sorts after ".", then the note,
// if any, on a line of its own.
QString errorBoxText(const QString &message, const QString &note = {});

// The system's description of an errno value, as the user is shown it after a file's name.
QString systemErrorText(int error);

} // namespace pensilio
