// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's texts as a reader takes them in: line by line from the top, and left to right within
// a line. It is what a screen reader reads of the preview's page.

#include <QByteArrayView>
#include <QString>

namespace pensilio::report {

class PageStyles;

// The page's lines joined by "\n"; texts that share a line are joined by a blank. A page that
// does not decode gives the lines read before the fault.
QString readingText(QByteArrayView page, const PageStyles &styles);

} // namespace pensilio::report
