// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told at start-up when the data file could not be read exactly as it stands:
// one sentence for each thing the reading did, in the program's own language.

#include "platform/memdata/TextFileReport.h"

#include <QStringList>

namespace pensilio {

QStringList dataFileNotices(const memdata::TextFileReport &report);

} // namespace pensilio
