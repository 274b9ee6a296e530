// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closing the main window ends the program even while other windows are open (the print
// preview, say), which would otherwise keep the program running and its memos unsaved.

#include <QObject>
#include <functional>

class QWidget;

namespace pensilio {

class EndOnClose : public QObject
{
public:
    // Lives no longer than the event loop it ends: a call still queued dies with it.
    EndOnClose(QWidget &window, std::function<void()> end);
    ~EndOnClose() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<void()> m_end;
};

// Brings the main window to the front, or the box or dialog it waits on.
void bringToFront(QWidget &mainWindow);

} // namespace pensilio
