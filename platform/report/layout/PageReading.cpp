// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/PageReading.h"

#include "platform/core/Cp1252.h"
#include "platform/report/layout/PageCommands.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace pensilio::report {

namespace {

// Texts whose tops lie this close (mm) stand on one line: fonts of one band differ a little in
// height, and a line's texts are not all set at the same top.
constexpr double kSameLineMm = 1.0;

struct PlacedText
{
    QRectF box;
    QString text;
};

class TextCollector final : public PageVisitor
{
public:
    void fillRect(const QRectF &, int) override {}
    void hairline(double, double, double, double, int) override {}
    void text(const QRectF &box, int, int, TextFlag, int, QByteArrayView text) override
    {
        const QString unicode = cp1252::toUnicode(text.data(), text.size()).trimmed();
        if (!unicode.isEmpty())
            texts.push_back({box, unicode});
    }
    std::vector<PlacedText> texts;
};

} // namespace

QString readingText(QByteArrayView page, const PageStyles &styles)
{
    TextCollector collector;
    visitPage(page, styles, collector);
    std::vector<PlacedText> &texts = collector.texts;
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText &a, const PlacedText &b) {
        return a.box.top() < b.box.top();
    });
    // A line is the run of texts whose tops stay within reach of the line's first one; inside it
    // the reader goes from left to right.
    QStringList lines;
    for (size_t start = 0; start < texts.size();) {
        size_t end = start + 1;
        while (end < texts.size() && texts[end].box.top() - texts[start].box.top() < kSameLineMm)
            ++end;
        std::stable_sort(texts.begin() + static_cast<std::ptrdiff_t>(start),
                         texts.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const PlacedText &a, const PlacedText &b) {
                             return a.box.left() < b.box.left();
                         });
        QStringList line;
        for (size_t i = start; i < end; ++i)
            line << texts[i].text;
        lines << line.join(QLatin1Char(' '));
        start = end;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace pensilio::report
