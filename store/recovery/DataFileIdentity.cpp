// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/DataFileIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace pensilio {

DataFileIdentity DataFileIdentity::ofPath(const QString &path)
{
    const FileStatus status = fileStatusOf(path);
    // Anything under the name counts as there: only a regular file has a status to compare.
    const QFileInfo info(path);
    // Anything under the name counts as present, even a dangling link, so a missing file and a
    // replaced entry are told apart.
    return DataFileIdentity{status.known || info.exists() || info.isSymLink(), status};
}

bool DataFileIdentity::sameStatus(const DataFileIdentity &o) const
{
    if (!exists || !o.exists)
        return exists == o.exists;
    // Two unknown statuses never match. A file that was unsteady while it was read therefore
    // always counts as changed when the run ends.
    return status.known && o.status.known && status == o.status;
}

DataFileWitness::DataFileWitness(const QString &path) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    m_before = fileStatusOfDescriptor(m_fd);
}

DataFileWitness::~DataFileWitness()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

DataFileIdentity DataFileWitness::identity() const
{
    const FileStatus after = fileStatusOfDescriptor(m_fd);
    // Steady only when the descriptor's status has not moved since the open and the name still
    // leads to a file of that same status. Otherwise the identity carries an unknown status.
    const bool steady = m_before.known && after == m_before && fileStatusOf(m_path) == m_before;
    return DataFileIdentity::read(steady ? m_before : FileStatus{});
}

} // namespace pensilio
