// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's notification service, run on a private session bus by the tests.
// It prints the bus address, then one line for each call it gets (method, signature,
// arguments), and takes the default action of every notification that offers one, as a user
// clicking it would. It ends when its standard input closes, or after two minutes at most.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

namespace {

// Flushes after each line so that a reader on a pipe gets every line as soon as it is written, the
// address line first.
void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Turns line breaks into \n so that each call stays on one output line.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

// Every slot and signal is exported on the bus. QDBusContext gives each slot the incoming message,
// whose signature is printed.
class NotificationService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    QStringList GetCapabilities()
    {
        say(QStringLiteral("GetCapabilities %1").arg(message().signature()));
        return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    }

    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout)
    {
        QStringList hintTexts;
        for (auto it = hints.begin(); it != hints.end(); ++it)
            hintTexts << QString(it.key() + QLatin1Char('=') + it.value().toString());
        say(QStringLiteral("Notify %1 %2|%3|%4|%5|%6|%7|%8|%9")
                .arg(message().signature(), appName, QString::number(replacesId), appIcon,
                     escaped(summary), escaped(body), actions.join(QLatin1Char(',')),
                     hintTexts.join(QLatin1Char(';')), QString::number(expireTimeout)));
        // Ids start at 41 and increase with each call; replacesId is only printed, never used.
        const uint id = ++m_lastId;
        if (actions.contains(QStringLiteral("default"))) {
            // The 100 ms delay lets the caller get the id in the reply before it receives the
            // action signal, followed by the close with reason code 2.
            QTimer::singleShot(100, this, [this, id] {
                Q_EMIT ActionInvoked(id, QStringLiteral("default"));
                Q_EMIT NotificationClosed(id, 2);
            });
        }
        return id;
    }

    void CloseNotification(uint id) { say(QStringLiteral("CloseNotification %1").arg(id)); }

    // The three reference parameters travel back as extra D-Bus return values after the returned
    // name.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("pensilio-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification-stub");
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_lastId = 40;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationService service;
    // On any failure the stub exits before printing the address, so PrivateSessionBus::start
    // reports this stderr line.
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("notification stub: cannot take the service name\n", stderr);
        return 1;
    }
    // Printed only once the name is owned, so a test can call the service as soon as it reads this
    // line.
    say(QStringLiteral("address %1").arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        // read returns 0 at end of input (or below 0 on error); any input bytes are simply
        // discarded.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // Disabled so that a standard input already at its end does not keep firing while the
            // quit takes effect.
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // A cap so that a test which never closes the input cannot leave the stub running.
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}

#include "stub_notificationservice.moc"
