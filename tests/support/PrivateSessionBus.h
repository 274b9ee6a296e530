// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private session bus for a test, made by dbus-run-session around one program. The program
// prints "address " and the bus address as its first line and ends when its input closes; the
// bus goes with it. Every wait has a time limit, so a broken bus fails a test and never hangs it.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace pensilio::testing {

class PrivateSessionBus
{
public:
    static constexpr int kWaitMs = 15'000;

    ~PrivateSessionBus()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }

    // Empty where the dbus package is not installed.
    static QString runSession()
    {
        return QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    }

    // A bus with no service directories, so nothing is started on it behind the test's back.
    static QString bareConfig(const QString &folder)
    {
        return folder + QStringLiteral("/bus.conf");
    }
    static bool writeBareConfig(const QString &folder)
    {
        QFile file(bareConfig(folder));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        return file.flush();
    }

    // Runs 'program' on a new bus; false, with the reason in error(), when no address came.
    bool start(const QString &program, const QStringList &arguments = {},
               const QString &configFile = {})
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        QStringList args;
        if (!configFile.isEmpty())
            args << QStringLiteral("--config-file=") + configFile;
        args << QStringLiteral("--") << program << arguments;
        m_process.start(runSession(), args);
        const QDeadlineTimer deadline(kWaitMs);
        while (!m_output.contains('\n') && m_process.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            m_process.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0 || !m_output.startsWith("address ")) {
            m_error = QString::fromLocal8Bit(m_output + m_process.readAllStandardError());
            return false;
        }
        m_address = m_output.mid(8, end - 8);
        m_output.remove(0, end + 1);
        return true;
    }

    QByteArray address() const { return m_address; }
    QString error() const { return m_error; }
    // The program's output after the address line, one entry per line.
    QStringList lines() const
    {
        QStringList result = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
        result.removeAll(QString());
        return result;
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_address;
    QString m_error;
};

} // namespace pensilio::testing
