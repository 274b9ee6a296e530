// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Preview dialogs that never show: file names and answers come from the test, and each call is
// recorded as one line of text.

#include "platform/report/PreviewDialogs.h"

#include <QPrinter>
#include <QStringList>
#include <functional>

namespace pensilio::testing {

class RecordingProgress final : public report::PrintProgress
{
public:
    RecordingProgress(QStringList &log, int cancelAt, std::function<void(int)> onPercent)
        : m_log(log), m_cancelAt(cancelAt), m_onPercent(std::move(onPercent))
    {}
    void setPercent(int percent) override
    {
        m_log << QStringLiteral("progress %1").arg(percent);
        if (m_cancelAt >= 0 && percent >= m_cancelAt)
            m_cancelled = true;
        if (m_onPercent)
            m_onPercent(percent);
    }
    bool isCancelled() const override { return m_cancelled; }

private:
    QStringList &m_log;
    int m_cancelAt;
    std::function<void(int)> m_onPercent;
    bool m_cancelled = false;
};

class RecordingDialogs final : public report::PreviewDialogs
{
public:
    QString saveFileName(QWidget *, const QString &caption, const QString &filter,
                         const QString &suffix) override
    {
        log << QStringLiteral("save[%1|%2|%3]").arg(caption, filter, suffix);
        return fileName;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        log << QStringLiteral("open[%1|%2]").arg(caption, filter);
        return fileName;
    }
    bool printSetup(QWidget *, QPrinter &printer, int pageCount) override
    {
        log << QStringLiteral("setup[pages %1]").arg(pageCount);
        if (setup)
            setup(printer);
        return acceptSetup;
    }
    std::unique_ptr<report::PrintProgress> printProgress(QWidget *) override
    {
        log << QStringLiteral("progress window");
        return std::make_unique<RecordingProgress>(log, cancelAt, onPercent);
    }

    QString fileName;
    bool acceptSetup = true;
    std::function<void(QPrinter &)> setup;
    int cancelAt = -1;                  // the percentage at which the user presses Cancel
    std::function<void(int)> onPercent; // what else happens while the job prints
    QStringList log;
};

} // namespace pensilio::testing
