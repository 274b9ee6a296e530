// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export's look is read from the widget here, so that the exporter itself knows no widgets.

#include "platform/grid/export/HtmlTableBuilder.h"

namespace pensilio::grid {

class BandedGridView;

// The look of a grid widget as it stands, with the desktop colours the caller captured.
HtmlExportLook exportLookOf(const BandedGridView &widget, const HtmlSystemColors &system);

} // namespace pensilio::grid
