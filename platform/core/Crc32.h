// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CRC-32 as zlib and PNG compute it: the check every file format of the program carries against a
// torn or damaged write.

#include <QByteArrayView>

namespace pensilio {

// 'crc' continues an earlier result, so a long input can be checked in pieces.
quint32 crc32(QByteArrayView bytes, quint32 crc = 0);

} // namespace pensilio
