// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/CalendarFileDialogs.h"

#include <QFileDialog>

namespace pensilio {

namespace {
// Both dialogs offer the same two filters: the calendar extensions in either letter case, and a
// catch-all so that a calendar saved under another extension can still be picked.
QStringList calendarFilters()
{
    return {QStringLiteral("Calendario iCalendar (*.ics *.ICS *.ical *.ifb *.icalendar)"),
            QStringLiteral("Tutti i file (*)")};
}
} // namespace

QString QtCalendarFileDialogs::saveFileName(QWidget *parent, const QString &caption,
                                            const QString &proposed)
{
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(calendarFilters());
    // A name typed without an extension is given ".ics", so "Memo" is saved as "Memo.ics".
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.selectFile(proposed);
    // A cancelled dialog, or one accepted with nothing selected, answers an empty string, which
    // callers take as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtCalendarFileDialogs::openFileName(QWidget *parent, const QString &caption,
                                            const QString &folder)
{
    QFileDialog dialog(parent, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog accept only a file that is already there.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(calendarFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace pensilio
