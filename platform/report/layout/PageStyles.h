// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts and colours that the drawing commands of a set of pages refer to by number, so a
// page holds each only once however many texts use it. Each is found by hash, so a file's tens of
// thousands of colours load in one pass.

#include "platform/report/layout/ReportTemplate.h"

#include <QHash>
#include <QRgb>
#include <vector>

namespace pensilio::report {

size_t qHash(const FontSpec &font, size_t seed = 0) noexcept;

class PageStyles
{
public:
    int fontIndex(const FontSpec &font);
    int colorIndex(QRgb color);

    const std::vector<FontSpec> &fonts() const { return m_fonts; }
    const std::vector<QRgb> &colors() const { return m_colors; }
    void clear();

private:
    std::vector<FontSpec> m_fonts;
    std::vector<QRgb> m_colors;
    QHash<FontSpec, int> m_fontIndex;
    QHash<QRgb, int> m_colorIndex;
    int m_lastFont = -1;
};

} // namespace pensilio::report
