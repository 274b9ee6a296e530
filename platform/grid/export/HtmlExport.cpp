/*
 * Runs one export: refuses a grid without an active level or view and any kind but HTML, expands
 * groups as asked, builds the whole cell table, and only then creates the file, writes the page
 * and commits it.
 */
#include "platform/grid/export/HtmlExport.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Error.h"
#include "platform/grid/StockTexts.h"
#include "platform/grid/export/HtmlOutputFile.h"
#include "platform/grid/export/HtmlViewSource.h"
#include "platform/grid/export/HtmlWriter.h"

namespace pensilio::grid {

QString withExtension(const QString &fileName, const QString &extension)
{
    // The last slash of either kind bounds the search, so a dot in a folder name is no extension:
    // "a.b/notes" gives "a.b/notes.html", "notes.txt" gives "notes.html".
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QLatin1Char('.') + extension;
}

void exportGrid(ExportGrid &grid, const ExportRequest &request)
{
    if (!grid.hasActiveLevel)
        throw Error(stockText(QStringLiteral("Active grid level does not exist")));
    if (!grid.view)
        throw Error(stockText(QStringLiteral("Grid view does not exist")));
    if (request.kind != int(ExportKind::Html))
        throw Error(QStringLiteral("Unsupported export type: %1").arg(request.kind));
    const QString path = withExtension(request.fileName, request.extension);

    HtmlViewSource &view = *grid.view;
    if (request.expand) {
        if (request.saveAll) {
            view.expandAllGroups();
        } else {
            // With saveAll off, only the focused row is expanded, and only when it is a group row
            // inside the view.
            const int focused = view.focusedRow();
            if (focused >= 0 && focused < view.rowCount() &&
                view.rowAt(focused).kind == RowKind::Group)
                view.expandGroup(focused);
        }
    }

    HtmlTableBuilder builder(view, grid.look);
    const HtmlPage page = builder.build(request.saveAll ? HtmlTableBuilder::Rows::All
                                                        : HtmlTableBuilder::Rows::Focused);

    // Escaped like a cell's text: a folder named with "<" or "&" must not break the page.
    const QByteArray title = escapeMarkup(cp1252::fromUnicode(path));
    HtmlOutputFile file(path);
    writeHtmlDocument(title, page.cells, page.styles, view,
                      [&file](std::string_view bytes) { file.write(bytes); });
    // Commit comes last, after the whole page has gone through the file's write callback.
    file.commit();
}

} // namespace pensilio::grid
