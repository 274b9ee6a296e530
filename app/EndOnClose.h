// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closing the main window ends the program even while other windows are open (the print
// preview, say), which would otherwise keep the program running and its memos unsaved. The
// window manager's close box counts as well while a modal window blocks the main window: Qt
// would drop that close, so on X11 it is caught before Qt sees it.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class QWidget;

namespace pensilio {

class EndOnClose : public QObject, public QAbstractNativeEventFilter
{
public:
    // Lives no longer than the event loop it ends: a call still queued dies with it.
    EndOnClose(QWidget &window, std::function<void()> end);
    ~EndOnClose() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<void()> m_end;
    // The X11 atoms of the close box's message; zero on other window systems.
    quint32 m_protocolsAtom = 0;
    quint32 m_deleteWindowAtom = 0;
};

// Brings the main window to the front, or the box or dialog it waits on.
void bringToFront(QWidget &mainWindow);

} // namespace pensilio
