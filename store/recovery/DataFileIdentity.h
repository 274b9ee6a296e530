// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file "Memodata.dat" is: enough to tell, at the next start or at the end of a run, that
// the file on disk is no longer the one the run's memos came from.

#include <QByteArray>
#include <QString>

namespace pensilio {

struct DataFileIdentity
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since 1970
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changedNs = 0; // status change time: moves with every write, whatever the writer
    quint64 hash = 0;     // of the bytes; 0 when not taken
    bool hashed = false;

    // The file's status; with Hash also its bytes (read once, at start-up).
    enum class Content
    {
        StatusOnly,
        Hash
    };
    static DataFileIdentity of(const QString &path, Content content);

    // The same file as far as its status tells: nothing wrote or replaced it since.
    bool sameStatus(const DataFileIdentity &other) const;
    // The same bytes: what a journal needs to replay onto it.
    bool sameContent(const DataFileIdentity &other) const;
};

} // namespace pensilio
