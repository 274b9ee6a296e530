// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text metrics of real fonts, the same on every device: each font is measured by its unhinted
// outlines at one fixed, high resolution, and every device draws it at that size scaled to its
// own dots. The preview and the printer then break lines and pages alike.

#include "platform/report/layout/TextMeasurer.h"

#include <QFont>
#include <array>
#include <memory>
#include <vector>

namespace pensilio::report {

// The resolution that layout and drawing share: 50 dots to the point, so whole and half point
// sizes give whole pixel sizes and nothing is rounded to a device's dots, while the fonts stay
// small enough for the glyph caches.
constexpr double kLayoutDotsPerInch = 3600;
constexpr double kLayoutDotsPerMm = kLayoutDotsPerInch / 25.4;

// The Qt font for a font of the template, sized in dots of the layout resolution.
QFont layoutFont(const FontSpec &spec);

class FontMeasurer final : public TextMeasurer
{
public:
    FontMeasurer();
    ~FontMeasurer() override;

    double textWidth(const FontSpec &font, QByteArrayView text) const override;
    double lineHeight(const FontSpec &font) const override;
    const std::array<double, 256> *advances(const FontSpec &font) const override;

private:
    // Advances per byte are read once per font: a million notes then measure by table look-up.
    struct Metrics
    {
        FontSpec spec;
        std::array<double, 256> advance{};
        double lineHeight = 0;
    };
    const Metrics &metricsFor(const FontSpec &font) const;

    mutable std::vector<std::unique_ptr<Metrics>> m_cache;
    mutable const Metrics *m_last = nullptr;
};

} // namespace pensilio::report
