// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data file's name in the program's folder. The lock beside it, the journal and the data
// module take their names from this one, so renaming it moves them all together.

#include <QLatin1String>

namespace pensilio {

inline constexpr QLatin1String kDataFileName("Memodata.dat");

} // namespace pensilio
