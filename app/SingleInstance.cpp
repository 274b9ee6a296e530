// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include "store/DataFileName.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace pensilio {

namespace {
bool answers(const QString &name, QLocalSocket::SocketOptions options)
{
    QLocalSocket socket;
    socket.setSocketOptions(options);
    socket.connectToServer(name);
    return socket.waitForConnected(1000);
}
} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_name(serverNameFor(folder)),
      m_lock(folder + kDataFileName + QStringLiteral(".lock"))
{
    // A copy that holds the lock for hours is still the running copy: only a lock whose process
    // is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    const QByteArray key = QFile::encodeName(canonical.isEmpty() ? folder : canonical);
    return QStringLiteral("pensilio-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
}

bool SingleInstance::acquire()
{
    const bool locked = m_lock.tryLock(0);
    if (!locked && m_lock.error() == QLockFile::LockFailedError)
        return false;
    // The lock file cannot be made everywhere (a full disk, a folder that cannot be written),
    // and such a folder still holds a data file two copies would both replace and journals they
    // would both write. A name in the abstract socket namespace is a second lock that needs no
    // disk: binding it is atomic, and it goes with the process that held it, however it ended.
    m_guard = new QLocalServer(this);
    m_guard->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!m_guard->listen(m_name + QStringLiteral("-guard"))) {
        delete m_guard;
        m_guard = nullptr;
        // Where the namespace itself is missing, a copy that answers on the folder's server is
        // the one left sign of another copy.
        if (answers(m_name + QStringLiteral("-guard"), QLocalSocket::AbstractNamespaceOption) ||
            (!locked && answers(m_name, QLocalSocket::NoOptions))) {
            if (locked)
                m_lock.unlock();
            return false;
        }
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // The socket of a copy that died: ours to replace, since we hold the folder.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
            serve(socket);
        }
    });
    return true;
}

SingleInstance::HandOver SingleInstance::handOver(int timeoutMs)
{
    // The running copy may be starting (reading a large file) and not yet listening, or ending
    // (saving) and no longer listening: either way this start waits.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        {
            QLocalSocket socket;
            socket.connectToServer(m_name);
            if (socket.waitForConnected(1000)) {
                socket.write("raise\n");
                if (socket.waitForBytesWritten(1000)) {
                    // The kernel accepting the connection proves nothing: only the answer says
                    // the window came forward.
                    const QDeadlineTimer answer(3000);
                    while (!socket.canReadLine() && !answer.hasExpired() &&
                           socket.state() == QLocalSocket::ConnectedState)
                        socket.waitForReadyRead(int(std::min<qint64>(answer.remainingTime(), 500)));
                    if (socket.canReadLine() && socket.readLine().trimmed() == "raised")
                        return HandOver::Raised;
                }
            }
        }
        if (acquire())
            return HandOver::Acquired;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return HandOver::Failed;
}

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    // Connections accepted but not yet served get no answer: their starts wait for the lock.
    for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
        socket->abort();
    m_onRaise = {};
    m_onCommand = {};
}

// --- Commands handed over by the command line -------------------------------------------

namespace {
constexpr qsizetype kMaxRequestLine = 64 * 1024;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // A line that never ends is no request of ours.
        if (socket->bytesAvailable() > kMaxRequestLine)
            socket->abort();
        return;
    }
    // One request per connection: whatever follows its line is not looked at.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const QByteArray line = socket->readLine(kMaxRequestLine).trimmed();
    if (line.startsWith("command ") && m_onCommand) {
        const QByteArray answer = m_onCommand(QByteArray::fromBase64(line.mid(8)));
        socket->write("answer " + answer.toBase64() + '\n');
        socket->flush();
        socket->disconnectFromServer();
        return;
    }
    if (line == "raise" && m_onRaise) {
        m_onRaise();
        socket->write("raised\n");
        socket->flush();
    }
    // Without an answer the later start tries again: this copy is still starting.
    socket->disconnectFromServer();
}

std::optional<QByteArray> SingleInstance::handOverCommand(const QByteArray &request,
                                                          int answerTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000))
        return std::nullopt;
    socket.write("command " + request.toBase64() + '\n');
    if (!socket.waitForBytesWritten(1000))
        return std::nullopt;
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            break;
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    if (!socket.canReadLine())
        return std::nullopt;
    const QByteArray line = socket.readLine().trimmed();
    if (!line.startsWith("answer "))
        return std::nullopt;
    return QByteArray::fromBase64(line.mid(7));
}

} // namespace pensilio
