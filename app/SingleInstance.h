// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the program per program folder: the first start holds a lock beside the data file
// and listens on a local socket named after the folder; a later start finds the lock taken,
// asks the running copy to come to the front and ends, so no two copies ever write the same
// data file. A lock left by a copy that died is taken over. Where no lock file can be made (a
// full disk, a read-only folder) a socket name outside the folder still holds it.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace pensilio {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // 'folder' ends in "/".
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy working in the folder: no other copy holds the lock file
    // nor the folder's name in the abstract socket namespace, which needs no disk.
    bool acquire();
    // From a later start that found the lock taken: asks the running copy to come to the front
    // and waits for its answer. A copy that is starting or ending does not answer; then the lock
    // is tried again, so a start right after the running copy's end starts normally once that
    // copy has saved.
    enum class HandOver
    {
        Raised,   // the running copy answered: this start ends
        Acquired, // the lock became free: this start is the only copy now
        Failed    // neither within the time given
    };
    HandOver handOver(int timeoutMs = 60000);
    // The copy is ending: later starts are not answered, they wait for the lock instead.
    void stopListening();
    // Called in the running copy each time a later start hands over.
    void setRaiseHandler(std::function<void()> handler) { m_onRaise = std::move(handler); }

    static QString serverNameFor(const QString &folder);

    // Commands handed over by later starts of the command line: a request's bytes in, the
    // answer's bytes out. A later start says "raise" or "command" on its first line, so the
    // running copy tells the two apart.
    void setCommandHandler(std::function<QByteArray(const QByteArray &)> handler)
    {
        m_onCommand = std::move(handler);
    }
    // From a later start: hands a command to the running copy and waits for its answer; none
    // when no copy answered (none listens, or the one holding the lock is not a window's).
    std::optional<QByteArray> handOverCommand(const QByteArray &request, int answerTimeoutMs);

private:
    void serve(QLocalSocket *socket);

    QString m_name;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QLocalServer *m_guard = nullptr; // holds the folder where the lock file cannot be made
    std::function<void()> m_onRaise;
    std::function<QByteArray(const QByteArray &)> m_onCommand;
};

} // namespace pensilio
