// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed-size integers in the byte order of the program's binary files (little-endian), written
// to a growing buffer and read back from a bounded one.

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <optional>

namespace pensilio::le {

template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

inline void putU8(QByteArray &out, quint8 value)
{
    out.append(static_cast<char>(value));
}
inline void putU16(QByteArray &out, quint16 value)
{
    put(out, value);
}
inline void putU32(QByteArray &out, quint32 value)
{
    put(out, value);
}
inline void putU64(QByteArray &out, quint64 value)
{
    put(out, value);
}
inline void putI64(QByteArray &out, qint64 value)
{
    put(out, static_cast<quint64>(value));
}

// The caller has made sure that sizeof(T) bytes are there.
template <typename T> T get(const char *p)
{
    return qFromLittleEndian<T>(p);
}
inline quint32 getU32(const char *p)
{
    return get<quint32>(p);
}

// Reads values in turn and never past the end: a value that does not fit is nullopt, and the
// reader stays where it was.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_in(bytes) {}
    bool atEnd() const { return m_pos == m_in.size(); }
    qsizetype left() const { return m_in.size() - m_pos; }

    template <typename T> std::optional<T> value()
    {
        if (left() < qsizetype(sizeof(T)))
            return std::nullopt;
        const T v = qFromLittleEndian<T>(m_in.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return v;
    }
    std::optional<quint8> u8() { return value<quint8>(); }
    std::optional<quint16> u16() { return value<quint16>(); }
    std::optional<quint32> u32() { return value<quint32>(); }
    std::optional<quint64> u64() { return value<quint64>(); }
    std::optional<qint64> i64()
    {
        const auto v = u64();
        return v ? std::optional<qint64>(static_cast<qint64>(*v)) : std::nullopt;
    }
    // The next 'size' bytes, as a view into the input.
    std::optional<QByteArrayView> bytes(quint64 size)
    {
        if (static_cast<quint64>(left()) < size)
            return std::nullopt;
        const QByteArrayView out = m_in.sliced(m_pos, qsizetype(size));
        m_pos += qsizetype(size);
        return out;
    }

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

} // namespace pensilio::le
