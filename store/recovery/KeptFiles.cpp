// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/KeptFiles.h"

#include <QFileInfo>

namespace pensilio {

namespace {
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

QString keptFileStamp(const WallDateTime &now)
{
    const WallDateTime::Parts p = now.parts();
    return QStringLiteral("%1%2%3-%4%5%6")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(p.month), twoDigits(p.day), twoDigits(p.hour), twoDigits(p.minute),
             twoDigits(p.second));
}

QString freshFileName(const QString &base, const QString &suffix)
{
    QString name = base + suffix;
    // A dangling link counts as taken too: renaming onto it would replace it.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + suffix;
    return name;
}

} // namespace pensilio
