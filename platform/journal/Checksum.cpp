// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/journal/Checksum.h"

#include <cstring>

namespace pensilio::journal {

namespace {

constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;

// An xor-shift, multiply, xor-shift step that spreads the high bits into the low ones.
quint64 mix(quint64 h)
{
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

} // namespace

quint64 contentHash(const char *data, qsizetype size)
{
    // Four independent lanes keep the multiplier busy; the tail and the size end the mix.
    quint64 lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                       0x082EFA98EC4E6C89ull};
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            quint64 word;
            // Words are read with memcpy in host byte order, so no alignment is needed, but
            // results differ between little- and big-endian hosts.
            std::memcpy(&word, data + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * kMultiplier;
            lane[k] ^= lane[k] >> 29;
        }
    }
    // Folding in the size keeps inputs that differ only by trailing zero bytes apart, since the
    // tail is zero-padded.
    quint64 h = static_cast<quint64>(size) * kMultiplier;
    for (quint64 l : lane)
        h = mix(h ^ mix(l));
    for (; i < size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, data + i, static_cast<size_t>(qMin<qsizetype>(8, size - i)));
        h = mix((h ^ word) * kMultiplier);
    }
    return h;
}

} // namespace pensilio::journal
