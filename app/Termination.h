// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns SIGTERM, SIGHUP and SIGINT, and the end of the desktop session, into the program's normal
// end, so that the windows close and the memos are written exactly as when the user leaves. The
// session manager's request to save is no end: the user may cancel the log-out, so the program
// saves and goes on.

#include <QObject>
#include <functional>

class QMessageBox;
class QSocketNotifier;

namespace pensilio {

class Termination : public QObject
{
    Q_OBJECT
public:
    explicit Termination(QObject *parent = nullptr);
    ~Termination() override;

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    // Called when the session manager asks the program to save its work.
    void setSessionSaveHandler(std::function<void()> handler)
    {
        m_onSessionSave = std::move(handler);
    }
    bool requested() const { return m_requested; }
    void request();
    void saveSession();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dismiss(QMessageBox *box);

    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_handler;
    std::function<void()> m_onSessionSave;
    bool m_requested = false;
};

} // namespace pensilio
