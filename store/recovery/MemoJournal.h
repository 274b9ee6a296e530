// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The write-ahead journal of the memo table: every posted insert or change and every delete is
// on the disk, beside the data file, before the grid shows it. At the next start a journal left
// by a run that did not end normally is replayed onto the data file it was made against, and a
// normal end removes it once the data file holds the memos.

#include "platform/journal/JournalFile.h"
#include "store/recovery/DataFileIdentity.h"

#include <QString>
#include <functional>
#include <vector>

namespace pensilio {

class Error;
namespace memdata {
class Table;
struct RowChange;
} // namespace memdata

class MemoJournal
{
public:
    // 'fingerprintFields' are the table's fields that reading the data file may fill from the
    // clock or the regional settings; they tell whether the file still reads as it did.
    MemoJournal(QString dataFileName, std::vector<int> fingerprintFields);
    ~MemoJournal();
    MemoJournal(const MemoJournal &) = delete;
    MemoJournal &operator=(const MemoJournal &) = delete;

    static QString journalNameFor(const QString &dataFileName);
    const QString &fileName() const { return m_fileName; }

    // What start found beside the data file and did with it. The journal is kept aside, never
    // deleted, whenever it is not replayed whole.
    struct StartOutcome
    {
        enum class Found
        {
            Nothing,    // no journal: the last run ended normally
            Replayed,   // every change it holds is in the table; the journal goes on
            Unreadable, // not a journal this program can read; nothing applied
            OtherFile,  // made on another data file, or the file reads otherwise; nothing applied
            Misfit,     // change number applied + 1 does not fit the memos; those before it applied
            Damaged     // a damaged record; the changes before it applied
        };
        Found found = Found::Nothing;
        int applied = 0;   // changes of the lost run now in the table
        QString keptAside; // where the journal was kept; empty when it could not be moved
    };
    StartOutcome start(memdata::Table &table, const std::function<QString()> &stamp);

    // Told once, the first time a change could not be put on the disk.
    void setWriteFailureHandler(std::function<void(const QString &text)> handler)
    {
        m_onFailure = std::move(handler);
    }
    bool failed() const { return m_failed; }

    // The data file as it was read or last written.
    const DataFileIdentity &dataFile() const { return m_dataFile; }
    // After the data file was written with every change: the journal has done its work.
    void finish();
    // After the data file was written with every change while the run goes on: this journal has
    // done its work, and the next change starts one on the file as 'readBack' holds it.
    void restartOn(const memdata::Table &readBack);

private:
    void onChange(const memdata::Table &table, const memdata::RowChange &change);
    bool ensureOpen();
    void noteTableAsRead();
    QByteArray headerBytes() const;
    QString keepAside(const QString &stamp);
    void fail(const QString &cause);

    QString m_dataFileName;
    QString m_fileName;
    std::vector<int> m_fields;
    DataFileIdentity m_dataFile;
    quint64 m_fingerprint = 0;
    bool m_tableNoted = false;
    int m_rowCount = 0;
    journal::JournalWriter m_writer;
    // Changes already in the table that a new journal must begin with.
    std::vector<QByteArray> m_seed;
    bool m_failed = false;
    bool m_ownsFile = false; // the journal beside the data file is this run's
    std::function<void(const QString &)> m_onFailure;
    memdata::Table *m_table = nullptr;
};

} // namespace pensilio
