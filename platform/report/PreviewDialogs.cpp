// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/PreviewDialogs.h"

#include "platform/report/PrintProgressDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace pensilio::report {

// Cancelling, or accepting with nothing selected, gives the empty text. The default suffix is
// added to a name typed without one.
QString QtPreviewDialogs::saveFileName(QWidget *parent, const QString &caption,
                                       const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPreviewDialogs::openFileName(QWidget *parent, const QString &caption,
                                       const QString &filter)
{
    // AnyFile lets a name that does not exist be returned.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The program itself tells the user when the file is missing.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtPreviewDialogs::printSetup(QWidget *parent, QPrinter &printer, int pageCount)
{
    // A printer with no first page chosen gets the whole report. qMax keeps the range at 1 to 1
    // even for a report with no pages.
    if (printer.fromPage() <= 0)
        printer.setFromTo(1, qMax(1, pageCount));
    // Printing into a file stays possible without a printer, so the dialog follows the warning.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QMessageBox::warning(parent, QStringLiteral("Printer setup"),
                             QStringLiteral("No printers are installed."));
    QPrintDialog dialog(&printer, parent);
    // Limits the page range the user can pick to the report's pages.
    dialog.setMinMax(1, qMax(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // True only when the user confirms the dialog.
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<PrintProgress> QtPreviewDialogs::printProgress(QWidget *parent)
{
    // Shown without blocking before it is returned. The caller owns it, and destroying it takes
    // the window away.
    auto dialog = std::make_unique<PrintProgressDialog>(parent);
    dialog->show();
    return dialog;
}

} // namespace pensilio::report
