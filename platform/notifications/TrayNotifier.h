// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notifications as balloon messages of a tray icon, for desktops with a tray and no
// notification service. Where there is no tray either, messages are dropped without a word.

#include "platform/reminders/Notifier.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

class QSystemTrayIcon;

namespace pensilio::notifications {

class TrayNotifier final : public QObject, public reminders::Notifier
{
    Q_OBJECT
public:
    TrayNotifier(QIcon icon, QString toolTip, QObject *parent = nullptr);
    ~TrayNotifier() override;

    void show(const reminders::Notification &notification,
              std::function<void()> activated) override;

private:
    QIcon m_icon;
    QString m_toolTip;
    // Made on the first message only: a tray icon that nothing needs should not appear.
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // A balloon reports only that it was clicked, so the latest message's action is the one.
    std::function<void()> m_activated;
};

} // namespace pensilio::notifications
