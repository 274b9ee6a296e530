// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EndOnClose.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace pensilio {

EndOnClose::EndOnClose(QWidget &window, std::function<void()> end)
    : m_window(window), m_end(std::move(end))
{
    // The Close filter works on every window system. The X11 part below is set up only when an xcb
    // connection exists.
    m_window.installEventFilter(this);
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr) {
        const auto atom = [connection](const char *name) -> quint32 {
            const xcb_intern_atom_cookie_t cookie =
                xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name);
            // Each atom costs a round trip to the server. A failed reply gives 0, and then the
            // native filter is not installed. The reply is freed with free(), as xcb requires.
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const quint32 value = reply ? reply->atom : 0;
            std::free(reply);
            return value;
        };
        m_protocolsAtom = atom("WM_PROTOCOLS");
        m_deleteWindowAtom = atom("WM_DELETE_WINDOW");
        if (m_protocolsAtom && m_deleteWindowAtom)
            qApp->installNativeEventFilter(this);
    }
}

EndOnClose::~EndOnClose()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
    m_window.removeEventFilter(this);
}

bool EndOnClose::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Only while a modal window is active. Otherwise Qt delivers the close itself, and eventFilter
    // sees it.
    if (eventType != "xcb_generic_event_t" || !QApplication::activeModalWidget())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The mask drops the bit that marks an event sent by another client, which the window
    // manager's close message carries.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // WA_WState_Created is tested before winId(), so that the test never makes a native window for
    // the main window.
    if (client->format != 32 || client->type != m_protocolsAtom ||
        client->data.data32[0] != m_deleteWindowAtom ||
        !m_window.testAttribute(Qt::WA_WState_Created) ||
        client->window != xcb_window_t(m_window.winId()))
        return false;
    // The modal windows close as their Cancel does and the program ends, once out of the
    // window system's dispatch.
    QTimer::singleShot(0, this, [this] { m_end(); });
    // Returning true keeps the message from Qt, which would otherwise drop it.
    return true;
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
    // Returning false lets the close event still reach the window and its own handlers.
    return false;
}

void bringToFront(QWidget &mainWindow)
{
    // Clears only the minimized bit, keeping the window's other state bits.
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
