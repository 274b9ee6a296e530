/*
 * Answers the fixed questions about filter operators: how many values each takes, which column
 * types it fits, which operators each dialog lists and in what order, and how each is worded. The
 * date-range test, the wording array and the builder's list all depend on the enum order. In that
 * order Yesterday through NextYear are contiguous and Blank and NonBlank come last.
 */
#include "platform/grid/filter/FilterTypes.h"

#include "platform/grid/StockTexts.h"

namespace pensilio::grid {

FilterArity filterArity(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
    case FilterOperator::NotEqual:
    case FilterOperator::Less:
    case FilterOperator::LessOrEqual:
    case FilterOperator::Greater:
    case FilterOperator::GreaterOrEqual:
    case FilterOperator::Like:
    case FilterOperator::NotLike:
        return FilterArity::One;
    case FilterOperator::Between:
    case FilterOperator::NotBetween:
        return FilterArity::Two;
    case FilterOperator::InList:
    case FilterOperator::NotInList:
        return FilterArity::List;
    // Blank, NonBlank and the twelve relative date operators take no value; they test only the
    // cell.
    default:
        return FilterArity::None;
    }
}

bool isDateOperator(FilterOperator op)
{
    // This depends on Yesterday through NextYear being contiguous in the enum.
    return op >= FilterOperator::Yesterday && op <= FilterOperator::NextYear;
}

bool operatorAppliesTo(FilterOperator op, FilterColumnType type)
{
    // A text column takes every operator except the relative date ones.
    if (type == FilterColumnType::Text)
        return !isDateOperator(op);
    // Patterns are a matter of text; a date column is filtered by its values.
    return op != FilterOperator::Like && op != FilterOperator::NotLike;
}

std::vector<FilterOperator> customDialogOperators()
{
    using O = FilterOperator;
    return {O::Equal,          O::NotEqual, O::Less,    O::LessOrEqual, O::Greater,
            O::GreaterOrEqual, O::Like,     O::NotLike, O::Blank,       O::NonBlank};
}

std::vector<FilterOperator> builderOperators(FilterColumnType type)
{
    using O = FilterOperator;
    std::vector<FilterOperator> ops = customDialogOperators();
    // ops.end() - 2 points just before Blank and NonBlank, so the range and list operators follow
    // NotLike and the blank tests stay last; a text column gets 14 operators.
    ops.insert(ops.end() - 2, {O::Between, O::NotBetween, O::InList, O::NotInList});
    if (type == FilterColumnType::DateTime) {
        // For a date column this removes Like and NotLike, leaving 12 operators.
        std::erase_if(ops, [](FilterOperator op) {
            return !operatorAppliesTo(op, FilterColumnType::DateTime);
        });
        // Each date operator goes in before the last two, so they keep enum order ahead of Blank
        // and NonBlank; a date column ends with 12 + 12 = 24 operators.
        for (int op = static_cast<int>(O::Yesterday); op <= static_cast<int>(O::NextYear); ++op)
            ops.insert(ops.end() - 2, static_cast<FilterOperator>(op));
    }
    return ops;
}

const char *operatorStockWording(FilterOperator op)
{
    // The array is indexed by the operator's numeric value, so its entries must follow the enum
    // order one for one.
    static const char *const words[kFilterOperatorCount] = {
        "equals",
        "does not equal",
        "is less than",
        "is less than or equal to",
        "is greater than",
        "is greater than or equal to",
        "like",
        "not like",
        "between",
        "not between",
        "in",
        "not in",
        "is yesterday",
        "is today",
        "is tomorrow",
        "is last week",
        "is last month",
        "is last year",
        "is this week",
        "is this month",
        "is this year",
        "is next week",
        "is next month",
        "is next year",
        "is blank",
        "is not blank",
    };
    return words[static_cast<int>(op)];
}

QString operatorName(FilterOperator op)
{
    // The English wording is passed to stockText, and its result is the text shown.
    return stockText(QString::fromLatin1(operatorStockWording(op)));
}

const char *groupOperatorStockWording(FilterGroupOperator op)
{
    switch (op) {
    case FilterGroupOperator::And:
        return "AND";
    case FilterGroupOperator::Or:
        return "OR";
    case FilterGroupOperator::NotAnd:
        return "NOT AND";
    case FilterGroupOperator::NotOr:
        return "NOT OR";
    }
    // This is reached only for a value outside the four named ones, and such a value reads as AND.
    return "AND";
}

QString groupOperatorName(FilterGroupOperator op)
{
    return stockText(QString::fromLatin1(groupOperatorStockWording(op)));
}

} // namespace pensilio::grid
