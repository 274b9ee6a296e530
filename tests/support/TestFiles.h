// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files as a test reads and writes them: whole, as bytes, with a missing file standing out in a
// comparison instead of reading as empty.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace pensilio::testing {

inline QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace pensilio::testing
