// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/PageStore.h"

namespace pensilio::report {

// Nothing else needs setting up: paper starts at 210 by 297 mm, and title and styles start empty.
PageStore::PageStore(QObject *parent) : QObject(parent) {}

void PageStore::pageFinished(int number, QByteArray commands)
{
    // The number is not kept; a page's index is its place in the store, so pages are held in the
    // order the run finishes them.
    Q_UNUSED(number)
    m_pages.push_back(std::move(commands));
    // Viewers are given the new count, so the first page arriving emits pageAdded(1).
    Q_EMIT pageAdded(pageCount());
}

const QByteArray &PageStore::page(int index) const
{
    // A single empty array shared by every out-of-range call, so the reference returned stays
    // valid after the call.
    static const QByteArray none;
    return hasPage(index) ? m_pages[static_cast<size_t>(index)] : none;
}

void PageStore::replace(const QString &title, const QSizeF &paper, PageStyles styles,
                        std::vector<QByteArray> pages)
{
    m_title = title;
    m_paper = paper;
    m_styles = std::move(styles);
    m_pages = std::move(pages);
    Q_EMIT reset();
}

void PageStore::clear()
{
    // Title and paper size keep their values; only the styles and the pages go.
    m_styles.clear();
    m_pages.clear();
    Q_EMIT reset();
}

qsizetype PageStore::commandBytes() const
{
    qsizetype bytes = 0;
    // Capacity counts reserved room as well as used bytes.
    for (const QByteArray &page : m_pages)
        bytes += page.capacity();
    return bytes;
}

} // namespace pensilio::report
