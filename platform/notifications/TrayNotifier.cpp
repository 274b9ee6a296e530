// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/notifications/TrayNotifier.h"

#include <QSystemTrayIcon>

namespace pensilio::notifications {

namespace {
constexpr int kBalloonMs = 10'000;
}

TrayNotifier::TrayNotifier(QIcon icon, QString toolTip, QObject *parent)
    : QObject(parent), m_icon(std::move(icon)), m_toolTip(std::move(toolTip))
{}

TrayNotifier::~TrayNotifier() = default;

void TrayNotifier::show(const reminders::Notification &notification,
                        std::function<void()> activated)
{
    // The check runs for every message, so a tray that appears later is still used. Without one,
    // the message is dropped and no icon is made.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
        m_tray->setToolTip(m_toolTip);
        connect(m_tray.get(), &QSystemTrayIcon::messageClicked, this, [this] {
            if (m_activated)
                m_activated();
        });
        // Clicking the icon itself brings the program forward as the message would.
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Only a plain click (Trigger) runs the handler. Other activations, such as a
                    // double click or a context menu request, do nothing.
                    if (reason == QSystemTrayIcon::Trigger && m_activated)
                        m_activated();
                });
    }
    // Each message replaces the handler, so a click on the balloon or the icon runs the latest
    // message's action.
    m_activated = std::move(activated);
    m_tray->show();
    m_tray->showMessage(notification.title, notification.body, m_icon, kBalloonMs);
}

} // namespace pensilio::notifications
