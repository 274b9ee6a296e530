// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Preview dialogs that never show: file names and answers come from the test, and each call is
// recorded as one line of text.

#include "platform/report/PreviewDialogs.h"

#include <QPrinter>
#include <QStringList>
#include <functional>

namespace pensilio::testing {

// Writes each percent it is given into the log it shares with its dialogs. From the first percent
// at or above cancelAt onward it reports Cancel; a negative cancelAt never cancels.
class RecordingProgress final : public report::PrintProgress
{
public:
    // The log is held by reference, so it must outlive this object; RecordingDialogs passes its
    // own log member.
    explicit RecordingProgress(QStringList &log, int cancelAt) : m_log(log), m_cancelAt(cancelAt) {}
    void setPercent(int percent) override
    {
        m_log << QStringLiteral("progress %1").arg(percent);
        // Once set, m_cancelled is never cleared: with cancelAt 50, the calls 40, 55 and 30 leave
        // isCancelled false, then true, then still true.
        if (m_cancelAt >= 0 && percent >= m_cancelAt)
            m_cancelled = true;
    }
    bool isCancelled() const override { return m_cancelled; }

private:
    QStringList &m_log;
    int m_cancelAt;
    bool m_cancelled = false;
};

class RecordingDialogs final : public report::PreviewDialogs
{
public:
    QString saveFileName(QWidget *, const QString &caption, const QString &filter,
                         const QString &suffix) override
    {
        // The three-argument arg fills %1 to %3 in one pass, so a '%' inside a caption or filter
        // is not read as a later placeholder.
        log << QStringLiteral("save[%1|%2|%3]").arg(caption, filter, suffix);
        // Save and open both answer with the same fileName, so a test sets it once before
        // triggering either command.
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
        // The optional setup callback gets the printer before the answer is returned, so a test
        // can change it as a user would in the dialog.
        if (setup)
            setup(printer);
        return acceptSetup;
    }
    std::unique_ptr<report::PrintProgress> printProgress(QWidget *) override
    {
        log << QStringLiteral("progress window");
        // The progress object writes into this same log, so its percent lines follow the "progress
        // window" line in one list.
        return std::make_unique<RecordingProgress>(log, cancelAt);
    }

    QString fileName;
    // Returned by every printSetup call, whatever setup did.
    bool acceptSetup = true;
    std::function<void(QPrinter &)> setup;
    int cancelAt = -1; // the percentage at which the user presses Cancel
    QStringList log;
};

} // namespace pensilio::testing
