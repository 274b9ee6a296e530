// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program reads and replaces regular files only. A FIFO, a device, a socket or a folder under
// a file's name is refused: opening it can block or act on the device, and replacing it would put
// a plain file in the node's place. A link is followed, but only to a regular file.

#include <QByteArray>
#include <QString>

namespace pensilio {

enum class FileKind
{
    Missing, // nothing of that name, and no link either
    Regular, // a regular file, possibly reached through links
    Folder,
    Fifo,
    Device,
    Socket,
    Other,
    BrokenLink,  // a link whose target does not exist
    Unreachable, // the name could not be examined (a link loop, a folder that may not be entered)
};

struct FileCheck
{
    FileKind kind = FileKind::Missing;
    bool link = false; // the name itself is a symbolic link
    QString target;    // the file a link leads to in the end; the name itself otherwise
    int error = 0;     // why the name could not be examined (Unreachable)
    unsigned mode = 0; // permission bits and owner of what the name leads to
    unsigned owner = 0;
    unsigned group = 0;
    bool exists() const { return kind != FileKind::Missing; }
    // Why the name is not a regular file, in the manner of the system's error texts.
    QString cause() const;
};

// Looks at a name without opening it.
FileCheck checkFile(const QString &path);

// Which file a name led to, and how it stood: enough to tell later that it was written or
// replaced since.
struct FileStatus
{
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since 1970
    qint64 changedNs = 0;  // status change: moves with every write, whatever the writer
    bool operator==(const FileStatus &) const = default;
};

// The status of the regular file a name leads to; unknown when there is none.
FileStatus fileStatusOf(const QString &path);
// The status of an open regular file; unknown when it is none.
FileStatus fileStatusOfDescriptor(int fd);

struct FileContent
{
    QByteArray bytes;
    // Of the very file the bytes came from, taken on its descriptor; unknown when it changed
    // while it was read, so that whoever compares it later sees a change.
    FileStatus status;
    QString failure; // the cause when the file could not be read whole
    bool ok() const { return failure.isNull(); }
};

// Reads a regular file whole. It is opened without blocking and checked once open, so that a
// FIFO or device put in its place is refused, never waited on.
FileContent readRegularFile(const QString &path);

// Copies a regular file, flushed to disk, to a new name; an existing file there is never
// overwritten. Returns 0 or the errno of the failure (EEXIST when the name is taken).
int copyRegularFile(const QString &from, const QString &to);

// Whether a user may replace an existing regular file with a new one by renaming: only a file of
// his own that its owner may write. Renaming over another user's file would hand the file to this
// user, even where its permissions let him write into it; a file its owner protected stays as it
// is, for the superuser too. Returns 0 or EACCES.
int replacePermission(unsigned mode, unsigned owner, unsigned user);

} // namespace pensilio
