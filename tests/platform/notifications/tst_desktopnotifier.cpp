// SPDX-License-Identifier: GPL-3.0-or-later
// Where no notification service answers, a message goes to the fallback, or nowhere, and
// never ends in an error.

#include "PrivateSessionBus.h"
#include "RecordingNotifier.h"
#include "platform/notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(tst_DesktopNotifier)
#include "tst_desktopnotifier.moc"
