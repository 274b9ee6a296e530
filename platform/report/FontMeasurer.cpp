// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/FontMeasurer.h"

#include "platform/core/Cp1252.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

namespace pensilio::report {

namespace {
// Used to turn the device's dots per inch into millimetres per dot, the unit in which all widths
// and heights here are given.
constexpr double kMmPerInch = 25.4;
}

// Kerning is off so that the width of a text is the plain sum of its bytes' advances, which is how
// textWidth measures it.
QFont qtFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Identical widths on every device need unhinted outlines; the layout then matches print.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// The measurer owns a 1×1 image whose resolution is the one asked for. At 96 dots per inch, 96 /
// 0.0254 rounds to 3780 dots per metre. m_ownDevice keeps the image alive and m_device points at
// it.
FontMeasurer::FontMeasurer(int dotsPerInch) : m_dpi(dotsPerInch)
{
    auto image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image->setDotsPerMeterX(dotsPerMeter);
    image->setDotsPerMeterY(dotsPerMeter);
    m_device = image.get();
    m_ownDevice = std::move(image);
}

// The device is not owned. It is used on every new font, so it has to outlive the measurer.
FontMeasurer::FontMeasurer(QPaintDevice *device) : m_device(device), m_dpi(device->logicalDpiY()) {}

FontMeasurer::~FontMeasurer() = default;

// A repeat of the last font is answered without a scan. Otherwise the cache is searched, and only
// then are metrics built. Each entry sits behind its own pointer, so references handed out earlier
// stay valid as the cache grows.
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
    const QFont qfont(qtFont(font), m_device);
    const QFontMetricsF metrics(qfont, m_device);
    // At 96 dots per inch this is 25.4 / 96, about 0.265 mm per dot.
    const double mmPerDot = kMmPerInch / m_dpi;
    // Each byte is read as a cp1252 character, so bytes above 127 get the widths of the characters
    // they stand for.
    for (int byte = 0; byte < 256; ++byte)
        m->advance[static_cast<size_t>(byte)] =
            metrics.horizontalAdvance(cp1252::toUnicode(static_cast<unsigned char>(byte))) *
            mmPerDot;
    // Lines stand a whole number of device dots apart, as the device draws them.
    m->lineHeight = QFontMetrics(qfont, m_device).height() * mmPerDot;
    m_cache.push_back(std::move(m));
    m_last = m_cache.back().get();
    return *m_last;
}

// An empty text measures 0.
double FontMeasurer::textWidth(const FontSpec &font, QByteArrayView text) const
{
    const Metrics &m = metricsFor(font);
    double width = 0;
    for (const char c : text)
        width += m.advance[static_cast<unsigned char>(c)];
    return width;
}

// The pointer leads into the cache and stays valid as long as the measurer lives.
const std::array<double, 256> *FontMeasurer::advances(const FontSpec &font) const
{
    return &metricsFor(font).advance;
}

double FontMeasurer::lineHeight(const FontSpec &font) const
{
    return metricsFor(font).lineHeight;
}

} // namespace pensilio::report
