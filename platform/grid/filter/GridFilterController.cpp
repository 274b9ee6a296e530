// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/GridFilterController.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/FilterDescription.h"
#include "platform/grid/filter/FilterDistinctValues.h"
#include "platform/grid/filter/FilterMatcher.h"
#include "platform/grid/filter/FilterTableSource.h"
#include "platform/grid/model/GridViewModel.h"

#include <bit>
#include <optional>

namespace pensilio::grid {

namespace {
// A filter compiled once per change. Columns are bound to fields by name when a table is first
// seen, so the filter stays right if the view is given another table.
class CompiledFilter
{
public:
    CompiledFilter(const FilterCriteria &criteria, const FilterColumns &columns)
        : m_matcher(criteria, columns), m_columns(columns)
    {}

    bool passesEverything() const { return m_matcher.passesEverything(); }

    // Tests every stored row once, in storage order, for the view's rebuild to read: about
    // eight times faster than testing them in the date order the view asks in. Valid only
    // until the table changes, so the caller drops it right after the rebuild.
    void precompute(const memdata::Table &table)
    {
        bindTo(table);
        m_passed = storedRowBits(table, m_maxRow);
        for (size_t word = 0; word < m_passed.size(); ++word) {
            quint64 w = m_passed[word];
            while (w) {
                const int bit = std::countr_zero(w);
                w &= w - 1;
                if (!m_matcher.matches(*m_source, qint64(word * 64 + size_t(bit))))
                    m_passed[word] &= ~(quint64(1) << bit);
            }
        }
    }
    void dropPrecomputed() { m_passed = {}; }

    bool matches(const memdata::Table &table, memdata::RowId row)
    {
        if (!m_passed.empty() && &table == m_table && row >= 0 && row <= m_maxRow)
            return (m_passed[size_t(row) >> 6] >> (row & 63)) & 1;
        bindTo(table);
        return m_matcher.matches(*m_source, row);
    }

private:
    void bindTo(const memdata::Table &table)
    {
        if (&table != m_table) {
            m_source.emplace(table);
            for (const FilterColumn &column : m_columns.all()) {
                const int field = table.findField(column.name);
                if (field >= 0)
                    m_source->bind(column.id, field);
            }
            m_table = &table;
        }
    }

    FilterMatcher m_matcher;
    FilterColumns m_columns;
    const memdata::Table *m_table = nullptr;
    std::optional<FilterTableSource> m_source;
    std::vector<quint64> m_passed; // by RowId, while precomputed
    memdata::RowId m_maxRow = -1;
};

const FilterValueHistory &noValues()
{
    static const FilterValueHistory none;
    return none;
}

bool namesColumn(const FilterNode &node, int column)
{
    if (!node.isGroup())
        return node.condition().column == column;
    for (const FilterNode &child : node.children()) {
        if (namesColumn(child, column))
            return true;
    }
    return false;
}
} // namespace

GridFilterController::GridFilterController(GridViewModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
    updateColumns();
    connect(model, &GridViewModel::columnsChanged, this, [this] {
        updateColumns();
        install();
    });
    // A table given to the view later also arrives as a change of columns: their fields and
    // types are then known.
}

GridFilterController::~GridFilterController()
{
    // The row filter refers to nothing of the controller, but a view without its controller
    // should not keep filtering by a state nobody can see or change.
    if (m_model)
        m_model->setRowFilter({});
}

GridViewModel *GridFilterController::model() const
{
    return m_model;
}

void GridFilterController::updateColumns()
{
    FilterColumns columns;
    const memdata::Table *table = m_model->table();
    const GridColumnSet &set = m_model->columns();
    for (int i = 0; i < set.columnCount(); ++i) {
        const GridColumn &column = set.column(i);
        // A hidden column is no column to the user: a condition on it could not be seen or
        // undone, and a value typed for it would match what the user never looks at.
        if (!column.options.filtering || !column.visible)
            continue;
        FilterColumnType type = FilterColumnType::Text;
        if (table) {
            const int field = table->findField(column.fieldName);
            if (field < 0)
                continue;
            if (table->field(field).type == memdata::FieldType::DateTime)
                type = FilterColumnType::DateTime;
            else if (table->field(field).type != memdata::FieldType::Text)
                continue;
        }
        columns.add({i, column.fieldName, set.caption(i), type});
    }
    m_columns = std::move(columns);
}

const FilterValueHistory &GridFilterController::valueHistory(int column) const
{
    const auto it = m_valueHistories.find(column);
    return it == m_valueHistories.end() ? noValues() : it->second;
}

bool GridFilterController::isColumnFiltered(int column) const
{
    return m_criteria.isActive() && namesColumn(m_criteria.root(), column);
}

QString GridFilterController::describe(const FilterNode &root) const
{
    const memdata::Table *table = m_model ? m_model->table() : nullptr;
    return describeFilter(root, m_columns, table ? &table->dateTimeFormatter() : nullptr);
}

QString GridFilterController::description() const
{
    const QString text = describe(m_criteria.root());
    return text.isEmpty() ? stockText(QStringLiteral("<Filter is Empty>")) : text;
}

void GridFilterController::apply(const FilterNode &root)
{
    // A filter emptied of every row leaves nothing behind, not even its group's operator,
    // which later conditions would otherwise join.
    if (root.isGroup() && root.children().empty()) {
        clear();
        return;
    }
    m_criteria.setRoot(root);
    m_criteria.setActive(true);
    m_history.remember(m_criteria.root());
    install();
}

void GridFilterController::applyColumnItem(int column, FilterNode item)
{
    m_criteria.replaceColumn(column, std::move(item));
    m_criteria.setActive(true);
    m_history.remember(m_criteria.root());
    install();
}

void GridFilterController::setActive(bool active)
{
    if (active == m_criteria.isActive())
        return;
    m_criteria.setActive(active);
    install();
}

void GridFilterController::clear()
{
    m_criteria.clear();
    install();
}

FilterDropDownEntries GridFilterController::dropDownEntries(int column) const
{
    const memdata::Table *table = m_model ? m_model->table() : nullptr;
    const FilterColumn *filterColumn = m_columns.byId(column);
    if (!table || !filterColumn) {
        static const memdata::Table none{QString()};
        return FilterDropDownEntries::build(none, -1, valueHistory(column));
    }
    // A column may keep its recently chosen values off its list.
    const bool recent = m_model->columns().column(column).options.filterMruList;
    FilterDropDownEntries entries = FilterDropDownEntries::build(
        *table, table->findField(filterColumn->name), recent ? valueHistory(column) : noValues());
    entries.setDateFormatter(&table->dateTimeFormatter());
    return entries;
}

void GridFilterController::chooseDropDownEntry(int column, const FilterDropDownEntry &entry)
{
    using Kind = FilterDropDownEntry::Kind;
    switch (entry.kind) {
    case Kind::Separator:
    case Kind::Custom:
        return;
    case Kind::All:
        m_criteria.removeColumn(column);
        break;
    case Kind::Blanks:
        m_criteria.replaceColumn(column, FilterNode::condition(column, FilterOperator::Blank));
        m_criteria.setActive(true);
        break;
    case Kind::NonBlanks:
        m_criteria.replaceColumn(column, FilterNode::condition(column, FilterOperator::NonBlank));
        m_criteria.setActive(true);
        break;
    case Kind::RecentValue:
    case Kind::Value:
        m_criteria.replaceColumn(
            column, FilterNode::condition(column, FilterOperator::Equal, {entry.value}));
        m_valueHistories[column].remember(entry.value);
        m_criteria.setActive(true);
        break;
    }
    m_history.remember(m_criteria.root());
    install();
}

void GridFilterController::install()
{
    if (m_model) {
        if (!m_criteria.filters()) {
            m_model->setRowFilter({});
        } else {
            auto compiled = std::make_shared<CompiledFilter>(m_criteria, m_columns);
            if (compiled->passesEverything())
                m_model->setRowFilter({});
            else {
                if (const memdata::Table *table = m_model->table(); table && table->isOpen())
                    compiled->precompute(*table);
                m_model->setRowFilter([compiled](const memdata::Table &table, memdata::RowId row) {
                    return compiled->matches(table, row);
                });
                compiled->dropPrecomputed();
            }
        }
    }
    Q_EMIT filterChanged();
}

} // namespace pensilio::grid
