/*
 * Writes the memo grid's view to an HTML page in the given folder and asks the desktop shell to
 * open it. The widget overload builds an export grid from the widget's model and look, then hands
 * it to the other overload. That overload builds the export request and opens the page only after
 * the export returns.
 */
#include "output/HtmlList.h"

#include "output/OpenWithShell.h"
#include "platform/core/DesktopShell.h"
#include "platform/grid/export/HtmlViewSource.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/grid/view/GridExportLook.h"
#include "platform/memdata/Table.h"

#include <QGuiApplication>

namespace pensilio {

namespace {
const QString kPage = QStringLiteral("MemoLst.html");
}

const grid::HtmlSystemColors &htmlSystemColors()
{
    // The palette is read only at the first call, so a later palette change never reaches the
    // export's colours.
    static const grid::HtmlSystemColors colors =
        grid::HtmlSystemColors::fromPalette(QGuiApplication::palette());
    return colors;
}

void StampaHTMLselezione1Click(const memdata::Table &ScadData, grid::ExportGrid &cxGrid1,
                               DesktopShell &shell, const QString &folder)
{
    if (ScadData.recordCount() == 0)
        return;
    grid::ExportRequest request;
    request.fileName = folder + kPage;
    request.kind = int(grid::ExportKind::Html);
    request.extension = QStringLiteral("html");
    request.expand = true;
    request.saveAll = true;
    request.nativeFormat = false;
    grid::exportGrid(cxGrid1, request);
    // The shell gets the bare page name, with the folder as its working folder, which is where the
    // export wrote folder + kPage.
    OpenWithShell(shell, kPage, QString(), folder, DesktopShell::Show);
}

void StampaHTMLselezione1Click(const memdata::Table &ScadData, grid::BandedGridView &cxGrid1,
                               DesktopShell &shell, const QString &folder)
{
    if (ScadData.recordCount() == 0)
        return;
    grid::GridViewModel *model = cxGrid1.model();
    std::unique_ptr<grid::GridViewModelHtmlSource> source;
    // A view with no model gets a null source, and the export grid is still built and exported.
    if (model)
        source = std::make_unique<grid::GridViewModelHtmlSource>(*model);
    grid::ExportGrid grid{true, source.get(), grid::exportLookOf(cxGrid1, htmlSystemColors())};
    StampaHTMLselezione1Click(ScadData, grid, shell, folder);
}

} // namespace pensilio
