// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data module's side of nothing being lost, behind the three calls it makes: at start, the
// leftovers of a killed save go and the last run's journal is replayed; before the end replaces
// the data file, a file that another program changed meanwhile is kept; once it is replaced, the
// journal has done its work. The boxes that tell the user what happened are shown from here.

#include "store/Services.h"

#include <QString>
#include <memory>
#include <vector>

namespace pensilio {

class MemoJournal;
namespace memdata {
class Table;
}

class DataFileRecovery
{
public:
    // 'readFields' are the table's fields that reading the data file may fill from the clock or
    // the regional settings.
    DataFileRecovery(QString dataFileName, memdata::Table &table, std::vector<int> readFields,
                     const Services &services);
    ~DataFileRecovery();
    DataFileRecovery(const DataFileRecovery &) = delete;
    DataFileRecovery &operator=(const DataFileRecovery &) = delete;

    // Right after the data file was read.
    void start();
    // Before the data file is replaced: false when it must not be (a copy of a file that another
    // program changed could not be kept).
    bool prepareEnd();
    // After the data file was replaced with every change of the run.
    void endWritten();
    // After the data file was replaced while the run goes on; 'readBack' is the file as read.
    void savedDuringRun(const memdata::Table &readBack);

    MemoJournal &journal() const { return *m_journal; }

private:
    void showError(const QString &text, const QString &note) const;
    void showMessage(const QString &text) const;

    QString m_dataFileName;
    memdata::Table &m_table;
    Services m_services;
    std::unique_ptr<MemoJournal> m_journal;
    // Where the data file another program changed during the run was kept before the end
    // replaced it.
    QString m_keptChanged;
};

} // namespace pensilio
