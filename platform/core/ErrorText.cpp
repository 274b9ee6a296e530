// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ErrorText.h"

#include <QFileInfo>

#include <cstring>

namespace pensilio {

QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first full stop: "PENSILIO.BIN.EXE" gives "Pensilio", with the first letter kept
    // as it stands.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString errorBoxText(const QString &message, const QString &note)
{
    QString text = message;
    // Compares code units, so a text ending in '!', ')' or '.', which sort at or before '.', gets
    // no added stop.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    if (!note.isEmpty())
        text += QLatin1Char('\n') + note;
    return text;
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace pensilio
