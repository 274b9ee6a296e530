// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the program per program folder: the first start holds a lock beside the data file
// and listens on a local socket named after the folder; a later start finds the lock taken,
// asks the running copy to come to the front and ends, so no two copies ever write the same
// data file. A lock left by a copy that died is taken over.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace pensilio {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // 'folder' ends in "/".
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy working in the folder (the lock is ours, or the folder
    // allows no lock and hence no data file either).
    bool acquire();
    // From a later start: tells the running copy to come to the front. False when it could not
    // be reached.
    bool handOver();
    // Called in the running copy each time a later start hands over.
    void setRaiseHandler(std::function<void()> handler) { m_onRaise = std::move(handler); }

    static QString serverNameFor(const QString &folder);

private:
    QString m_name;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_onRaise;
};

} // namespace pensilio
