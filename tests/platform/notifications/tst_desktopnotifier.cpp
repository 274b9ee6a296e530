// SPDX-License-Identifier: GPL-3.0-or-later
// Where no notification service answers, a message goes to the fallback, or nowhere, and
// never ends in an error.

#include "PrivateSessionBus.h"
#include "RecordingNotifier.h"
#include "platform/notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace pensilio;
using notifications::AppIdentity;
using notifications::DesktopNotifier;
using pensilio::testing::PrivateSessionBus;
using pensilio::testing::RecordingNotifier;

namespace {

const AppIdentity kIdentity{QStringLiteral("Prova"), QStringLiteral("prova"),
                            QStringLiteral("org.example.Prova")};

reminders::Notification message(const char *title)
{
    return {QString::fromLatin1(title), QStringLiteral("corpo <b>"), QStringLiteral("Apri")};
}

} // namespace

class tst_DesktopNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noBusGoesToTheFallback();
    void noBusAndNoFallbackDropsTheMessage();
    void busWithoutTheServiceGoesToTheFallback();
    void busThatNeverAnswersLeavesTheCallerFree();
};

void tst_DesktopNotifier::noBusGoesToTheFallback()
{
    RecordingNotifier fallback;
    DesktopNotifier notifier(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pensilio-bus"),
                                      QStringLiteral("nowhere")),
        kIdentity, &fallback);
    int opened = 0;
    notifier.show(message("UNO"), [&opened] { ++opened; });
    // Unescaped: a tray balloon shows plain text.
    QCOMPARE(fallback.log, QStringList{QStringLiteral("UNO|corpo <b>|Apri")});
    fallback.activate(0);
    QCOMPARE(opened, 1);
}

void tst_DesktopNotifier::noBusAndNoFallbackDropsTheMessage()
{
    DesktopNotifier notifier(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pensilio-bus"),
                                      QStringLiteral("nowhere")),
        kIdentity);
    notifier.show(message("UNO"), [] { QFAIL("no action can come from a message not shown"); });
}

void tst_DesktopNotifier::busWithoutTheServiceGoesToTheFallback()
{
    if (PrivateSessionBus::runSession().isEmpty())
        QSKIP("dbus-run-session is not installed (Debian package dbus)");
    QTemporaryDir dir;
    QVERIFY(PrivateSessionBus::writeBareConfig(dir.path()));
    PrivateSessionBus bus;
    QVERIFY2(bus.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("echo \"address $DBUS_SESSION_BUS_ADDRESS\"; exec cat")},
                       PrivateSessionBus::bareConfig(dir.path())),
             qPrintable(bus.error()));
    const QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), QStringLiteral("bare"));
    QVERIFY(connection.isConnected());

    RecordingNotifier fallback;
    {
        DesktopNotifier notifier(connection, kIdentity, &fallback);
        notifier.show(message("UNO"), {});
        notifier.show(message("DUE"), {});
        QTRY_COMPARE_WITH_TIMEOUT(fallback.log.size(), 2, PrivateSessionBus::kWaitMs);
        // Asked again, in case the service has started since.
        notifier.show(message("TRE"), {});
        QTRY_COMPARE_WITH_TIMEOUT(fallback.log.size(), 3, PrivateSessionBus::kWaitMs);
    }
    QCOMPARE(fallback.log, (QStringList{QStringLiteral("UNO|corpo <b>|Apri"),
                                        QStringLiteral("DUE|corpo <b>|Apri"),
                                        QStringLiteral("TRE|corpo <b>|Apri")}));
    QDBusConnection::disconnectFromBus(QStringLiteral("bare"));
}

// Opening the session bus used to happen on the caller's thread, the GUI's: a bus that accepts
// the connection and never answers froze the window for the bus library's whole time-out.
void tst_DesktopNotifier::busThatNeverAnswersLeavesTheCallerFree()
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("bus"));
    // Connections wait in its queue, never accepted, never answered.
    auto silent = std::make_unique<QLocalServer>();
    QVERIFY(silent->listen(socket));
    const QString address = QStringLiteral("unix:path=") + socket;
    RecordingNotifier fallback;
    {
        DesktopNotifier notifier(
            [address] { return QDBusConnection::connectToBus(address, QStringLiteral("silent")); },
            kIdentity, &fallback);
        notifier.show(message("UNO"), {});
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        // Well within the bus library's time-out, the caller's events go on.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, 3000);
        // Nothing went to a tray, which would ask the same bus and wait.
        QVERIFY(fallback.log.isEmpty());
    }
    // The waiting connection fails as the queue goes, and the opening thread with it.
    silent.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
}

QTEST_GUILESS_MAIN(tst_DesktopNotifier)
#include "tst_desktopnotifier.moc"
