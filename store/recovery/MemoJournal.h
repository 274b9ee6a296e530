// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The write-ahead journal of the memo table: every posted insert or change and every delete is
// on the disk, beside the data file, before the grid shows it. At the next start a journal left
// by a run that did not end normally is replayed, by the memos' content, onto whatever data file
// is there; a normal end removes it once the data file holds the memos.

#include "platform/journal/JournalFile.h"
#include "platform/journal/TableChanges.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace pensilio {

namespace memdata {
class Table;
struct RowChange;
} // namespace memdata

class MemoJournal
{
public:
    // 'sortField' is the memo table's date and time, which its rows ascend by.
    MemoJournal(QString dataFileName, int sortField);
    ~MemoJournal();
    MemoJournal(const MemoJournal &) = delete;
    MemoJournal &operator=(const MemoJournal &) = delete;

    static QString journalNameFor(const QString &dataFileName);
    const QString &fileName() const { return m_fileName; }

    // What start found beside the data file and did with it.
    struct StartOutcome
    {
        enum class Found
        {
            Nothing,    // no journal: the last run ended normally
            Read,       // read whole and replayed
            Damaged,    // read up to a damaged record; kept aside
            Unreadable  // not a journal this program can read; kept aside, nothing applied
        };
        enum class LastEnd
        {
            Interrupted, // the run ended without saving: a crash, a kill, a power cut
            SaveFailed   // the run ended but could not write the data file
        };
        Found found = Found::Nothing;
        LastEnd lastEnd = LastEnd::Interrupted;
        QString savedTo; // where a failed end put the memos, if anywhere
        journal::ReplayOutcome replay;
        int readable = 0;       // changes a damaged journal still gave
        bool offered = false;   // the readable changes of a damaged journal were offered
        QString keptAside;      // where the journal was kept; empty when none was, or could be
        // Whether the user must hear of it: changes made now, or met someone else's, or a
        // journal not read whole. A replay onto a file that holds every change says nothing.
        bool tellsSomething() const
        {
            return found == Found::Damaged || found == Found::Unreadable ||
                   replay.applied > 0 || replay.metChangedRow > 0;
        }
    };
    // 'applyReadable' is asked, with their number, whether the changes read from a damaged
    // journal are to be applied.
    StartOutcome start(memdata::Table &table, const std::function<QString()> &stamp,
                       const std::function<bool(int readable)> &applyReadable = {});

    // Told each time changes stop reaching the disk, before the table shows the change that
    // could not be written. Changes wait in memory and go to the disk with the next change that
    // can be written.
    void setWriteFailureHandler(std::function<void(const QString &text)> handler)
    {
        m_onFailure = std::move(handler);
    }
    // True while changes wait for the disk.
    bool failing() const { return !m_waiting.empty(); }

    // The run's changes so far, as records, for the end to apply onto a data file that changed.
    std::vector<journal::ContentChange> changes(const memdata::Table &table) const;
    int sortField() const { return m_sortField; }

    // The end could not write the data file: the journal says so, and where the memos went.
    void noteFailedEnd(const QString &savedTo);
    // After the data file was written with every change: the journal has done its work.
    void finish();
    // After the data file was written with every change while the run goes on: this journal has
    // done its work, and the next change starts a new one.
    void restartAfterSave();

private:
    void onChange(const memdata::Table &table, const memdata::RowChange &change);
    void write(QByteArray record);
    bool flushWaiting();
    QByteArray headerBytes() const;
    QString keepAside(const QString &stamp);

    QString m_dataFileName;
    QString m_fileName;
    int m_sortField = -1;
    journal::JournalWriter m_writer;
    // Records not yet on the disk, oldest first.
    std::deque<QByteArray> m_waiting;
    // Every record of the run, replay's included: what the run changed.
    std::vector<QByteArray> m_records;
    bool m_failing = false;
    bool m_ownsFile = false;   // the journal beside the data file is this run's
    bool m_mayReplace = false; // the journal beside the data file was read and replayed here
    std::function<void(const QString &)> m_onFailure;
    memdata::Table *m_table = nullptr;
};

} // namespace pensilio
