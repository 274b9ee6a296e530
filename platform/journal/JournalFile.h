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
constexpr quint32 kVersion = 1;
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
        Damaged // a record that fails its check has sound-looking bytes behind it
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
QByteArray journalBytes(const QByteArray &header, const std::vector<QByteArray> &records = {});
QByteArray recordBytes(const QByteArray &payload);

class JournalWriter
{
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Creates the journal with its header and first records. The file appears only whole: it
    // is written aside and renamed into place.
    bool create(const QString &path, const QByteArray &header,
                const std::vector<QByteArray> &records = {});
    // Goes on with an existing journal after its last sound record, cutting off a torn tail.
    bool reopen(const QString &path, qint64 validLength);
    // The record is on the disk when this returns true. On a failure the file is cut back to
    // its last sound record and the writer closes.
    bool append(const QByteArray &payload);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const QString &errorString() const { return m_error; }

private:
    bool fail(int error);

    int m_fd = -1;
    qint64 m_length = 0;
    QString m_error;
};

} // namespace pensilio::journal
