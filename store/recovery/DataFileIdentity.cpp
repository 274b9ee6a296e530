// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/DataFileIdentity.h"

#include <QFileInfo>

namespace pensilio {

DataFileIdentity DataFileIdentity::ofPath(const QString &path)
{
    const FileStatus status = fileStatusOf(path);
    // Anything under the name counts as there: only a regular file has a status to compare.
    const QFileInfo info(path);
    return DataFileIdentity{status.known || info.exists() || info.isSymLink(), status};
}

bool DataFileIdentity::sameStatus(const DataFileIdentity &o) const
{
    if (!exists || !o.exists)
        return exists == o.exists;
    return status.known && o.status.known && status == o.status;
}

} // namespace pensilio
