// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Termination.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace pensilio {

namespace {
int g_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up.
void onSignal(int)
{
    // The interrupted code may be about to read errno: the write must not change it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *w) { return w->isVisible(); });
}

} // namespace

Termination::Termination(QObject *parent) : QObject(parent)
{
    if (::pipe(g_pipe) == 0) {
        for (int fd : g_pipe)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[16];
            [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
            request();
        });
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(sig, &action, nullptr);
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Qt's word on this signal: do not exit here, the session manager may or may not end
        // the program afterwards (and a cancelled log-out does not).
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { saveSession(); });
    }
    // The session's real end reaches the program as the application's quit, which would return
    // every event loop at once, the edit dialog's with unconfirmed typing included: it takes the
    // normal end instead.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void Termination::saveSession()
{
    if (!m_requested && m_onSessionSave)
        m_onSessionSave();
}

Termination::~Termination()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Termination::request()
{
    if (m_requested)
        return;
    m_requested = true;
    // No one is there to answer the boxes that are open or that the end opens (the data file
    // could not be replaced, say): each one's text goes to the error output and it closes.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            dismiss(box);
    }
    if (m_handler)
        m_handler();
}

bool Termination::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_handler &&
        anyWindowShown()) {
        // Qt's own quit once the last window closed finds none shown: that is the normal end
        // under way, whose boxes the user is there to answer.
        request();
        return true;
    }
    if (m_requested && event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            dismiss(box);
    }
    return QObject::eventFilter(watched, event);
}

void Termination::dismiss(QMessageBox *box)
{
    std::fprintf(stderr, "%s\n", qPrintable(box->text()));
    QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
}

} // namespace pensilio
