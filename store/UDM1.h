// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data module: the memo table ScadData with its fields and settings, the data source the
// grid shows it through, and the reading and writing of the data file at start-up and end.

#include "platform/memdata/Table.h"
#include "store/Services.h"
#include "store/recovery/DataFileIdentity.h"

#include <QString>
#include <memory>
#include <optional>

namespace pensilio {

class DataFileRecovery;
class MemoJournal;

// The folder of the executable file, always ending in the folder separator.
extern QString ProgramFolder;

// The folder part of an executable's path, ending in "/".
QString programFolderOf(const QString &executablePath);

// What displays bind to: the table whose current record they follow.
struct TDataSource
{
    memdata::Table *DataSet = nullptr;
};

class TDM1
{
public:
    // Sets up the table and runs DataModuleCreate; a failure there is shown in the standard
    // error box and start-up goes on with what was read.
    explicit TDM1(const Services &services);
    // Runs DataModuleDestroy: the table is written to the data file and closed.
    ~TDM1();
    TDM1(const TDM1 &) = delete;
    TDM1 &operator=(const TDM1 &) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();
    // Writes the data file as the end does while the program goes on (the desktop session is
    // being saved): the journal then starts afresh on the file written. Never shows a box, since
    // no one may be there to answer it; the text returned says why nothing was written, and the
    // end tries again and tells the user.
    QString saveDuringRun();
    void ScadDataAfterInsert(memdata::Table &table);

    QString dataFileName() const;
    // Where the file that could not be read at start-up was kept, empty when none was.
    const QString &keptUnreadableFile() const { return m_keptUnreadable; }
    // The journal of this run's changes (store/recovery/).
    MemoJournal &journal() const;

    memdata::Table ScadData{QStringLiteral("ScadData")};
    TDataSource DSScad{&ScadData};
    int ScadDataRecId = -1;
    int ScadDataDataOra = -1;
    int ScadDataOggetto = -1;
    int ScadDatanote = -1;
    int ScadDataNumScad = -1;

private:
    void showError(const Error &error) const;
    void keepUnreadableFile(const QString &fileName);
    // At start: a data file or folder the end could not write is told at once.
    void tellIfNotReplaceable() const;
    // The error shown at start for a file that is not read: the end will not replace it.
    Error refuseDataFile(const QString &message);
    // The error shown at start for a file read in part or changed: it is copied aside first.
    Error keepAside(const QString &fileName, QStringList notices);
    QString recoveryFolder() const;
    QString saveToFallback(const QByteArray &content) const;
    struct Merged
    {
        QByteArray content;
        int met = 0; // changes of the run that met memos changed in the file too
    };
    // The data file another program changed during the run, with the run's changes applied;
    // none when it cannot be read whole.
    std::optional<Merged> mergeOntoChangedFile(const QString &fileName);

    Services m_services;
    QString m_keptUnreadable;
    DataFileIdentity m_readFile; // the data file as the load read it
    // Set when a file could not be read and no copy of it could be kept: the end of the run
    // then must not replace it.
    bool m_protectDataFile = false;
    std::unique_ptr<DataFileRecovery> m_recovery;
};

} // namespace pensilio
