// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/GridExportLook.h"

#include "platform/grid/view/BandedGridView.h"

namespace pensilio::grid {

// Gathers a widget's column layout, palette and font, with the desktop colours the caller
// captured, into one value the HTML exporter uses without touching the widget.
HtmlExportLook exportLookOf(const BandedGridView &widget, const HtmlSystemColors &system)
{
    HtmlExportLook look;
    look.layout = widget.columnLayout();
    look.palette = widget.palette();
    look.font = widget.font();
    look.system = system;
    return look;
}

} // namespace pensilio::grid
