// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fast 64-bit hash that tells whether a large file is still the same one. (Records are guarded
// by the CRC-32 of platform/core.)

#include <QtGlobal>

namespace pensilio::journal {

// Not cryptographic: it tells accidental changes apart, fast enough for a file of 200 MB.
quint64 contentHash(const char *data, qsizetype size);

} // namespace pensilio::journal
