// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AtomicFile.h"

#include "platform/core/ErrorText.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pensilio {

namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash >= 0 ? path.left(slash + 1) : QByteArray("./");
}

// False only when the folder's flush failed: a folder that cannot be opened for it, or a file
// system that flushes no folders (some network and shared-folder ones), is as durable as it can be.
bool flushFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

// Renames 'from' to 'to'; with Keep, only while nothing is under 'to', decided at the moment
// of the rename, so a file that appeared meanwhile is never replaced.
bool placeFile(const QByteArray &from, const QByteArray &to, AtomicFileWriter::Existing existing)
{
    if (existing == AtomicFileWriter::Existing::Replace)
        return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exclusive rename: a hard link fails on an existing name too.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, Existing existing) : m_existing(existing)
{
    using F = AtomicWriteResult::Failure;
    // Only a regular file is replaced, through a link in the folder of the file it leads to, so
    // the link stays a link; anything else under the name is left alone.
    const FileCheck found = checkFile(path);
    m_target = QFile::encodeName(found.kind == FileKind::Regular ? found.target : path);
    mode_t mode = 0666 & ~[] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    if (found.exists() && existing == Existing::Keep) {
        fail(F::Create, EEXIST);
        return;
    }
    if (found.kind == FileKind::Regular) {
        if (const int denied = replacePermission(found.mode, found.owner, ::geteuid())) {
            fail(F::Create, denied);
            return;
        }
        mode = found.mode;
    } else if (found.exists()) {
        discard();
        m_result = {F::Create, found.cause()};
        return;
    }

    const QByteArray folder = folderOf(m_target);
    m_temp = folder + '.' + m_target.mid(folder.size()) + ".XXXXXX";
    m_fd = ::mkstemp(m_temp.data());
    if (m_fd < 0) {
        fail(F::Create, errno);
        return;
    }
    // The group first: a file given to a shared folder's group keeps it, so the folder's other
    // members keep their access. Giving the file its own owner and group back needs no privilege
    // when they are ours; a group we are not in cannot be given, and then the file is not
    // replaced rather than replaced with less access.
    if (found.kind == FileKind::Regular) {
        struct stat st
        {
        };
        if (::fstat(m_fd, &st) != 0) {
            fail(F::Create, errno);
            return;
        }
        if ((st.st_uid != found.owner || st.st_gid != found.group) &&
            ::fchown(m_fd, found.owner, found.group) != 0) {
            fail(F::Create, errno);
            return;
        }
    }
    if (::fchmod(m_fd, mode) != 0)
        fail(F::Create, errno);
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.constData());
    }
}

bool AtomicFileWriter::fail(AtomicWriteResult::Failure kind, int error)
{
    discard();
    m_result = {kind, systemErrorText(error)};
    return false;
}

bool AtomicFileWriter::write(const char *data, qsizetype size)
{
    if (!m_result.ok())
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(AtomicWriteResult::Failure::Write, errno);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    using F = AtomicWriteResult::Failure;
    if (!m_result.ok())
        return false;
    const bool synced = ::fsync(m_fd) == 0;
    int err = synced ? 0 : errno;
    if (::close(m_fd) != 0 && synced)
        err = errno;
    m_fd = -1;
    if (err != 0) {
        ::unlink(m_temp.constData());
        m_result = {F::Write, systemErrorText(err)};
        return false;
    }
    if (!placeFile(m_temp, m_target, m_existing)) {
        err = errno;
        ::unlink(m_temp.constData());
        m_result = {F::Create, systemErrorText(err)};
        return false;
    }
    // The rename itself is made durable by flushing the folder: until then a power cut may
    // bring the old file back, so a failed flush is a failed write.
    if (!flushFolder(folderOf(m_target))) {
        m_result = {F::Write, systemErrorText(errno)};
        return false;
    }
    return true;
}

AtomicWriteResult writeFileAtomically(const QString &path, const QByteArray &content,
                                      AtomicFileWriter::Existing existing)
{
    AtomicFileWriter writer(path, existing);
    if (writer.write(content.constData(), content.size()))
        writer.commit();
    return writer.result();
}

bool removeFileDurably(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return false;
    return flushFolder(folderOf(name));
}

int removeAtomicWriteLeftovers(const QString &path)
{
    const QFileInfo info(path);
    // The writer's own pattern: "." + the file's name + "." + mkstemp's six characters.
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    QDir folder = info.dir();
    int removed = 0;
    const QStringList names = folder.entryList({prefix + QStringLiteral("??????")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QFileInfo leftover(folder.filePath(name));
        const QStringView tail = QStringView(name).mid(prefix.size());
        const bool random = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return c.isDigit() || (c.unicode() < 128 && c.isLetter());
        });
        if (random && leftover.isFile() && !leftover.isSymLink() &&
            QFile::remove(leftover.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace pensilio
