// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/PageStyles.h"

namespace pensilio::report {

size_t qHash(const FontSpec &font, size_t seed) noexcept
{
    return qHashMulti(seed, font.family, font.pointSize, font.bold, font.italic, font.underline);
}

int PageStyles::fontIndex(const FontSpec &font)
{
    // Texts in a row often share a font, so the font returned last is compared directly before any
    // hashing; m_lastFont of -1 skips this.
    if (m_lastFont >= 0 && m_fonts[static_cast<size_t>(m_lastFont)] == font)
        return m_lastFont;
    const auto found = m_fontIndex.constFind(font);
    if (found != m_fontIndex.constEnd()) {
        m_lastFont = found.value();
        return m_lastFont;
    }
    // A new font takes the next index, so each index is its position in fonts() and stays fixed
    // until clear().
    m_fonts.push_back(font);
    m_lastFont = static_cast<int>(m_fonts.size()) - 1;
    m_fontIndex.insert(font, m_lastFont);
    return m_lastFont;
}

int PageStyles::colorIndex(QRgb color)
{
    // Colours have no last-used shortcut; every call goes through the hash.
    const auto found = m_colorIndex.constFind(color);
    if (found != m_colorIndex.constEnd())
        return found.value();
    m_colors.push_back(color);
    const int index = static_cast<int>(m_colors.size()) - 1;
    // Numbering works as for fonts: the third distinct colour gets index 2, and asking again
    // returns 2.
    m_colorIndex.insert(color, index);
    return index;
}

void PageStyles::clear()
{
    m_fonts.clear();
    m_colors.clear();
    m_fontIndex.clear();
    m_colorIndex.clear();
    // Back to -1 so fontIndex skips its shortcut rather than reading the emptied m_fonts.
    m_lastFont = -1;
}

} // namespace pensilio::report
