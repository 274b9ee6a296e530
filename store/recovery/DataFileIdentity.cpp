// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/DataFileIdentity.h"

#include "platform/journal/Checksum.h"

#include <QFile>

#include <sys/stat.h>

namespace pensilio {

DataFileIdentity DataFileIdentity::of(const QString &path, Content content)
{
    DataFileIdentity id;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return id;
    id.exists = true;
    id.size = st.st_size;
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    id.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    if (content == Content::Hash) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            if (file.size() == 0) {
                id.hash = journal::contentHash(nullptr, 0);
                id.hashed = true;
            } else if (const uchar *map = file.map(0, file.size())) {
                id.hash = journal::contentHash(reinterpret_cast<const char *>(map), file.size());
                id.hashed = file.size() == id.size;
                file.unmap(const_cast<uchar *>(map));
            } else {
                const QByteArray bytes = file.readAll();
                id.hash = journal::contentHash(bytes.constData(), bytes.size());
                id.hashed = bytes.size() == id.size;
            }
        }
    }
    return id;
}

bool DataFileIdentity::sameStatus(const DataFileIdentity &o) const
{
    if (!exists || !o.exists)
        return exists == o.exists;
    return size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs &&
           device == o.device && inode == o.inode;
}

bool DataFileIdentity::sameContent(const DataFileIdentity &o) const
{
    if (!exists || !o.exists)
        return exists == o.exists;
    return hashed && o.hashed && size == o.size && hash == o.hash;
}

} // namespace pensilio
