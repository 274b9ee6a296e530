// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/journal/JournalFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Crc32.h"
#include "platform/core/ErrorText.h"
#include "platform/core/LittleEndian.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pensilio::journal {

namespace {

// The header starts 20 bytes in: magic at 0, version at 8, header length at 12 and header CRC at
// 16.
constexpr qsizetype kPrefix = 8 + 4 + 4 + 4; // magic, version, header length, header CRC

bool allZero(const char *p, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

} // namespace

// Each record is framed as its little-endian length, then the CRC-32 of its payload, then the
// payload.
QByteArray recordBytes(const QByteArray &payload)
{
    QByteArray out;
    out.reserve(payload.size() + 8);
    le::putU32(out, static_cast<quint32>(payload.size()));
    le::putU32(out, crc32(payload));
    out.append(payload);
    return out;
}

QByteArray journalBytes(const QByteArray &header, const std::vector<QByteArray> &records,
                        quint32 version)
{
    QByteArray out(kMagic, sizeof kMagic);
    le::putU32(out, version);
    le::putU32(out, static_cast<quint32>(header.size()));
    le::putU32(out, crc32(header));
    out.append(header);
    for (const QByteArray &r : records)
        out.append(recordBytes(r));
    return out;
}

// Records are taken in order up to the first unsound one; validLength ends at the last sound
// record, which is where a writer can reopen and cut off the rest.
JournalContent readJournal(const QByteArray &bytes)
{
    using S = JournalContent::Status;
    using T = JournalContent::Tail;
    JournalContent c;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < qsizetype(sizeof kMagic) || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return c;
    if (size < kPrefix) {
        c.status = S::DamagedHeader;
        return c;
    }
    c.version = le::getU32(data + 8);
    if (c.version < kOldestVersion || c.version > kVersion) {
        c.status = S::UnknownVersion;
        return c;
    }
    const quint32 headerSize = le::getU32(data + 12);
    // The size is checked against what remains before the CRC is computed, so the checked view
    // stays inside the bytes.
    if (headerSize > kMaxRecordSize || qsizetype(headerSize) > size - kPrefix ||
        crc32(QByteArrayView(data + kPrefix, headerSize)) != le::getU32(data + 16)) {
        c.status = S::DamagedHeader;
        return c;
    }
    c.status = S::Ok;
    c.header = QByteArray(data + kPrefix, headerSize);
    qsizetype pos = kPrefix + headerSize;
    c.validLength = pos;
    while (pos < size) {
        const qsizetype rest = size - pos;
        bool sound = rest >= 8;
        quint32 length = 0;
        if (sound) {
            length = le::getU32(data + pos);
            // A zero length is never sound, so zero-filled space cannot parse as empty records.
            sound = length > 0 && length <= kMaxRecordSize && qsizetype(length) <= rest - 8 &&
                    crc32(QByteArrayView(data + pos + 8, length)) == le::getU32(data + pos + 4);
        }
        if (!sound) {
            // A record that runs past the end of the file, or is followed by nothing but zeros
            // (space the file system gave before the data came), is one a crash cut short.
            // A length beyond any record's is never written, so it is damage, not a cut; so is
            // a record of its full length whose bytes fail the check, last or not.
            const qsizetype claimed = rest >= 8 ? qsizetype(length) + 8 : rest;
            // Traced: 5 bytes left are torn; a length within the maximum that runs past the end is
            // torn; a length of 20 that fails its CRC is torn when only zeros follow its 28 bytes,
            // and damaged when other bytes follow; an oversized length never counts as running
            // past the end.
            const bool reachesEnd = rest < 8 || (length <= kMaxRecordSize && claimed > rest);
            const bool zerosBehind = rest >= 8 && claimed < rest && length > 0 &&
                                     allZero(data + pos + claimed, rest - claimed);
            c.tail = reachesEnd || zerosBehind || allZero(data + pos, rest) ? T::Torn : T::Damaged;
            return c;
        }
        c.records.emplace_back(data + pos + 8, length);
        pos += 8 + length;
        c.validLength = pos;
    }
    return c;
}

// Appended records are already synced, so closing needs no sync.
JournalWriter::~JournalWriter()
{
    close();
}

// Cuts the file back to m_length, the end of the last synced record, then closes it; always
// returns false so callers can return it directly.
bool JournalWriter::fail(int error)
{
    m_error = systemErrorText(error);
    if (m_fd >= 0) {
        // What a failed append left behind would read as damage; cut it off if the disk lets us.
        if (::ftruncate(m_fd, m_length) == 0)
            ::fdatasync(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    return false;
}

// Writes the whole journal atomically, then reopens it so that appends start at its end.
bool JournalWriter::create(const QString &path, const QByteArray &header,
                           const std::vector<QByteArray> &records, Existing existing)
{
    close();
    const QByteArray bytes = journalBytes(header, records);
    const AtomicWriteResult result =
        writeFileAtomically(path, bytes,
                            existing == Existing::Replace ? AtomicFileWriter::Existing::Replace
                                                          : AtomicFileWriter::Existing::Keep);
    if (!result.ok()) {
        m_error = result.cause;
        return false;
    }
    return reopen(path, bytes.size());
}

bool JournalWriter::reopen(const QString &path, qint64 validLength)
{
    close();
    m_path = path;
    // Opened without O_CREAT or O_APPEND: the file must exist, and writes go where the seek below
    // puts them.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    // Set before truncating, so a failure here also cuts back to validLength.
    m_length = validLength;
    // Truncating to validLength drops a torn or damaged tail that readJournal stopped at.
    if (::ftruncate(m_fd, validLength) != 0 || ::lseek(m_fd, validLength, SEEK_SET) < 0)
        return fail(errno);
    return true;
}

bool JournalWriter::append(const QByteArray &payload)
{
    if (m_fd < 0)
        return false;
    const QByteArray bytes = recordBytes(payload);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A partial write continues from where it stopped and an interrupted call is retried; a
        // zero-byte write is taken as a full disk.
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        left -= n;
    }
    if (::fdatasync(m_fd) != 0)
        return fail(errno);
    // m_length grows only after the data is synced, so fail cuts away a record whose sync failed.
    m_length += bytes.size();
    return true;
}

void JournalWriter::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace pensilio::journal
