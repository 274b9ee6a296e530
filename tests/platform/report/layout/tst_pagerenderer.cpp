// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer draws each text's glyphs at the layout's advances: the ink must fall where Qt's
// own text layout of the same line, in the same font, puts it.

#include "platform/report/layout/FontMeasurer.h"
#include "platform/report/layout/PageCommands.h"
#include "platform/report/layout/PageRenderer.h"
#include "platform/report/layout/PageStyles.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pensilio::report;

namespace {

FontSpec font(const char *family, double points, bool bold = false, bool underline = false)
{
    FontSpec f;
    f.family = QString::fromLatin1(family);
    f.pointSize = points;
    f.bold = bold;
    f.underline = underline;
    return f;
}

// What the renderer drew before it drew glyphs: each line through Qt's text layout.
class LaidOutText final : public PageVisitor
{
public:
    LaidOutText(QPainter &painter, const PageStyles &styles) : m_painter(painter), m_styles(styles)
    {}
    void fillRect(const QRectF &, int) override {}
    void hairline(double, double, double, double, int) override {}
    void text(const QRectF &box, int font, int color, TextFlag flags, int,
              QByteArrayView text) override
    {
        const QRectF rect(box.x() * kLayoutDotsPerMm, box.y() * kLayoutDotsPerMm,
                          box.width() * kLayoutDotsPerMm, box.height() * kLayoutDotsPerMm);
        m_painter.setFont(layoutFont(m_styles.fonts()[size_t(font)]));
        m_painter.setPen(QColor::fromRgba(m_styles.colors()[size_t(color)]));
        const int align = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                          (flags == TextFlag::Centred ? Qt::AlignHCenter : Qt::AlignLeft);
        m_painter.drawText(rect, align, QString::fromLatin1(text.data(), text.size()));
    }

private:
    QPainter &m_painter;
    const PageStyles &m_styles;
};

QImage blank(double dotsPerMm)
{
    QImage image(qRound(120 * dotsPerMm), qRound(60 * dotsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Pixels whose grey differs by more than a faint edge's shade.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 96;
    return count;
}

int ink(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

} // namespace

class tst_PageRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void glyphsFallWhereLaidOutTextDoes_data();
    void glyphsFallWhereLaidOutTextDoes();
};

void tst_PageRenderer::glyphsFallWhereLaidOutTextDoes_data()
{
    QTest::addColumn<double>("dotsPerInch");
    QTest::newRow("screen") << 96.0;
    QTest::newRow("printer") << 300.0;
}

void tst_PageRenderer::glyphsFallWhereLaidOutTextDoes()
{
    QFETCH(double, dotsPerInch);
    const double dotsPerMm = dotsPerInch / 25.4;
    PageStyles styles;
    const int black = styles.colorIndex(qRgb(0, 0, 0));
    const int plain = styles.fontIndex(font("Courier New", 8));
    const int boldUnderlined = styles.fontIndex(font("Courier New", 8, true, true));
    const int sans = styles.fontIndex(font("Arial", 12));
    QByteArray page;
    PageWriter writer(page);
    // Latin-1 letters are the same bytes in the pages' code page, so the reference reads them
    // as Latin-1.
    writer.text({5, 5, 110, 4.5}, plain, black, TextFlag::None, 0,
                "Riunione con l'amministratore: citt\xe0, perch\xe9, cos\xec 1234567890");
    writer.text({5, 12, 110, 4.5}, boldUnderlined, black, TextFlag::None, 0,
                "01/02/2025 08:30   Scadenza IVA trimestrale");
    writer.text({5, 20, 110, 6}, sans, black, TextFlag::Centred, 0, "STAMPA MEMO centrata");
    // Wider than its box: it overflows both sides evenly.
    writer.text({40, 30, 20, 6}, sans, black, TextFlag::Centred, 0,
                "Un titolo molto pi\xf9 largo della sua casella");
    writer.text({5, 40, 110, 4.5}, plain, black, TextFlag::None, 0, "WWWWWWWWWWiiiiiiiiii....");
    writer.text({5, 48, 110, 4.5}, boldUnderlined, black, TextFlag::Centred, 0,
                "Titolo sottolineato e centrato");

    QImage drawn = blank(dotsPerMm);
    {
        QPainter painter(&drawn);
        QVERIFY(PageRenderer(painter, styles, dotsPerMm).render(page));
    }
    QImage laidOut = blank(dotsPerMm);
    {
        QPainter painter(&laidOut);
        painter.scale(dotsPerMm / kLayoutDotsPerMm, dotsPerMm / kLayoutDotsPerMm);
        LaidOutText reference(painter, styles);
        QVERIFY(visitPage(page, styles, reference));
    }
    const int inked = ink(laidOut);
    QVERIFY(inked > 500);
    // Edges may round to the next shade; a glyph a pixel off would differ along every stroke.
    const int differ = differing(drawn, laidOut);
    QVERIFY2(differ <= inked / 50,
             qPrintable(QStringLiteral("%1 of %2 inked pixels differ").arg(differ).arg(inked)));
}

QTEST_MAIN(tst_PageRenderer)
#include "tst_pagerenderer.moc"
