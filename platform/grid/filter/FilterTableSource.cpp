/*
 * Maps filter column ids to table field indexes in a vector that grows on demand. Each read looks
 * up the field and then asks the table for the value, so an unbound column and a null value both
 * come back as no value.
 */
#include "platform/grid/filter/FilterTableSource.h"

#include "platform/memdata/Table.h"

namespace pensilio::grid {

void FilterTableSource::bind(int column, int field)
{
    if (column < 0)
        return;
    // Growing fills the gap with -1. For example, binding column 3 first gives {-1, -1, -1,
    // field}.
    if (static_cast<size_t>(column) >= m_fields.size())
        m_fields.resize(static_cast<size_t>(column) + 1, -1);
    m_fields[static_cast<size_t>(column)] = field;
}

int FilterTableSource::fieldOf(int column) const
{
    if (column < 0 || static_cast<size_t>(column) >= m_fields.size())
        return -1;
    return m_fields[static_cast<size_t>(column)];
}

std::optional<std::string_view> FilterTableSource::text(qint64 row, int column) const
{
    const int field = fieldOf(column);
    if (field < 0)
        return std::nullopt;
    const memdata::TextRef value = m_table.text(static_cast<memdata::RowId>(row), field);
    // Only a null text counts as missing; any other text comes back as a view into the table.
    if (value.isNull())
        return std::nullopt;
    return value.view();
}

std::optional<qint64> FilterTableSource::dateTime(qint64 row, int column) const
{
    const int field = fieldOf(column);
    if (field < 0)
        return std::nullopt;
    const WallDateTime value = m_table.dateTime(static_cast<memdata::RowId>(row), field);
    if (value.isNull())
        return std::nullopt;
    // A date is passed on as its raw number.
    return value.raw();
}

} // namespace pensilio::grid
