// SPDX-License-Identifier: GPL-3.0-or-later
// The program's call to the desktop's notification service, seen from the service's side: a
// stand-in service on a private session bus records the call and takes its default action,
// which must bring the main window to the memo. Skipped where dbus-run-session is missing.

#include "ManualClock.h"
#include "PrivateSessionBus.h"
#include "RecordingDesktopShell.h"
#include "RecordingMessageBoxes.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "store/UDM1.h"
#include "ui/main/MemoReminders.h"
#include "ui/main/UFFMAIN.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::PrivateSessionBus;
using pensilio::testing::RecordingDesktopShell;
using pensilio::testing::RecordingMessageBoxes;

namespace {
const WallDateTime kNow = WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250);
constexpr int kWaitMs = PrivateSessionBus::kWaitMs;
} // namespace

class tst_MemoNotificationBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dueMemoReachesTheServiceAndItsActionTheMainWindow();

private:
    QTemporaryDir m_dir;
    PrivateSessionBus m_bus;
};

void tst_MemoNotificationBus::initTestCase()
{
    if (PrivateSessionBus::runSession().isEmpty())
        QSKIP("dbus-run-session is not installed (Debian package dbus)");
    QVERIFY(PrivateSessionBus::writeBareConfig(m_dir.path()));
    QVERIFY2(m_bus.start(QStringLiteral(PENSILIO_NOTIFICATION_STUB), {},
                         PrivateSessionBus::bareConfig(m_dir.path())),
             qPrintable(m_bus.error()));
    // Before anything of the program opens the session bus: the program's own wiring then
    // talks to the private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
}

void tst_MemoNotificationBus::dueMemoReachesTheServiceAndItsActionTheMainWindow()
{
    QTemporaryDir dir;
    ManualClock clock(kNow);
    RecordingMessageBoxes boxes;
    RecordingDesktopShell shell;
    Services services;
    services.clock = &clock;
    services.boxes = &boxes;
    services.shell = &shell;
    services.title = QStringLiteral("Pensilio");
    services.executablePath = dir.filePath(QStringLiteral("pensilio"));
    TDM1 dm1(services);
    TFFMAIN main(dm1, services);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The program's own notifier: the session bus, the tray as fallback.
    MemoReminders reminders(dm1, main, services);
    reminders.start();

    memdata::Table &t = dm1.ScadData;
    auto add = [&](const QByteArray &subject, WallDateTime when, const QByteArray &note) {
        t.append();
        t.setFieldDateTime(dm1.ScadDataDataOra, when);
        t.setFieldText(dm1.ScadDataOggetto, subject);
        t.setFieldText(dm1.ScadDatanote, note);
        t.post();
    };
    add("ALTRO", kNow.addMSecs(-60'000), {});
    add("RIUNIONE", kNow.addMSecs(60'000), "Sala <verde> & co\r\nseconda riga");
    t.setCurrentPosition(0);
    main.BBInserisci->setFocus();

    clock.set(kNow.addMSecs(60'000));
    reminders.scheduler().check();

    // The service reads bodies as markup, so the note's "<" and "&" arrive escaped.
    const QStringList expected{
        QStringLiteral("GetCapabilities "),
        QStringLiteral("Notify susssasa{sv}i PENSILIO Memo|0|pensilio|RIUNIONE|"
                       "09/12/2025 19:08:33\\nSala &lt;verde&gt; &amp; co|default,Apri|"
                       "desktop-entry=org.pensilio.Memo|-1")};
    QTRY_COMPARE_WITH_TIMEOUT(m_bus.lines(), expected, kWaitMs);
    // The stand-in takes the default action a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(
        QString::fromLatin1(t.text(t.currentRow(), dm1.ScadDataOggetto).toByteArray()),
        QStringLiteral("RIUNIONE"), kWaitMs);
    QTRY_VERIFY(main.cxGrid1->hasFocus());
    QCOMPARE(boxes.log, QStringList());
}

QTEST_MAIN(tst_MemoNotificationBus)
#include "tst_memonotificationbus.moc"
