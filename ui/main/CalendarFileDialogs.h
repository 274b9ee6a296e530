// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialogs of the calendar commands, behind an interface so that no test blocks on a
// modal dialog.

#include <QString>

class QWidget;

namespace pensilio {

class CalendarFileDialogs
{
public:
    virtual ~CalendarFileDialogs() = default;
    // The chosen name, or empty when the user cancelled. Saving asks before replacing a file.
    virtual QString saveFileName(QWidget *parent, const QString &caption,
                                 const QString &proposed) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption,
                                 const QString &folder) = 0;
};

class QtCalendarFileDialogs final : public CalendarFileDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder) override;
};

} // namespace pensilio
