// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memdata/RowOrder.h"

namespace pensilio::memdata {

namespace {
// Blocks made in one go start half full, so that the next thousand inserts into any of them
// move no block and split none.
constexpr size_t kFreshBlock = RowOrder::kMaxBlock / 2;
// A block that an erase shrinks below this size is merged into a neighbour where the two fit in a
// fresh block.
constexpr size_t kSmallBlock = RowOrder::kMaxBlock / 4;
} // namespace

// A move that stays inside the current block only changes the offset. Any other move finds the
// block again from the absolute position, and a position at or past the end gives end().
RowOrder::const_iterator &RowOrder::const_iterator::operator+=(difference_type n)
{
    const difference_type offset = difference_type(m_offset) + n;
    if (m_block < m_order->m_blocks.size() && offset >= 0 &&
        offset < difference_type(m_order->m_blocks[m_block].size())) {
        m_offset = size_t(offset);
        return *this;
    }
    *this = m_order->iteratorAt(size_t(position() + n));
    return *this;
}

// 'm_starts' ascends, so the block holding a position is the one before the first start greater
// than it. For starts 0, 10 and 25, position 10 finds 25 at index 2, giving block 1. The position
// must be below the size.
size_t RowOrder::blockOf(size_t position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return size_t(after - m_starts.begin()) - 1;
}

RowOrder::const_iterator RowOrder::iteratorAt(size_t position) const
{
    if (position >= m_size)
        return end();
    const size_t block = blockOf(position);
    return const_iterator(this, block, position - m_starts[block]);
}

RowId RowOrder::operator[](size_t position) const
{
    const size_t block = blockOf(position);
    return m_blocks[block][position - m_starts[block]];
}

void RowOrder::shiftStarts(size_t fromBlock, qsizetype by)
{
    for (size_t b = fromBlock; b < m_starts.size(); ++b)
        m_starts[b] = size_t(qsizetype(m_starts[b]) + by);
}

// A position at or past the end appends, which also covers an empty order that has no block to
// search.
void RowOrder::insert(size_t position, RowId row)
{
    if (position >= m_size) {
        push_back(row);
        return;
    }
    const size_t block = blockOf(position);
    std::vector<RowId> &ids = m_blocks[block];
    ids.insert(ids.begin() + qsizetype(position - m_starts[block]), row);
    ++m_size;
    shiftStarts(block + 1, 1);
    // A block that reaches the maximum is split in half. The upper half starts where the lower
    // half now ends.
    if (ids.size() < kMaxBlock)
        return;
    std::vector<RowId> upper(ids.begin() + qsizetype(ids.size() / 2), ids.end());
    ids.resize(ids.size() / 2);
    const size_t upperStart = m_starts[block] + ids.size();
    m_blocks.insert(m_blocks.begin() + qsizetype(block + 1), std::move(upper));
    m_starts.insert(m_starts.begin() + qsizetype(block + 1), upperStart);
}

void RowOrder::push_back(RowId row)
{
    // Appends open a new block once the last one is half full, so appended rows fill blocks only
    // to 'kFreshBlock'.
    if (m_blocks.empty() || m_blocks.back().size() >= kFreshBlock) {
        m_starts.push_back(m_size);
        m_blocks.emplace_back().reserve(kFreshBlock);
    }
    m_blocks.back().push_back(row);
    ++m_size;
}

void RowOrder::erase(size_t position)
{
    const size_t block = blockOf(position);
    std::vector<RowId> &ids = m_blocks[block];
    ids.erase(ids.begin() + qsizetype(position - m_starts[block]));
    --m_size;
    shiftStarts(block + 1, -1);
    // An emptied block is removed, because check allows no empty block.
    if (ids.empty()) {
        m_blocks.erase(m_blocks.begin() + qsizetype(block));
        m_starts.erase(m_starts.begin() + qsizetype(block));
    } else if (ids.size() < kSmallBlock) {
        mergeSmall(block);
    }
}

// Keeps the block count in proportion to the size however the rows come and go.
void RowOrder::mergeSmall(size_t block)
{
    size_t into = block;
    // The next block is tried before the previous one, and a merge happens only if the two
    // together fit in 'kFreshBlock'. The merged block keeps the lower start, and the upper start
    // goes with the erased block.
    if (block + 1 < m_blocks.size() && m_blocks[block].size() + m_blocks[block + 1].size() <= kFreshBlock)
        into = block + 1;
    else if (block > 0 && m_blocks[block - 1].size() + m_blocks[block].size() <= kFreshBlock)
        into = block - 1;
    if (into == block)
        return;
    const size_t lower = std::min(block, into);
    std::vector<RowId> &first = m_blocks[lower];
    const std::vector<RowId> &second = m_blocks[lower + 1];
    first.insert(first.end(), second.begin(), second.end());
    m_blocks.erase(m_blocks.begin() + qsizetype(lower + 1));
    m_starts.erase(m_starts.begin() + qsizetype(lower + 1));
}

void RowOrder::assign(const std::vector<RowId> &ids)
{
    clear();
    // Rounds up: 2.5 fresh blocks of rows need 3 blocks.
    const size_t blocks = (ids.size() + kFreshBlock - 1) / kFreshBlock;
    m_blocks.reserve(blocks);
    m_starts.reserve(blocks);
    for (size_t start = 0; start < ids.size(); start += kFreshBlock) {
        const size_t stop = std::min(ids.size(), start + kFreshBlock);
        m_starts.push_back(start);
        m_blocks.emplace_back(ids.begin() + qsizetype(start), ids.begin() + qsizetype(stop));
    }
    m_size = ids.size();
}

void RowOrder::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
}

// Unlike clear, this also gives back the memory the vectors hold.
void RowOrder::release()
{
    clear();
    m_blocks.shrink_to_fit();
    m_starts.shrink_to_fit();
}

std::vector<RowId> RowOrder::toVector() const
{
    std::vector<RowId> out;
    out.reserve(m_size);
    for (const std::vector<RowId> &ids : m_blocks)
        out.insert(out.end(), ids.begin(), ids.end());
    return out;
}

// Blocks and starts pair up, no block is empty or over the maximum, each start is the sum of the
// sizes before it, and all the sizes add up to the size.
bool RowOrder::check() const
{
    if (m_blocks.size() != m_starts.size())
        return false;
    size_t position = 0;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (m_blocks[b].empty() || m_blocks[b].size() > kMaxBlock || m_starts[b] != position)
            return false;
        position += m_blocks[b].size();
    }
    return position == m_size;
}

} // namespace pensilio::memdata
