// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A paint device of any resolution that draws nothing and records each line of text it is given:
// the text, where it starts and how wide the device would draw it, all in millimetres of paper.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>

namespace pensilio::testing {

// Lets page layout be checked in millimetres at any resolution. metric() reports the paper in dots
// for the chosen dpi, and the inner engine turns each text item's position and width back into
// millimetres.
class RecordingDevice final : public QPaintDevice
{
public:
    // The paper defaults to 210 by 297 mm. At 300 dpi, dotsPerMm is 300 / 25.4, about 11.811.
    RecordingDevice(int dotsPerInch, QSizeF paperMm = QSizeF(210, 297))
        : m_dpi(dotsPerInch), m_paper(paperMm)
    {
        m_engine.dotsPerMm = dotsPerInch / 25.4;
    }
    // QPaintDevice asks for a non-const engine from a const method, which is why m_engine is
    // mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    double dotsPerMm() const { return m_engine.dotsPerMm; }
    // "x,y 'text' width", two decimals of a millimetre.
    const QStringList &lines() const { return m_engine.lines; }
    // The largest right edge, x plus width, of any text drawn so far, in mm; it stays 0 until text
    // is drawn.
    double rightmost() const { return m_engine.rightmost; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            // Paper millimetres times dots per mm, rounded. For example, 210 mm at 300 dpi gives
            // 210 × 11.811 = 2480.3, so 2480 dots.
            return qRound(m_paper.width() * m_engine.dotsPerMm);
        case PdmHeight:
            return qRound(m_paper.height() * m_engine.dotsPerMm);
        case PdmWidthMM:
            return qRound(m_paper.width());
        case PdmHeightMM:
            return qRound(m_paper.height());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            // Any other metric gets QPaintDevice's own answer.
            return QPaintDevice::metric(m);
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        // Claims every feature, so QPainter leaves the drawing to these overrides instead of
        // emulating any of them.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        // Begin and end always succeed. Every drawing call except text is accepted and dropped.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QTransform t = state->transform();
            // The painter's transform maps the point to device dots, and dividing by dotsPerMm
            // gives mm. At 300 dpi, a point mapped to 118.11 dots reads 10.00.
            const QPointF at = t.map(p) / dotsPerMm;
            // Only the horizontal scale m11 of the transform is applied to the width.
            const double width = item.width() * t.m11() / dotsPerMm;
            rightmost = qMax(rightmost, at.x() + width);
            lines << QStringLiteral("%1,%2 '%3' %4")
                         .arg(at.x(), 0, 'f', 2)
                         .arg(at.y(), 0, 'f', 2)
                         .arg(item.text())
                         .arg(width, 0, 'f', 2);
        }
        Type type() const override { return QPaintEngine::User; }

        // Stays 1 until the device constructor sets it from the dpi.
        double dotsPerMm = 1;
        QStringList lines;
        double rightmost = 0;
    };

    int m_dpi;
    QSizeF m_paper;
    mutable Engine m_engine;
};

} // namespace pensilio::testing
