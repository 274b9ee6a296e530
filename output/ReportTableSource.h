// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo table as the records a report walks. The walk goes over the rows as they stood when
// it began, not by the table's current record: the run lets events through before each memo,
// and meanwhile the grid may move the current record (its filter moves it off a hidden memo), a
// click may, and a memo may be inserted or deleted. A memo deleted meanwhile is passed over, one
// inserted meanwhile is not printed, and one changed meanwhile prints as it is when reached.
// The table's current record still follows the walk, so the grid shows the run going on.
// Rows in date order lie scattered in memory, so the rows a little ahead are touched early and
// the wait for memory overlaps the work.

#include "platform/memdata/Table.h"
#include "platform/report/layout/ReportDataSource.h"

#include <memory>
#include <vector>

namespace pensilio {

class ReportDateText;

class ReportTableSource final : public report::ReportDataSource
{
public:
    explicit ReportTableSource(memdata::Table &table);
    ~ReportTableSource() override;
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    int fieldIndex(const QString &name) const override;
    std::optional<QByteArrayView> fieldText(int field, QByteArray &buffer) const override;

private:
    // Whether the walk's row at 'position' is still a stored memo of the same table.
    bool stored(int position) const;
    // Moves the walk past memos deleted since it reached them.
    void passGone() const;
    void follow();
    void touchSlots(int from, int to);
    void fetchBytes(int position);

    memdata::Table &m_table;
    std::vector<memdata::RowId> m_rows;
    quint64 m_generation = 0;
    mutable int m_position = 0;
    // The fields a report asked for, whose rows it reads ahead of the run.
    mutable std::vector<int> m_fields;
    mutable quintptr m_touched = 0;
    std::unique_ptr<ReportDateText> m_dates;
};

} // namespace pensilio
