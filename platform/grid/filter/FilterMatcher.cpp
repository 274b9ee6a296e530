/*
 * Compiles a filter tree once into a flat vector of nodes, with the root at index 0, and then
 * tests rows against it. compileNode walks groups depth first and reserves each group's slot
 * before compiling its children, so a parent always comes before them; groups with no conditions
 * are dropped. compileCondition converts each condition's values once, to bytes for text columns
 * or raw numbers for date columns. Date operators become Between ranges fixed from a single clock
 * reading. matches then recurses from index 0, stops a group early where it can, and applies each
 * node's negation after its test.
 */
#include "platform/grid/filter/FilterMatcher.h"

#include "platform/core/Clock.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace pensilio::grid {

namespace {
// Windows-1252 code order: plain unsigned bytes, a shorter text before its extensions.
int compareBytes(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    // memcmp is only called when there are bytes to compare, so an empty view's data pointer is
    // never passed to it.
    if (common > 0) {
        if (const int c = std::memcmp(a.data(), b.data(), common))
            return c;
    }
    // If the common prefix is equal, the shorter text sorts first, so "AB" comes before "ABC".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}
std::string_view view(std::string_view bytes)
{
    return bytes;
}

bool bytesLess(const QByteArray &a, const QByteArray &b)
{
    return compareBytes(view(a), view(b)) < 0;
}

qint64 dayStart(const QDate &date)
{
    // Gives midnight at the start of the date, on the same raw scale as the row dates from
    // FilterRowSource::dateTime.
    return WallDateTime::fromQt(date, QTime(0, 0)).raw();
}

// The half-open span [first, last) of a date operator, in days.
std::pair<QDate, QDate> dateOperatorSpan(FilterOperator op, const QDate &today,
                                         Qt::DayOfWeek firstDay)
{
    // Counts how many days today is past the first day of the week. If today is Wednesday (3) and
    // the week starts on Monday (1), (3-1+7)%7 = 2, so the week starts two days back. If the week
    // starts on Sunday (7), (3-7+7)%7 = 3.
    const int intoWeek = (today.dayOfWeek() - static_cast<int>(firstDay) + 7) % 7;
    const QDate week = today.addDays(-intoWeek);
    // These start from the first of the month and the first of the year, so addMonths and addYears
    // always land on a first as well.
    const QDate month(today.year(), today.month(), 1);
    const QDate year(today.year(), 1, 1);
    switch (op) {
    case FilterOperator::Yesterday:
        return {today.addDays(-1), today};
    case FilterOperator::Today:
        return {today, today.addDays(1)};
    case FilterOperator::Tomorrow:
        return {today.addDays(1), today.addDays(2)};
    case FilterOperator::LastWeek:
        return {week.addDays(-7), week};
    case FilterOperator::ThisWeek:
        return {week, week.addDays(7)};
    case FilterOperator::NextWeek:
        return {week.addDays(7), week.addDays(14)};
    case FilterOperator::LastMonth:
        return {month.addMonths(-1), month};
    case FilterOperator::ThisMonth:
        return {month, month.addMonths(1)};
    case FilterOperator::NextMonth:
        return {month.addMonths(1), month.addMonths(2)};
    case FilterOperator::LastYear:
        return {year.addYears(-1), year};
    case FilterOperator::ThisYear:
        return {year, year.addYears(1)};
    case FilterOperator::NextYear:
        return {year.addYears(1), year.addYears(2)};
    default:
        // This gives an empty span: compileCondition then sets highDate one unit below lowDate, so
        // no value falls inside it.
        return {today, today};
    }
}
} // namespace

FilterMatcher::FilterMatcher(const FilterCriteria &criteria, const FilterColumns &columns,
                             const FilterDateContext &dates)
{
    // A criteria that is not active leaves m_nodes empty, which lets every row through.
    if (criteria.isActive())
        compile(criteria.root(), columns, dates);
}

FilterMatcher::FilterMatcher(const FilterNode &root, const FilterColumns &columns,
                             const FilterDateContext &dates)
{
    compile(root, columns, dates);
}

void FilterMatcher::compile(const FilterNode &root, const FilterColumns &columns,
                            const FilterDateContext &dates)
{
    // A single clock reading serves every date operator in the tree, so conditions such as today
    // and this week cannot fall on different sides of midnight.
    WallDateTime now = dates.now;
    if (now.isNull())
        now = SystemClock().now();
    // A root with no condition under it returns -1 and adds no nodes, so every row passes.
    if (compileNode(root, columns, now, dates.firstDayOfWeek) < 0)
        m_nodes.clear();
}

// Groups without a condition below them are left out: they neither pass nor stop a row.
int FilterMatcher::compileNode(const FilterNode &node, const FilterColumns &columns,
                               WallDateTime now, Qt::DayOfWeek firstDay)
{
    if (!node.isGroup()) {
        m_nodes.push_back(compileCondition(node.condition(), columns, now, firstDay));
        return static_cast<int>(m_nodes.size()) - 1;
    }
    if (!node.hasConditions())
        return -1;
    // The slot is reserved before the children are compiled, so the group keeps the index its
    // parent records. The reference to it is taken only afterwards, because compiling the children
    // may reallocate m_nodes.
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    std::vector<int> children;
    for (const FilterNode &child : node.children()) {
        const int compiled = compileNode(child, columns, now, firstDay);
        // Children that are groups without conditions return -1 and are left out.
        if (compiled >= 0)
            children.push_back(compiled);
    }
    Node &group = m_nodes[static_cast<size_t>(index)];
    group.kind = Node::Kind::Group;
    const FilterGroupOperator op = node.groupOperator();
    // Or and NotOr evaluate as any; NotAnd and NotOr invert the result afterwards. For example,
    // not-or over A and B holds only when neither A nor B holds.
    group.any = op == FilterGroupOperator::Or || op == FilterGroupOperator::NotOr;
    group.negate = op == FilterGroupOperator::NotAnd || op == FilterGroupOperator::NotOr;
    group.children = std::move(children);
    return index;
}

FilterMatcher::Node FilterMatcher::compileCondition(const FilterCondition &condition,
                                                    const FilterColumns &columns, WallDateTime now,
                                                    Qt::DayOfWeek firstDay) const
{
    using K = Node::Kind;
    Node node;
    node.column = condition.column;
    // Each negated operator is the exact complement of its positive one, also for rows
    // without a value.
    switch (condition.op) {
    case FilterOperator::NotEqual:
    case FilterOperator::NotLike:
    case FilterOperator::NotBetween:
    case FilterOperator::NotInList:
    case FilterOperator::NonBlank:
        node.negate = true;
        break;
    default:
        break;
    }
    if (!condition.isValid(columns)) {
        node.negate = false; // holds for no row, whichever way the operator is put
        return node;
    }
    node.dateColumn = columns.byId(condition.column)->type == FilterColumnType::DateTime;

    // Converts a value according to the column's type. Date columns use only the raw date fields
    // and text columns use only the byte fields.
    const auto setValue = [&](const FilterValue &value, QByteArray &text, qint64 &date) {
        if (node.dateColumn)
            date = value.dateTimeValue().raw();
        else
            text = value.textBytes();
    };
    const auto &values = condition.values;
    switch (condition.op) {
    case FilterOperator::Blank:
    case FilterOperator::NonBlank:
        node.kind = K::Blank;
        break;
    case FilterOperator::Equal:
    case FilterOperator::NotEqual:
        // Equal to the missing value asks whether the row has none.
        node.kind = values[0].isNull() ? K::Blank : K::Equal;
        setValue(values[0], node.low, node.lowDate);
        break;
    case FilterOperator::Less:
    case FilterOperator::LessOrEqual:
    case FilterOperator::Greater:
    case FilterOperator::GreaterOrEqual:
        if (values[0].isNull())
            break; // nothing is ordered against a missing value
        node.kind = condition.op == FilterOperator::Less          ? K::Less
                    : condition.op == FilterOperator::LessOrEqual ? K::LessOrEqual
                    : condition.op == FilterOperator::Greater     ? K::Greater
                                                                  : K::GreaterOrEqual;
        setValue(values[0], node.low, node.lowDate);
        break;
    case FilterOperator::Like:
    case FilterOperator::NotLike:
        // The kind stays Never, so Like with a missing pattern holds for no row, while NotLike,
        // being negated, holds for every row.
        if (values[0].isNull())
            break;
        node.kind = K::Like;
        node.like = FilterLikePattern(view(values[0].textBytes()));
        break;
    case FilterOperator::Between:
    case FilterOperator::NotBetween: {
        // With either bound missing the kind stays Never; only NotBetween's negation turns that
        // into true for every row.
        if (values[0].isNull() || values[1].isNull())
            break;
        node.kind = K::Between;
        setValue(values[0], node.low, node.lowDate);
        setValue(values[1], node.high, node.highDate);
        // Bounds typed the wrong way round still mean the range between them.
        if (node.dateColumn ? node.lowDate > node.highDate : bytesLess(node.high, node.low)) {
            std::swap(node.low, node.high);
            std::swap(node.lowDate, node.highDate);
        }
        break;
    }
    case FilterOperator::InList:
    case FilterOperator::NotInList:
        node.kind = K::InList;
        // Missing list values only set listHasBlank. The other values are split by column type and
        // sorted, so that evaluateCondition can use binary_search on them.
        for (const FilterValue &value : values) {
            if (value.isNull())
                node.listHasBlank = true;
            else if (node.dateColumn)
                node.dates.push_back(value.dateTimeValue().raw());
            else
                node.texts.push_back(value.textBytes());
        }
        std::sort(node.dates.begin(), node.dates.end());
        // bytesLess uses the same byte order as the binary_search comparator in evaluateCondition;
        // the two must agree for the search to work.
        std::sort(node.texts.begin(), node.texts.end(), bytesLess);
        break;
    default: {
        // Every remaining operator is treated as a date operator. For Today, lowDate is today's
        // midnight and highDate is one raw unit before tomorrow's midnight, so the inclusive test
        // in evaluateCondition excludes tomorrow's midnight itself.
        const auto [first, last] = dateOperatorSpan(condition.op, now.date(), firstDay);
        node.kind = K::Between;
        node.lowDate = dayStart(first);
        node.highDate = dayStart(last) - 1;
        break;
    }
    }
    return node;
}

bool FilterMatcher::matches(const FilterRowSource &source, qint64 row) const
{
    // With no nodes, every row passes; otherwise evaluation starts at the root.
    return m_nodes.empty() || evaluate(0, source, row);
}

bool FilterMatcher::evaluate(int index, const FilterRowSource &source, qint64 row) const
{
    const Node &node = m_nodes[static_cast<size_t>(index)];
    if (node.kind != Node::Kind::Group)
        return evaluateCondition(node, source, row) != node.negate;
    // An And group starts true and stops at the first false child; an Or group starts false and
    // stops at the first true one. For example, an Or over false and true stops at the second
    // child with true.
    bool result = !node.any;
    for (const int child : node.children) {
        if (evaluate(child, source, row) == node.any) {
            result = node.any;
            break;
        }
    }
    return result != node.negate;
}

bool FilterMatcher::evaluateCondition(const Node &node, const FilterRowSource &source,
                                      qint64 row) const
{
    using K = Node::Kind;
    if (node.kind == K::Never)
        return false;
    int order = 0; // the row's value against the condition's first value
    if (node.dateColumn) {
        const std::optional<qint64> value = source.dateTime(row, node.column);
        // A row without a value matches only Blank, or a list that includes the missing value. For
        // NonBlank, Blank's true is then negated to false.
        if (!value)
            return node.kind == K::Blank || (node.kind == K::InList && node.listHasBlank);
        switch (node.kind) {
        case K::Blank:
            return false;
        case K::Between:
            // Both bounds are inclusive; date operator ranges already end one unit before the next
            // day.
            return *value >= node.lowDate && *value <= node.highDate;
        case K::InList:
            return std::binary_search(node.dates.begin(), node.dates.end(), *value);
        default:
            // Equal and the ordering kinds share this single comparison, which the last switch
            // reads.
            order = *value < node.lowDate ? -1 : (*value > node.lowDate ? 1 : 0);
            break;
        }
    } else {
        const std::optional<std::string_view> value = source.text(row, node.column);
        if (!value)
            return node.kind == K::Blank || (node.kind == K::InList && node.listHasBlank);
        switch (node.kind) {
        case K::Blank:
            return false;
        case K::Like:
            return node.like.matches(*value);
        case K::Between:
            // Both ends are inclusive in byte order. With bounds "A" and "M", the value "MZ" falls
            // outside because it sorts after "M".
            return compareBytes(*value, view(node.low)) >= 0 &&
                   compareBytes(*value, view(node.high)) <= 0;
        case K::InList:
            // The comparator accepts either a stored QByteArray or the row's string_view, passing
            // each through view, so the row's text is not copied.
            return std::binary_search(
                node.texts.begin(), node.texts.end(), *value,
                [](const auto &a, const auto &b) { return compareBytes(view(a), view(b)) < 0; });
        default:
            order = compareBytes(*value, view(node.low));
            break;
        }
    }
    switch (node.kind) {
    case K::Equal:
        return order == 0;
    case K::Less:
        return order < 0;
    case K::LessOrEqual:
        return order <= 0;
    case K::Greater:
        return order > 0;
    case K::GreaterOrEqual:
        return order >= 0;
    default:
        // Any other kind that reaches this switch, such as Like on a date column, answers false.
        return false;
    }
}

} // namespace pensilio::grid
