// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/FontMeasurer.h"

#include "platform/core/Cp1252.h"

#include <QFontMetricsF>

namespace pensilio::report {

// Sizes the font in whole pixels of the layout resolution, at 50 dots per point: 10 pt gives 500
// px and 10.5 pt gives 525 px. qMax keeps a zero or tiny point size from asking for pixel size 0.
QFont layoutFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPixelSize(qMax(1, qRound(spec.pointSize * kLayoutDotsPerInch / 72)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Hinting would fit the outlines to each device's grid and change the widths with it.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a text's width is just the sum of its bytes' advances, which is how
    // textWidth and the advance table measure it.
    font.setKerning(false);
    return font;
}

FontMeasurer::FontMeasurer() = default;

FontMeasurer::~FontMeasurer() = default;

// Looks in the last font used first, then through every cached font, and measures the font only
// when neither has it. Entries are never dropped and sit behind unique_ptr, so the references and
// the pointer from advances() stay valid as the cache grows.
const FontMeasurer::Metrics &FontMeasurer::metricsFor(const FontSpec &font) const
{
    if (m_last && m_last->spec == font)
        return *m_last;
    for (const auto &m : m_cache) {
        if (m->spec == font) {
            m_last = m.get();
            return *m_last;
        }
    }
    auto m = std::make_unique<Metrics>();
    m->spec = font;
    const QFontMetricsF metrics(layoutFont(font));
    constexpr double mmPerDot = 1 / kLayoutDotsPerMm;
    // Each advance is in layout dots, turned to millimetres at 25.4/3600 mm a dot.
    for (int byte = 0; byte < 256; ++byte)
        m->advance[static_cast<size_t>(byte)] =
            metrics.horizontalAdvance(cp1252::toUnicode(static_cast<unsigned char>(byte))) *
            mmPerDot;
    m->lineHeight = metrics.height() * mmPerDot;
    m_cache.push_back(std::move(m));
    m_last = m_cache.back().get();
    return *m_last;
}

double FontMeasurer::textWidth(const FontSpec &font, QByteArrayView text) const
{
    const Metrics &m = metricsFor(font);
    double width = 0;
    for (const char c : text)
        width += m.advance[static_cast<unsigned char>(c)];
    return width;
}

const std::array<double, 256> *FontMeasurer::advances(const FontSpec &font) const
{
    return &metricsFor(font).advance;
}

double FontMeasurer::lineHeight(const FontSpec &font) const
{
    return metricsFor(font).lineHeight;
}

} // namespace pensilio::report
