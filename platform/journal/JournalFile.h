// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A journal file: a versioned header, then records appended one at a time, each flushed to the
// disk before the append returns. Every piece carries a CRC-32, so a record torn by a crash or
// damaged later is recognised and nothing after it is trusted. What the header and the records
// say is the caller's business.

#include <QByteArray>
#include <QString>
#include <vector>

namespace pensilio::journal {

constexpr char kMagic[8] = {'P', 'N', 'S', 'G', 'I', 'O', 'R', 'N'};
// The version a journal is written in; the reader takes every one from the first on, and says
// which it read, so the caller reads the header and records in that version's terms.
constexpr quint32 kVersion = 2;
constexpr quint32 kOldestVersion = 1;
// No record is larger than this; a length beyond it can only be damage.
constexpr quint32 kMaxRecordSize = 16u * 1024u * 1024u;

struct JournalContent
{
    enum class Status
    {
        Ok,
        NotAJournal,    // no magic: not written by this program
        UnknownVersion, // a later program's journal
        DamagedHeader
    };
    enum class Tail
    {
        Clean,  // every byte belongs to a sound record
        Torn,   // the last record was cut short by an end mid-append: normal after a crash
        Damaged // a record of full length fails its check: not a cut, a change of its bytes
    };
    Status status = Status::NotAJournal;
    quint32 version = 0;
    QByteArray header;
    std::vector<QByteArray> records; // the sound records before any torn or damaged one
    qint64 validLength = 0;          // where the last sound record ends
    Tail tail = Tail::Clean;
};

JournalContent readJournal(const QByteArray &bytes);

// The bytes of a journal holding 'header' and 'records', as the writer lays them down.
QByteArray journalBytes(const QByteArray &header, const std::vector<QByteArray> &records = {},
                        quint32 version = kVersion);
QByteArray recordBytes(const QByteArray &payload);

class JournalWriter
{
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Whether create may replace a journal already under the name.
    enum class Existing
    {
        Replace, // one this run read and replays
        Keep     // anyone else's: create fails rather than replace it
    };
    // Creates the journal with its header and first records. The file appears only whole: it
    // is written aside and renamed into place.
    bool create(const QString &path, const QByteArray &header,
                const std::vector<QByteArray> &records = {}, Existing existing = Existing::Keep);
    // Goes on with an existing journal after its last sound record, cutting off a torn tail.
    bool reopen(const QString &path, qint64 validLength);
    // After a failed append: goes on after the last record that is on the disk, once the
    // disk takes it again.
    bool resume() { return !m_path.isEmpty() && reopen(m_path, m_length); }
    // The record is on the disk when this returns true. On a failure the file is cut back to
    // its last sound record and the writer closes.
    bool append(const QByteArray &payload);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const QString &errorString() const { return m_error; }

private:
    bool fail(int error);

    int m_fd = -1;
    QString m_path;
    qint64 m_length = 0;
    QString m_error;
};

} // namespace pensilio::journal
