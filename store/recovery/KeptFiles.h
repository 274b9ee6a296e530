// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for files the program keeps aside instead of losing them: a time stamp, and a name that
// no file has yet, so an earlier copy is never overwritten.

#include "platform/core/WallDateTime.h"

#include <QString>

namespace pensilio {

// "YYYYMMDD-HHMMSS"
QString keptFileStamp(const WallDateTime &now);
// base + suffix, then base-2 + suffix, base-3 + suffix and so on: the first that does not exist.
QString freshFileName(const QString &base, const QString &suffix = {});

} // namespace pensilio
