// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/view/CellLines.h"

#include <QFontMetrics>

namespace pensilio::grid {

// Fills lines greedily with words split at single spaces; empty parts are dropped, so a run of
// blanks becomes one. When the lines run out, every remaining word joins the last line, which is
// then cut with an ellipsis. The first word of a line is always taken, even when it alone is too
// wide.
QStringList cellLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    const auto fit = [&metrics, width](const QString &line) {
        return metrics.horizontalAdvance(line) <= width
                   ? line
                   : metrics.elidedText(line, Qt::ElideRight, width);
    };
    if (maxLines <= 1 || metrics.horizontalAdvance(text) <= width)
        return {fit(text)};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    qsizetype next = 0;
    for (; next < words.size(); ++next) {
        const QString longer = line.isEmpty() ? words[next] : line + QLatin1Char(' ') + words[next];
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        // Stops at the word that did not fit; next keeps its index so the rest can be joined on.
        if (lines.size() + 1 == maxLines)
            break; // the last line takes the rest, cut
        lines << line;
        line = words[next];
    }
    if (next < words.size())
        line += QLatin1Char(' ') + words.mid(next).join(QLatin1Char(' '));
    lines << line;
    for (QString &l : lines)
        l = fit(l);
    return lines;
}

} // namespace pensilio::grid
