// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/BevelPanel.h"

#include "platform/widgets/WidgetsAccessibility.h"

#include <QPainter>

namespace pensilio::widgets {

namespace {

// Draws 'width' nested one-pixel rectangles, light at top and left, dark at bottom and right;
// returns the rectangle left inside them.
QRect drawBevel(QPainter &p, QRect r, int width, const QColor &topLeft, const QColor &bottomRight)
{
    // The loop also stops once the rectangle has shrunk to nothing, so a bevel wider than half the
    // panel draws only the rings that fit and returns an empty rectangle.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // Each pass draws one ring and moves all four edges inward by a pixel, so the next ring
        // sits just inside it.
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

// A Space bevel draws nothing but still takes its width, so only None adds no room to the frame.
int bevelSpace(BevelPanel::Bevel bevel, int width)
{
    return bevel == BevelPanel::Bevel::None ? 0 : width;
}

} // namespace

BevelPanel::BevelPanel(QWidget *parent) : QWidget(parent)
{
    installWidgetsAccessibility();
    // paintEvent fills the whole rect before drawing, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sets the contents margins from the default bevels before any setter runs.
    updateFrame();
}

void BevelPanel::setOuterBevel(Bevel bevel, int width)
{
    m_outer = bevel;
    // Negative widths are clamped to zero here and in the other setters, so frameWidth never
    // shrinks the margins below the line of the single border.
    m_outerWidth = std::max(0, width);
    updateFrame();
}

void BevelPanel::setInnerBevel(Bevel bevel, int width)
{
    m_inner = bevel;
    m_innerWidth = std::max(0, width);
    updateFrame();
}

void BevelPanel::setBorderWidth(int width)
{
    m_borderWidth = std::max(0, width);
    updateFrame();
}

void BevelPanel::setSingleBorder(bool on)
{
    m_singleBorder = on;
    updateFrame();
}

void BevelPanel::setColorRole(QPalette::ColorRole role)
{
    // Clearing the fixed colour makes color() fall back to this role again.
    m_colorRole = role;
    m_color = QColor();
    update();
}

void BevelPanel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor BevelPanel::color() const
{
    return m_color.isValid() ? m_color : palette().color(m_colorRole);
}

void BevelPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void BevelPanel::setCaptionFont(const QFont &font)
{
    m_captionFont = font;
    m_hasCaptionFont = true;
    update();
}

QFont BevelPanel::captionFont() const
{
    return m_hasCaptionFont ? m_captionFont : font();
}

void BevelPanel::setCaptionColorRole(QPalette::ColorRole role)
{
    m_captionRole = role;
    m_captionColor = QColor();
    update();
}

void BevelPanel::setCaptionColor(const QColor &color)
{
    m_captionColor = color;
    update();
}

QColor BevelPanel::captionColor() const
{
    return m_captionColor.isValid() ? m_captionColor : palette().color(m_captionRole);
}

void BevelPanel::setCaptionAlignment(Qt::Alignment alignment)
{
    m_captionAlignment = alignment;
    update();
}

int BevelPanel::frameWidth() const
{
    // With the single border on, a Raised outer bevel of 2, a border of 3 and a Lowered inner
    // bevel of 1, the frame is 1 + 2 + 3 + 1 = 7 pixels on each side.
    return (m_singleBorder ? 1 : 0) + bevelSpace(m_outer, m_outerWidth) + m_borderWidth +
           bevelSpace(m_inner, m_innerWidth);
}

void BevelPanel::updateFrame()
{
    const int w = frameWidth();
    // The margins equal the painted frame, so contentsRect(), and any layout set on the panel,
    // starts where the drawing in paintEvent ends.
    setContentsMargins(w, w, w, w);
    update();
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color());

    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    QRect r = rect();
    // The single border is drawn first, in the Shadow colour on all four sides, so the bevels come
    // inside it.
    if (m_singleBorder)
        r = drawBevel(p, r, 1, palette().color(QPalette::Shadow),
                      palette().color(QPalette::Shadow));
    auto bevel = [&](Bevel kind, int width) {
        switch (kind) {
        case Bevel::None:
            break;
        case Bevel::Raised:
            r = drawBevel(p, r, width, light, dark);
            break;
        case Bevel::Lowered:
            r = drawBevel(p, r, width, dark, light);
            break;
        case Bevel::Space:
            // Leaves a ring of the panel's fill colour instead of drawn lines.
            r.adjust(width, width, -width, -width);
            break;
        }
    };
    bevel(m_outer, m_outerWidth);
    // The border is only skipped over; the fillRect above has already painted it in the panel's
    // colour.
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    bevel(m_inner, m_innerWidth);

    // The caption goes in whatever is left inside the frame; when the frame has used up the whole
    // panel, nothing is drawn.
    if (!m_caption.isEmpty() && r.isValid()) {
        p.setFont(captionFont());
        p.setPen(captionColor());
        p.drawText(r, int(m_captionAlignment) | Qt::TextSingleLine, m_caption);
    }
}

} // namespace pensilio::widgets
