// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sequence of row ids kept in blocks of a few thousand, so that inserting or removing one id
// moves a few kilobytes instead of the whole sequence, and a position is found through the
// blocks' first positions in logarithmic time. Reads like a vector: positions, iterators, and a
// copy as a std::vector where a caller wants one of its own.

#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <vector>

namespace pensilio::memdata {

using RowId = qint32;

class RowOrder
{
public:
    // An id never moves between blocks while an iterator is in use: iterators, like a vector's,
    // are void after any change.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = RowId;
        using difference_type = std::ptrdiff_t;
        using pointer = const RowId *;
        using reference = const RowId &;

        const_iterator() = default;
        reference operator*() const { return m_order->m_blocks[m_block][m_offset]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator &operator++()
        {
            if (++m_offset == m_order->m_blocks[m_block].size()) {
                ++m_block;
                m_offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator &operator--()
        {
            if (m_offset == 0) {
                --m_block;
                m_offset = m_order->m_blocks[m_block].size() - 1;
            } else {
                --m_offset;
            }
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator &operator+=(difference_type n);
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.position() - b.position();
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_block == b.m_block && a.m_offset == b.m_offset;
        }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return a.m_block != b.m_block ? a.m_block <=> b.m_block : a.m_offset <=> b.m_offset;
        }

        // The position in the whole sequence.
        difference_type position() const
        {
            return m_block < m_order->m_blocks.size()
                       ? difference_type(m_order->m_starts[m_block] + m_offset)
                       : difference_type(m_order->m_size);
        }

    private:
        friend class RowOrder;
        const_iterator(const RowOrder *order, size_t block, size_t offset)
            : m_order(order), m_block(block), m_offset(offset)
        {}

        const RowOrder *m_order = nullptr;
        // Past the end is (block count, 0); otherwise the offset lies inside its block.
        size_t m_block = 0;
        size_t m_offset = 0;
    };
    using iterator = const_iterator;
    using value_type = RowId;
    using size_type = size_t;

    RowOrder() = default;
    explicit RowOrder(const std::vector<RowId> &ids) { assign(ids); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    RowId operator[](size_t position) const;
    RowId at(size_t position) const { return (*this)[position]; }

    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_blocks.size(), 0); }
    const_iterator iteratorAt(size_t position) const;

    // The first position whose id fails the predicate, which holds for a leading run of ids and
    // for none after it: a binary search over the blocks' last ids, then inside one block.
    template <typename Predicate> size_t partitionPoint(Predicate &&holds) const
    {
        const auto block = std::partition_point(
            m_blocks.begin(), m_blocks.end(),
            [&holds](const std::vector<RowId> &ids) { return holds(ids.back()); });
        if (block == m_blocks.end())
            return m_size;
        const auto inside = std::partition_point(block->begin(), block->end(), holds);
        return m_starts[size_t(block - m_blocks.begin())] + size_t(inside - block->begin());
    }

    void insert(size_t position, RowId row);
    void erase(size_t position);
    void push_back(RowId row);
    void assign(const std::vector<RowId> &ids);
    void clear();
    // Gives back the memory as well.
    void release();

    std::vector<RowId> toVector() const;
    // A copy, for callers that keep a list of their own to sort or filter.
    operator std::vector<RowId>() const { return toVector(); }

    friend bool operator==(const RowOrder &a, const RowOrder &b)
    {
        return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
    }

    // The invariants: no empty block, no block above the largest size, every block's first
    // position the sum of the sizes before it. False when one does not hold.
    bool check() const;

    // A full block splits in two; a block that falls below a quarter joins a neighbour with room.
    static constexpr size_t kMaxBlock = 2048;

private:
    // The block holding the position, which is below the size.
    size_t blockOf(size_t position) const;
    void shiftStarts(size_t fromBlock, qsizetype by);
    void mergeSmall(size_t block);

    std::vector<std::vector<RowId>> m_blocks;
    std::vector<size_t> m_starts; // per block: the position of its first id
    size_t m_size = 0;
};

} // namespace pensilio::memdata
