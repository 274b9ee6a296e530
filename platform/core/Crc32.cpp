// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Crc32.h"

#include <array>

namespace pensilio {

namespace {

// Builds the byte-at-a-time table of the reflected CRC-32 at compile time: each entry is its index
// shifted through eight bit steps.
constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

} // namespace

quint32 crc32(QByteArrayView bytes, quint32 crc)
{
    // Inverting on entry and exit lets an earlier result be passed back as 'crc' to continue; an
    // empty input returns 'crc' unchanged.
    crc = ~crc;
    for (const char ch : bytes)
        crc = kCrcTable[(crc ^ static_cast<quint8>(ch)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

} // namespace pensilio
