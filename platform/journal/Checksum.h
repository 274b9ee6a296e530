// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checksums for files the program keeps beside its data: CRC-32 guards a journal record against
// a torn or damaged write; a fast 64-bit hash tells whether a large file is still the same one.

#include <QtGlobal>

namespace pensilio::journal {

// CRC-32 as zlib and PNG compute it.
quint32 crc32(const char *data, qsizetype size, quint32 crc = 0);

// Not cryptographic: it tells accidental changes apart, fast enough for a file of 200 MB.
quint64 contentHash(const char *data, qsizetype size);

} // namespace pensilio::journal
