// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/PageRenderer.h"

#include "platform/core/Cp1252.h"
#include "platform/report/layout/FontMeasurer.h"
#include "platform/report/layout/PageCommands.h"
#include "platform/report/layout/PageStyles.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace pensilio::report {

namespace {

class PainterVisitor final : public PageVisitor
{
public:
    using Glyphs = PageRenderer::Glyphs;

    PainterVisitor(QPainter &painter, const PageStyles &styles, const std::vector<QFont> &fonts,
                   const std::vector<std::unique_ptr<Glyphs>> &glyphs, double scale)
        : m_painter(painter), m_styles(styles), m_fonts(fonts), m_glyphs(glyphs), m_scale(scale)
    {}

    void fillRect(const QRectF &mm, int color) override
    {
        m_painter.fillRect(toDevice(mm), colorOf(color));
    }

    void text(const QRectF &box, int font, int color, TextFlag flags, int background,
              QByteArrayView text) override
    {
        const QRectF rect = toDevice(box);
        const auto f = static_cast<quint8>(flags);
        if (f & static_cast<quint8>(TextFlag::Opaque))
            m_painter.fillRect(rect, colorOf(background));
        if (text.isEmpty())
            return;
        m_painter.setPen(colorOf(color));
        if (drawGlyphs(rect, font, f, text))
            return;
        m_painter.setFont(m_fonts[static_cast<size_t>(font)]);
        const int align =
            Qt::AlignTop | Qt::TextSingleLine |
            ((f & static_cast<quint8>(TextFlag::Centred)) ? Qt::AlignHCenter : Qt::AlignLeft);
        // A centred text may be wider than its box; it overflows both sides evenly.
        m_painter.drawText(rect, align | Qt::TextDontClip,
                           cp1252::toUnicode(text.data(), text.size()));
    }

    void hairline(double x1, double y1, double x2, double y2, int color) override
    {
        QPen pen(colorOf(color));
        pen.setWidth(0);
        pen.setCosmetic(true);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(x1 * m_scale, y1 * m_scale),
                           QPointF(x2 * m_scale, y2 * m_scale));
    }

private:
    // The text's glyphs at the advances the layout measured, each byte's glyph looked up in a
    // table: the same places the shaped text would take, without shaping every line again
    // (which, at the layout's large sizes, reloads each glyph's outline for its advance).
    bool drawGlyphs(const QRectF &rect, int font, quint8 flags, QByteArrayView text)
    {
        const Glyphs *glyphs = m_glyphs.empty() ? nullptr : m_glyphs[size_t(font)].get();
        if (!glyphs)
            return false;
        const auto count = static_cast<size_t>(text.size());
        m_indexes.resize(count);
        m_positions.resize(count);
        double x = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(text[qsizetype(i)]);
            if (!glyphs->drawn[byte])
                return false;
            m_indexes[i] = glyphs->index[byte];
            m_positions[i] = QPointF(x, 0);
            x += glyphs->advance[byte];
        }
        double left = rect.x();
        // A centred text may be wider than its box; it overflows both sides evenly.
        if (flags & static_cast<quint8>(TextFlag::Centred))
            left += (rect.width() - x) / 2;
        const double baseline = rect.y() + glyphs->ascent;
        QGlyphRun run;
        run.setRawFont(glyphs->raw);
        run.setRawData(m_indexes.data(), m_positions.data(), int(count));
        m_painter.drawGlyphRun(QPointF(left, baseline), run);
        if (glyphs->underline)
            underline(left, baseline, x, *glyphs);
        return true;
    }

    // Where and how thick Qt's text layout underlines a line of this font.
    void underline(double left, double baseline, double width, const Glyphs &glyphs)
    {
        QPen pen = m_painter.pen();
        pen.setWidthF(glyphs.lineWidth);
        pen.setCapStyle(Qt::FlatCap);
        const QPen text = m_painter.pen();
        m_painter.setPen(pen);
        const double y = baseline + glyphs.underlineOffset;
        m_painter.drawLine(QPointF(std::floor(left), y), QPointF(std::floor(left + width), y));
        m_painter.setPen(text);
    }

    QRectF toDevice(const QRectF &mm) const
    {
        return QRectF(mm.x() * m_scale, mm.y() * m_scale, mm.width() * m_scale,
                      mm.height() * m_scale);
    }
    QColor colorOf(int index) const
    {
        return QColor::fromRgba(m_styles.colors()[static_cast<size_t>(index)]);
    }

    QPainter &m_painter;
    const PageStyles &m_styles;
    const std::vector<QFont> &m_fonts;
    const std::vector<std::unique_ptr<Glyphs>> &m_glyphs;
    double m_scale;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
};

std::unique_ptr<PageRenderer::Glyphs> glyphsOf(const QFont &font)
{
    // Lines over or through a text are left to the text layout.
    if (font.strikeOut() || font.overline())
        return nullptr;
    auto glyphs = std::make_unique<PageRenderer::Glyphs>();
    glyphs->raw = QRawFont::fromFont(font);
    if (!glyphs->raw.isValid())
        return nullptr;
    const QFontMetricsF metrics(font);
    glyphs->ascent = metrics.ascent();
    glyphs->underline = font.underline();
    glyphs->lineWidth = metrics.lineWidth();
    // As the text layout places it: rounded away from the text, but inside the descent.
    glyphs->underlineOffset = std::ceil(metrics.underlinePos()) + 0.5;
    if (metrics.underlinePos() <= metrics.descent())
        glyphs->underlineOffset = std::min(glyphs->underlineOffset, metrics.descent() - 0.5);
    // Control characters, and characters the font lacks (which the text layout takes from
    // another font), are left to the text layout.
    for (int byte = 0x20; byte < 256; ++byte) {
        const QString character = cp1252::toUnicode(static_cast<unsigned char>(byte));
        const QList<quint32> index = glyphs->raw.glyphIndexesForString(character);
        if (index.size() != 1 || index[0] == 0)
            continue;
        const auto b = static_cast<size_t>(byte);
        glyphs->index[b] = index[0];
        // The layout's own measure of the character, so the text ends where it was laid out.
        glyphs->advance[b] = metrics.horizontalAdvance(character);
        glyphs->drawn[b] = true;
    }
    return glyphs;
}

} // namespace

PageRenderer::PageRenderer(QPainter &painter, const PageStyles &styles, double dotsPerMm)
    : m_painter(painter), m_styles(styles), m_scale(dotsPerMm)
{
    for (const FontSpec &spec : styles.fonts())
        m_fonts.push_back(layoutFont(spec));
    // A device of its own kind (one that records what it is given, say) is handed the text
    // itself; every other draws the glyphs.
    const QPaintEngine *engine = painter.paintEngine();
    if (engine && engine->type() != QPaintEngine::User) {
        for (const QFont &font : m_fonts)
            m_glyphs.push_back(glyphsOf(font));
    }
}

bool PageRenderer::render(QByteArrayView page)
{
    // The page is drawn in dots of the layout resolution, scaled to the device's: every device
    // then draws each text exactly as wide as the layout measured it, whatever its own dots.
    m_painter.save();
    m_painter.scale(m_scale / kLayoutDotsPerMm, m_scale / kLayoutDotsPerMm);
    PainterVisitor visitor(m_painter, m_styles, m_fonts, m_glyphs, kLayoutDotsPerMm);
    const bool whole = visitPage(page, m_styles, visitor);
    m_painter.restore();
    return whole;
}

} // namespace pensilio::report
