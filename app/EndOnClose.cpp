// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EndOnClose.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pensilio {

EndOnClose::EndOnClose(QWidget &window, std::function<void()> end)
    : m_window(window), m_end(std::move(end))
{
    m_window.installEventFilter(this);
}

EndOnClose::~EndOnClose()
{
    m_window.removeEventFilter(this);
}

bool EndOnClose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Close) {
        // Whether the window accepts the close is known once the event is through.
        QTimer::singleShot(0, this, [this] {
            if (!m_window.isVisible())
                m_end();
        });
    }
    return false;
}

void bringToFront(QWidget &mainWindow)
{
    if (mainWindow.isMinimized())
        mainWindow.setWindowState((mainWindow.windowState() & ~Qt::WindowMinimized) |
                                  Qt::WindowActive);
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = &mainWindow;
    front->raise();
    front->activateWindow();
}

} // namespace pensilio
