/*
 * Turns a FilterFileRequest into a modal QFileDialog. qtNameFilters rewrites the
 * "Description|pattern" pairs as Qt name filters, and prepare() applies them together with the
 * title and default suffix. The open and save methods then set the mode, run the dialog and return
 * its first selected path. Both return an empty string when the dialog is cancelled or nothing is
 * selected.
 */
#include "platform/grid/filter/ui/FilterFileDialogs.h"

#include <QFileDialog>

namespace pensilio::grid {

QStringList qtNameFilters(const QString &fileTypes)
{
    QStringList out;
    const QStringList parts = fileTypes.split(QLatin1Char('|'));
    // Parts are taken in pairs. A trailing description with no pattern is dropped, so "Filters
    // (*.flt)|*.flt|All files|*.*" gives two filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // Qt separates patterns by spaces, so "*.flt;*.txt" becomes "*.flt *.txt".
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        QString compact = description;
        compact.remove(QLatin1Char(' '));
        // Spaces are ignored on both sides. "Filters ( *.flt )" compacts to "Filters(*.flt)",
        // which ends with "(*.flt)" and is kept as it is. Plain "Filters" becomes "Filters
        // (*.flt)".
        if (compact.endsWith(QLatin1Char('(') + QString(patterns).remove(QLatin1Char(' ')) +
                             QLatin1Char(')')))
            out << description;
        else
            out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

namespace {
void prepare(QFileDialog &dialog, const FilterFileRequest &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setNameFilters(qtNameFilters(request.fileTypes));
    dialog.setDefaultSuffix(request.defaultSuffix);
}
} // namespace

QString QtFilterFileDialogs::openFileName(QWidget *parent, const FilterFileRequest &request)
{
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog and an accepted one with no selection both give the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString QtFilterFileDialogs::saveFileName(QWidget *parent, const FilterFileRequest &request)
{
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The builder asks about overwriting itself, so that the question is the same everywhere.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The proposed name is preselected, so the user can accept it as it is.
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace pensilio::grid
