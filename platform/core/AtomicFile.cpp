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
#include <sys/stat.h>
#include <unistd.h>

namespace pensilio {

namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash >= 0 ? path.left(slash + 1) : QByteArray("./");
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path)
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
    ::fchmod(m_fd, mode);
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
    if (::rename(m_temp.constData(), m_target.constData()) != 0) {
        err = errno;
        ::unlink(m_temp.constData());
        m_result = {F::Create, systemErrorText(err)};
        return false;
    }
    // The rename itself is made durable by flushing the folder.
    const int dirFd = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

AtomicWriteResult writeFileAtomically(const QString &path, const QByteArray &content)
{
    AtomicFileWriter writer(path);
    if (writer.write(content.constData(), content.size()))
        writer.commit();
    return writer.result();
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
