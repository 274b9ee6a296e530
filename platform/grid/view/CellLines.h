// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a cell's text takes the text lines its cell has: whole on one line when it fits, otherwise
// broken at blanks so that nothing is cut while it fits in the lines there are.

#include <QStringList>

class QFontMetrics;

namespace pensilio::grid {

// The lines to draw for 'text' in a cell 'width' pixels wide with room for 'maxLines' lines.
// Each line takes as many blank-separated words as fit; only what the last line cannot hold is
// cut, with an ellipsis, as is a single word wider than the cell.
QStringList cellLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

} // namespace pensilio::grid
