// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a page's recorded commands with a painter on any device: the preview's screen, an image
// or a printer, each at the layout's own metrics. One renderer serves a device for many pages,
// so its fonts are made once.

#include <QByteArrayView>
#include <QFont>
#include <QRawFont>
#include <array>
#include <memory>
#include <vector>

class QPainter;

namespace pensilio::report {

class PageStyles;

class PageRenderer
{
public:
    // 'dotsPerMm' is the painter's scale: device dots per millimetre of paper.
    PageRenderer(QPainter &painter, const PageStyles &styles, double dotsPerMm);
    // False when the page does not decode; what came before the fault is drawn.
    bool render(QByteArrayView page);

    // A font's glyph for each byte of the pages' code page, with the advance the layout
    // measured it by, in dots of the layout resolution.
    struct Glyphs
    {
        QRawFont raw;
        std::array<quint32, 256> index{};
        std::array<double, 256> advance{};
        std::array<bool, 256> drawn{}; // false: the byte is drawn as shaped text
        double ascent = 0;
        bool underline = false;
        double underlineOffset = 0; // below the baseline
        double lineWidth = 0;
    };

private:
    QPainter &m_painter;
    const PageStyles &m_styles;
    double m_scale;
    std::vector<QFont> m_fonts;
    // Per font; none where every text goes through Qt's text layout.
    std::vector<std::unique_ptr<Glyphs>> m_glyphs;
};

} // namespace pensilio::report
