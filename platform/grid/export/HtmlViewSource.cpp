/*
 * Gives default answers for a view that does not group: every group is expanded, expanding does
 * nothing, there is no grouping column and every text is empty. Also gives the view model's own
 * cell text, grouping column and footer texts, in Windows-1252.
 */
#include "platform/grid/export/HtmlViewSource.h"

#include "platform/core/Cp1252.h"

namespace pensilio::grid {

bool HtmlViewSource::isGroupExpanded(int index) const
{
    Q_UNUSED(index)
    return true;
}

void HtmlViewSource::expandGroup(int index)
{
    Q_UNUSED(index)
}

int HtmlViewSource::groupColumn(int index) const
{
    Q_UNUSED(index)
    return -1;
}

QByteArray HtmlViewSource::groupValueText(int index) const
{
    Q_UNUSED(index)
    return {};
}

QByteArray HtmlViewSource::groupSummaryText(int index) const
{
    Q_UNUSED(index)
    return {};
}

QByteArray HtmlViewSource::groupFooterText(int index, int column) const
{
    Q_UNUSED(index)
    Q_UNUSED(column)
    return {};
}

std::string_view GridViewModelHtmlSource::cellText(int index, int column, QByteArray &scratch) const
{
    const GridRow r = m_model.rowAt(index);
    const int field = m_model.columns().fieldOf(column);
    // Group and footer rows, and columns without a field, give an empty text, which the writer
    // shows as a blank cell.
    if (r.kind != RowKind::Data || field < 0)
        return {};
    const memdata::Table &table = *m_model.table();
    // Texts go out straight from the table: a million notes are not copied once more.
    if (table.field(field).type == memdata::FieldType::Text)
        return table.text(r.row, field).view();
    // Other types are formatted into scratch, and the returned view points into it.
    scratch = table.displayText(r.row, field);
    return std::string_view(scratch.constData(), size_t(scratch.size()));
}

int GridViewModelHtmlSource::groupColumn(int index) const
{
    // The model has one grouping column, so the row index is not used.
    Q_UNUSED(index)
    return m_model.groupColumn();
}

QByteArray GridViewModelHtmlSource::groupFooterText(int index, int column) const
{
    // Converts the model's footer text to Windows-1252.
    return cp1252::fromUnicode(m_model.groupFooterText(index, column));
}

} // namespace pensilio::grid
