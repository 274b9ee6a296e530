// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/PageView.h"

#include "platform/core/AccessibleAnnouncements.h"
#include "platform/report/PageAccessible.h"
#include "platform/report/layout/PageReading.h"
#include "platform/report/layout/PageRenderer.h"
#include "platform/report/layout/PageStore.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

namespace pensilio::report {

namespace {
// The real size on a screen of 96 dots per inch; Qt scales for other screens.
constexpr double kFullPixelsPerMm = 96 / 25.4;
// The gap is kept on every side of the sheet and is counted twice in each dimension.
constexpr int kGap = 8; // grey space around the page
} // namespace

// With the default viewport of 800×600 the view gets a size before any scroll area reports one.
PageView::PageView(const PageStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    installPageAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    updateSize();
}

// The old text is read before the page changes, so the update event can carry both texts. Clearing
// m_textValid makes the next readingText build the text anew.
void PageView::setPage(int index)
{
    const QString before = readingText();
    const bool samePage = index == m_page;
    m_page = index;
    m_textValid = false;
    update();
    if (samePage && readingText() == before)
        return; // nothing a reader has not heard, and its caret stays where it is
    m_caret = 0;
    if (!accessibility::isHeard())
        return;
    // The reader hears the new page's name and finds its text where the old one was, the caret
    // at its start.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    accessibility::announce(named);
    // The text update sends the old and the new text with the caret set back to 0.
    QAccessibleTextUpdateEvent text(this, 0, before, readingText());
    text.setCursorPosition(0);
    accessibility::announce(text);
}

// Built on first use after a change. A page the store lacks, including -1, reads as the empty
// text.
const QString &PageView::readingText() const
{
    if (!m_textValid) {
        m_text = m_store.hasPage(m_page) ? report::readingText(m_store.page(m_page), m_store.styles())
                                         : QString();
        m_textValid = true;
    }
    return m_text;
}

QString PageView::pageName() const
{
    if (!m_store.hasPage(m_page))
        return QStringLiteral("Page");
    // The index counts from 0 and the name counts from 1, so index 0 of 3 pages reads "Page 1 of
    // 3".
    return QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(m_store.pageCount());
}

void PageView::setReadingCaret(int offset)
{
    // An offset of 50 on a text of 30 characters becomes 30. An offset that is already the caret
    // sends no event.
    const int bounded = qBound(0, offset, int(readingText().size()));
    if (bounded == m_caret)
        return;
    m_caret = bounded;
    if (accessibility::isHeard()) {
        QAccessibleTextCursorEvent moved(this, m_caret);
        accessibility::announce(moved);
    }
}

void PageView::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    updateSize();
}

void PageView::setViewportSize(const QSize &size)
{
    m_viewport = size;
    updateSize();
}

// The space left inside the gaps is at least 1 pixel. For Width with a viewport 816 wide and paper
// 210 mm wide, (816 - 16) / 210 is about 3.81 pixels per millimetre. Fit takes the smaller of the
// width and height ratios.
double PageView::pixelsPerMm() const
{
    const QSizeF paper = m_store.paperSize();
    const double availableWidth = qMax(1, m_viewport.width() - 2 * kGap);
    const double availableHeight = qMax(1, m_viewport.height() - 2 * kGap);
    switch (m_zoom) {
    case Zoom::Full:
        return kFullPixelsPerMm;
    case Zoom::Width:
        return availableWidth / paper.width();
    case Zoom::Fit:
        return qMin(availableWidth / paper.width(), availableHeight / paper.height());
    }
    // Reached only by a value outside the three zooms.
    return kFullPixelsPerMm;
}

void PageView::updateSize()
{
    const double scale = pixelsPerMm();
    const QSizeF paper = m_store.paperSize();
    // Rounding up keeps the last partial pixel of paper inside the view. Growing to the viewport
    // fills the space with grey when the page is smaller.
    const QSize size(qCeil(paper.width() * scale) + 2 * kGap,
                     qCeil(paper.height() * scale) + 2 * kGap);
    setFixedSize(size.expandedTo(m_viewport));
    update();
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const double scale = pixelsPerMm();
    const QSizeF paper = m_store.paperSize() * scale;
    // The sheet is centred across the width, but never closer than the gap to the left edge.
    const double left = qMax(double(kGap), (width() - paper.width()) / 2);
    const QRectF sheet(QPointF(left, kGap), paper);
    painter.fillRect(sheet, Qt::white);
    // Without a page, the blank white sheet is still drawn.
    if (m_page < 0 || m_page >= m_store.pageCount())
        return;
    painter.setClipRect(sheet);
    // The renderer draws from the sheet's corner in millimetres times the scale, and the clip
    // keeps its output on the sheet.
    painter.translate(sheet.topLeft());
    painter.setRenderHint(QPainter::TextAntialiasing);
    PageRenderer renderer(painter, m_store.styles(), scale);
    renderer.render(m_store.page(m_page));
}

} // namespace pensilio::report
