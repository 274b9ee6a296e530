// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file "Memodata.dat" is: enough to tell, at the end of a run, that the file on disk is no
// longer the one the run's memos came from.

#include "platform/core/RegularFile.h"

#include <QString>

namespace pensilio {

struct DataFileIdentity
{
    bool exists = false;
    FileStatus status; // unknown where the file changed while it was read

    // As the load read it, from its descriptor: a change between the read and now is seen.
    static DataFileIdentity read(const FileStatus &status)
    {
        return DataFileIdentity{true, status};
    }
    // As the name stands now.
    static DataFileIdentity ofPath(const QString &path);

    // The same file as far as its status tells: nothing wrote or replaced it since.
    bool sameStatus(const DataFileIdentity &other) const;
};

// Holds the data file open while the load reads it, so that its identity is the descriptor's,
// not whatever the name leads to afterwards: a write or a replacement between the read and the
// end of the run, even one during the read, shows as a change. Costs two status calls, no read.
class DataFileWitness
{
public:
    explicit DataFileWitness(const QString &path);
    ~DataFileWitness();
    DataFileWitness(const DataFileWitness &) = delete;
    DataFileWitness &operator=(const DataFileWitness &) = delete;

    // After the load: the file as it was read; of unknown status when it changed meanwhile or
    // the name no longer leads to it.
    DataFileIdentity identity() const;

private:
    QString m_path;
    int m_fd = -1;
    FileStatus m_before;
};

} // namespace pensilio
