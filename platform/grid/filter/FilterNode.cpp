/*
 * Builds and inspects filter trees. The factories make either a group with an operator and
 * children, or a leaf that holds one condition. hasConditions, depth, isValid and equality each
 * recurse through the children, so each one walks the whole subtree below the node it is called
 * on.
 */
#include "platform/grid/filter/FilterNode.h"

#include <algorithm>

namespace pensilio::grid {

FilterNode FilterNode::group(FilterGroupOperator op, std::vector<FilterNode> children)
{
    // A default-built node is already a group, so only the operator and the children need setting
    // here.
    FilterNode node;
    node.m_groupOperator = op;
    node.m_children = std::move(children);
    return node;
}

FilterNode FilterNode::condition(FilterCondition condition)
{
    FilterNode node;
    // The group flag must be cleared, because a default node counts as a group.
    node.m_isGroup = false;
    node.m_condition = std::move(condition);
    return node;
}

FilterNode FilterNode::condition(int column, FilterOperator op, std::vector<FilterValue> values)
{
    return condition(FilterCondition{column, op, std::move(values)});
}

bool FilterNode::hasConditions() const
{
    if (!m_isGroup)
        return true;
    // An empty group gives false, so a tree built only of empty groups has no conditions.
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const FilterNode &child) { return child.hasConditions(); });
}

int FilterNode::depth() const
{
    if (!m_isGroup)
        return 0;
    int deepest = 0;
    for (const FilterNode &child : m_children)
        deepest = std::max(deepest, child.depth());
    // For a group holding a group of conditions, the inner group is 0+1=1 deep and the outer one
    // 1+1=2.
    return deepest + 1;
}

bool FilterNode::isValid(const FilterColumns &columns) const
{
    if (!m_isGroup)
        return m_condition.isValid(columns);
    // all_of gives true when there are no children, so an empty group counts as valid.
    return std::all_of(m_children.begin(), m_children.end(),
                       [&](const FilterNode &child) { return child.isValid(columns); });
}

bool FilterNode::operator==(const FilterNode &other) const
{
    if (m_isGroup != other.m_isGroup)
        return false;
    if (!m_isGroup)
        return m_condition == other.m_condition;
    // Children are compared in order, so the same conditions listed in another order compare
    // unequal; a group's own m_condition is never compared.
    return m_groupOperator == other.m_groupOperator && m_children == other.m_children;
}

} // namespace pensilio::grid
