// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/RegularFile.h"

#include "platform/core/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pensilio {

namespace {

// Character and block devices both count as Device; a symbolic link or any other unlisted kind is
// Other.
FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// A folder gets the system's own EISDIR text; the other kinds get a fixed English sentence.
QString notRegular(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return systemErrorText(EISDIR);
    case FileKind::Fifo:
        return QStringLiteral("Not a regular file but a named pipe");
    case FileKind::Device:
        return QStringLiteral("Not a regular file but a device");
    case FileKind::Socket:
        return QStringLiteral("Not a regular file but a socket");
    default:
        return QStringLiteral("Not a regular file");
    }
}

QString readLink(const QByteArray &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), buffer.data(), static_cast<size_t>(PATH_MAX));
    // readlink writes no terminating zero, so only the n bytes it reports are decoded; a failure
    // gives a null string.
    return n > 0 ? QFile::decodeName(buffer.left(n)) : QString();
}

int closeKeepingErrno(int fd)
{
    // close may itself change errno, so the error that led here is saved first and returned.
    const int saved = errno;
    ::close(fd);
    return saved;
}

} // namespace

QString FileCheck::cause() const
{
    switch (kind) {
    case FileKind::Missing:
        return systemErrorText(ENOENT);
    case FileKind::Regular:
        return QString();
    case FileKind::BrokenLink:
        return QStringLiteral("Link to \"%1\", which does not exist").arg(target);
    case FileKind::Unreachable:
        return systemErrorText(error);
    default:
        return notRegular(kind);
    }
}

FileCheck checkFile(const QString &path)
{
    FileCheck check;
    check.target = path;
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    // lstat examines the name without following a link, so a dangling link is still seen here.
    if (::lstat(name.constData(), &st) != 0) {
        // ENOENT leaves the default Missing kind with error 0; any other failure makes the name
        // Unreachable.
        if (errno != ENOENT) {
            check.kind = FileKind::Unreachable;
            check.error = errno;
        }
        return check;
    }
    check.link = S_ISLNK(st.st_mode);
    if (check.link) {
        // stat follows the whole chain; ENOENT means the final target is gone, while a loop or a
        // forbidden folder makes the name Unreachable.
        if (::stat(name.constData(), &st) != 0) {
            check.error = errno;
            check.kind = errno == ENOENT ? FileKind::BrokenLink : FileKind::Unreachable;
            check.target = readLink(name);
            return check;
        }
        // On success the target is the absolute path with all links resolved; otherwise it stays
        // the name given.
        if (char *resolved = ::realpath(name.constData(), nullptr)) {
            check.target = QFile::decodeName(resolved);
            std::free(resolved);
        }
    }
    check.kind = kindOf(st.st_mode);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    check.mode = st.st_mode & 07777;
    check.owner = st.st_uid;
    check.group = st.st_gid;
    return check;
}

namespace {
FileStatus statusFrom(const struct stat &st)
{
    FileStatus s;
    s.known = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}
} // namespace

FileStatus fileStatusOf(const QString &path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a regular file reports that file; a failure or any other
    // kind gives the unknown status.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return statusFrom(st);
}

FileStatus fileStatusOfDescriptor(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return statusFrom(st);
}

FileContent readRegularFile(const QString &path)
{
    FileContent result;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.failure = systemErrorText(errno);
        return result;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        result.failure = systemErrorText(closeKeepingErrno(fd));
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.failure = notRegular(kindOf(st.st_mode));
        return result;
    }
    // The size is a guess: the file may grow or shrink while it is read.
    qsizetype capacity = static_cast<qsizetype>(st.st_size) + 1;
    QByteArray bytes(capacity, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == capacity) {
            capacity = capacity * 2;
            bytes.resize(capacity);
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, static_cast<size_t>(capacity - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.failure = systemErrorText(closeKeepingErrno(fd));
            return result;
        }
        if (n == 0)
            break;
        filled += n;
    }
    struct stat after
    {
    };
    // The status is kept only if device, inode, size and both times match before and after and the
    // bytes read equal that size; otherwise it stays unknown.
    if (::fstat(fd, &after) == 0 && statusFrom(after) == statusFrom(st) && after.st_size == filled)
        result.status = statusFrom(after);
    ::close(fd);
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

int copyRegularFile(const QString &from, const QString &to)
{
    const int in =
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st
    {
    };
    if (::fstat(in, &st) != 0)
        return closeKeepingErrno(in);
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        return EINVAL;
    }
    // O_EXCL makes a taken name fail with EEXIST and O_NOFOLLOW refuses a link there; the copy
    // gets only the source's read and write bits, further limited by the umask.
    const int out = ::open(QFile::encodeName(to).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
    if (out < 0)
        return closeKeepingErrno(in);
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // write may accept fewer bytes than asked, so the rest of the chunk is written again.
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                done += w;
        }
        if (error)
            break;
    }
    // The copy is synced before close so that success means it reached the disk; a close failure
    // counts only when nothing failed earlier.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    // The output was created by this call under O_EXCL, so only the partial copy is removed.
    if (error != 0)
        ::unlink(QFile::encodeName(to).constData());
    return error;
}

int replacePermission(unsigned mode, unsigned owner, unsigned user)
{
    // For example, mode 0644 on the user's own file gives 0; mode 0444, or another owner, gives
    // EACCES.
    return owner == user && (mode & S_IWUSR) != 0 ? 0 : EACCES;
}

} // namespace pensilio
