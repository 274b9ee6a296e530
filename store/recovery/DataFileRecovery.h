// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data module's side of nothing being lost, behind the calls it makes: at start, the
// leftovers of a killed save go and the last run's journal is replayed; before the end replaces
// the data file, a file that another program changed meanwhile is kept and takes the run's
// changes; once it is replaced, the journal has done its work; when it cannot be, the journal
// says so for the next start. The boxes that tell the user what happened are shown from here.

#include "store/Services.h"
#include "store/recovery/DataFileIdentity.h"
#include "store/recovery/MemoJournal.h"

#include <QString>
#include <memory>

namespace pensilio {

namespace memdata {
class Table;
}

class DataFileRecovery
{
public:
    // 'sortField' is the table's date and time, which its rows ascend by.
    DataFileRecovery(QString dataFileName, memdata::Table &table, int sortField,
                     const Services &services);
    ~DataFileRecovery();
    DataFileRecovery(const DataFileRecovery &) = delete;
    DataFileRecovery &operator=(const DataFileRecovery &) = delete;

    // Right after the data file was read; 'read' is what the load read.
    MemoJournal::StartOutcome start(const DataFileIdentity &read);

    enum class EndCheck
    {
        Unchanged,     // the file is the one the run read, or none is there
        ChangedKept,   // another program changed it; a copy of it is kept
        ChangedNotKept // another program changed it and no copy could be kept: not to replace
    };
    // Before the data file is replaced.
    EndCheck prepareEnd();
    // Where the changed file was kept.
    const QString &keptChanged() const { return m_keptChanged; }
    // After the data file was replaced with every change of the run. 'merged' when the run's
    // changes went onto a file that another program changed; 'met' counts those that met a memo
    // changed there.
    void endWritten(bool merged = false, int met = 0);
    // The end could not replace the data file; the memos went to 'savedTo' if not empty.
    void endFailed(const QString &savedTo);
    // True when another program changed the data file since it was read or last written here.
    bool changedByAnotherProgram() const;
    // After the data file was written with every change while the run goes on: the journal
    // starts afresh, and the file written is the one the run now works on.
    void savedDuringRun();

    MemoJournal &journal() const { return *m_journal; }

private:
    void showError(const QString &text, const QString &note) const;
    void showMessage(const QString &text) const;

    QString m_dataFileName;
    memdata::Table &m_table;
    Services m_services;
    std::unique_ptr<MemoJournal> m_journal;
    DataFileIdentity m_read;
    QString m_keptChanged;
};

} // namespace pensilio
