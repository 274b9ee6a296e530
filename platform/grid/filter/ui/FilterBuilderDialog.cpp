// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/ui/FilterBuilderDialog.h"

#include "platform/core/Error.h"
#include "platform/core/MessageBoxes.h"
#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/FilterFile.h"
#include "platform/grid/filter/ui/FilterBuilderTree.h"
#include "platform/grid/filter/ui/FilterFileDialogs.h"
#include "platform/widgets/MenuAccessibility.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace pensilio::grid {

// A value as the dialog edits it: the typed text, or the missing value a filter file may hold,
// which stays missing (rather than becoming the empty text) until something is typed.
struct FilterBuilderValue
{
    QString text;
    // Only a null value from the loaded filter sets this; any text change in the field clears it,
    // so even emptying the field afterwards gives the empty text rather than the missing value.
    // editedFilter turns it back into a null FilterValue.
    bool missing = false;
};

// A node as the dialog edits it: values stay the typed texts until the filter is taken.
struct FilterBuilderDialog::EditNode
{
    // A new node is a group unless it is made a condition, as addCondition does; the wrapper root
    // built in load and the nodes from addGroup rely on this default.
    bool group = true;
    FilterGroupOperator groupOp = FilterGroupOperator::And;
    // Each child is owned here, so erasing one (Remove Row, Clear All) destroys its whole subtree;
    // the row widgets hold references to these nodes, which is why every structural change is
    // followed by rebuild.
    std::vector<std::unique_ptr<EditNode>> children;
    // Null only for the root; removeNode returns early on a null parent, so the root can never be
    // removed.
    EditNode *parent = nullptr;
    // -1 when there are no columns; m_columns.byId then finds nothing, and the Text type is used
    // for its operators and values.
    int column = -1;
    FilterOperator op = FilterOperator::Equal;
    // Kept by fitValues at the count the operator needs, except that a list operator keeps however
    // many values it has, with at least one.
    QList<FilterBuilderValue> values;
};

namespace {
// Holds each tree item's EditNode pointer as void*, so the value-field handler can find the item
// whose accessible text it must refresh.
constexpr int kNodeRole = Qt::UserRole + 1;

// The number of value fields an operator shows: 0, 1 or 2 by its arity, and for a list its present
// size but never less than 1. For example a list with 3 values gives 3, and an empty list gives 1.
int valueCount(FilterOperator op, int listSize)
{
    switch (filterArity(op)) {
    case FilterArity::None:
        return 0;
    case FilterArity::One:
        return 1;
    case FilterArity::Two:
        return 2;
    case FilterArity::List:
        return std::max(1, listSize);
    }
    // Reached only by an arity outside the four cases.
    return 0;
}

// Trims values from the end or pads with empty, non-missing ones until the count fits the
// operator. Going from a list of three values to a one-value operator keeps the first and drops
// two; going from a one-value to a two-value operator appends one empty value.
void fitValues(QList<FilterBuilderValue> &values, FilterOperator op)
{
    const int count = valueCount(op, int(values.size()));
    while (values.size() > count)
        values.removeLast();
    while (values.size() < count)
        values.append(FilterBuilderValue());
}

// The root group is labelled "<root>"; nested groups say what their operator applies to.
QString groupPlaceholder(bool root)
{
    return stockText(root ? QStringLiteral("<root>")
                          : QStringLiteral("applies to the following conditions"));
}
} // namespace

FilterBuilderDialog::FilterBuilderDialog(const FilterColumns &columns, const FilterNode &root,
                                         QWidget *parent)
    : QDialog(parent), m_columns(columns), m_tree(new FilterBuilderTree(this)),
      m_open(new QPushButton(stockText(QStringLiteral("&Open...")), this)),
      m_save(new QPushButton(stockText(QStringLiteral("&Save As...")), this)),
      m_applyButton(new QPushButton(stockText(QStringLiteral("&Apply")), this)),
      m_ok(new QPushButton(stockText(QStringLiteral("OK")), this)),
      m_cancel(new QPushButton(stockText(QStringLiteral("Cancel")), this)),
      m_fileName(stockText(QStringLiteral("untitled.flt")))
{
    // The tree shows no header, no expand decoration, no selection and takes no focus itself, so
    // the keyboard only reaches the controls inside its rows.
    setSizeGripEnabled(true);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_open->setObjectName(QStringLiteral("open"));
    m_save->setObjectName(QStringLiteral("saveAs"));
    m_applyButton->setObjectName(QStringLiteral("apply"));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setAccessibleName(stockText(QStringLiteral("Filter builder")));
    // Enter anywhere in the dialog presses OK, which validates and applies before closing.
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(m_open, &QPushButton::clicked, this, &FilterBuilderDialog::openFile);
    connect(m_save, &QPushButton::clicked, this, &FilterBuilderDialog::saveFileAs);
    connect(m_applyButton, &QPushButton::clicked, this, &FilterBuilderDialog::applyEdits);
    // Goes to the accept override, so OK applies the filter and closes only when every value
    // parses.
    connect(m_ok, &QPushButton::clicked, this, &FilterBuilderDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &FilterBuilderDialog::reject);

    // load builds the edit tree and the rows; updateCaption then shows the default "untitled.flt".
    load(root);
    updateCaption();
}

namespace {
// A condition's value fields are named by their place among the values when there are several.
QString valueName(int index, int count)
{
    // One field is named "Value"; several are numbered from one, "Value 1", "Value 2" and so on.
    return count == 1 ? stockText(QStringLiteral("Value"))
                      : stockText(QStringLiteral("Value")) + QLatin1Char(' ') +
                            QString::number(index + 1);
}
} // namespace

// Defaulted here because EditNode is only declared in the header, and the unique_ptr member needs
// the complete type to be destroyed.
FilterBuilderDialog::~FilterBuilderDialog() = default;

void FilterBuilderDialog::setMessageBoxes(MessageBoxes *boxes, const QString &title)
{
    m_boxes = boxes;
    m_title = title;
}

void FilterBuilderDialog::setFileName(const QString &path)
{
    m_fileName = path;
    updateCaption();
}

void FilterBuilderDialog::updateCaption()
{
    // Only the file name part goes in the caption: a path "filters/sales.flt" gives "Filter
    // builder - [sales.flt]".
    setWindowTitle(stockText(QStringLiteral("Filter builder")) + QStringLiteral(" - [") +
                   QFileInfo(m_fileName).fileName() + QLatin1Char(']'));
}

void FilterBuilderDialog::showError(const QString &text)
{
    // Without message boxes the error is not shown, but callers still get their failure result.
    if (m_boxes)
        m_boxes->showError(m_title, text);
}

void FilterBuilderDialog::load(const FilterNode &root)
{
    // std::function lets the lambda call itself for nested groups; each child is given the new
    // node as its parent.
    std::function<std::unique_ptr<EditNode>(const FilterNode &, EditNode *)> convert =
        [&](const FilterNode &node, EditNode *parent) {
            auto edit = std::make_unique<EditNode>();
            edit->parent = parent;
            edit->group = node.isGroup();
            if (node.isGroup()) {
                edit->groupOp = node.groupOperator();
                for (const FilterNode &child : node.children())
                    edit->children.push_back(convert(child, edit.get()));
            } else {
                edit->column = node.condition().column;
                edit->op = node.condition().op;
                for (const FilterValue &value : node.condition().values)
                    edit->values << (value.isNull()
                                         ? FilterBuilderValue{QString(), true}
                                         : FilterBuilderValue{value.displayText(), false});
                // Brings the loaded value count into line with the operator, dropping extra values
                // or adding empty ones.
                fitValues(edit->values, edit->op);
            }
            return edit;
        };
    // A filter whose top is a single condition is wrapped in a new AND group, so the tree always
    // starts with a group row holding the "Filter" button.
    if (root.isGroup()) {
        m_root = convert(root, nullptr);
    } else {
        m_root = std::make_unique<EditNode>();
        m_root->children.push_back(convert(root, m_root.get()));
    }
    // The keyboard starts on the first row's button, the first control, not on "OK".
    rebuild(m_root.get());
}

// Converts the edit tree back into filter nodes. Each typed text is parsed with
// FilterValue::fromUserText for its column's type (Text when the column is unknown); an Error
// thrown anywhere in the conversion is shown and yields nullopt, so nothing is applied or saved.
std::optional<FilterNode> FilterBuilderDialog::editedFilter()
{
    std::function<FilterNode(const EditNode &)> convert = [&](const EditNode &node) {
        if (node.group) {
            FilterNode group = FilterNode::group(node.groupOp);
            for (const auto &child : node.children)
                group.append(convert(*child));
            return group;
        }
        const FilterColumn *column = m_columns.byId(node.column);
        std::vector<FilterValue> values;
        for (const FilterBuilderValue &value : node.values) {
            if (value.missing) {
                values.push_back(FilterValue());
                continue;
            }
            values.push_back(FilterValue::fromUserText(
                column ? column->type : FilterColumnType::Text, value.text));
        }
        return FilterNode::condition(node.column, node.op, std::move(values));
    };
    try {
        return convert(*m_root);
    } catch (const Error &error) {
        showError(error.message());
        return std::nullopt;
    }
}

void FilterBuilderDialog::rebuild(const EditNode *focus)
{
    // The new rows come first and the keyboard moves onto one of them, so a reader hears one
    // focus change; only then do the old rows go. The old ones are released with deleteLater,
    // which is safe while one of their own widgets is still in its signal.
    QList<QTreeWidgetItem *> old;
    // Collected before any row is added, so only the rows shown before this rebuild are deleted
    // afterwards.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        old << m_tree->topLevelItem(i);
    // Cleared so that only the row built for 'focus' sets a target; with no match, for example a
    // null 'focus', the focus is not moved.
    m_focusTarget = nullptr;
    addRow(*m_root, nullptr, focus);
    // The add-condition line is always the last top-level item, below the root's subtree.
    auto *addLine = new QTreeWidgetItem(m_tree);
    // In a row of its own, like the others, so that a reader finds it in the tree.
    auto *addLineRow = new FilterBuilderRow(m_tree);
    auto *add = new QPushButton(
        stockText(QStringLiteral("press the button to add a new condition")), addLineRow);
    addLineRow->setRowText(add->text());
    auto *addLayout = new QHBoxLayout(addLineRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    add->setObjectName(QStringLiteral("addCondition"));
    add->setFlat(true);
    add->setStyleSheet(QStringLiteral("text-align: left; color: palette(link);"));
    // This line always adds to the root group, at the end of its children.
    connect(add, &QPushButton::clicked, this, [this] { addCondition(*m_root); });
    m_tree->setItemWidget(addLine, 0, addLineRow);
    // Expanded in full because the tree shows no expand decoration, so nested groups could not be
    // opened otherwise.
    m_tree->expandAll();
    if (m_focusTarget)
        m_focusTarget->setFocus(Qt::OtherFocusReason);
    qDeleteAll(old);
    // Tab goes through the rows first, then the buttons under them.
    QWidget *previous = add;
    // Chains the add-condition button to Open, Save As, Apply, OK and Cancel in that order.
    for (QWidget *button : {static_cast<QWidget *>(m_open), static_cast<QWidget *>(m_save),
                            static_cast<QWidget *>(m_applyButton), static_cast<QWidget *>(m_ok),
                            static_cast<QWidget *>(m_cancel)}) {
        setTabOrder(previous, button);
        previous = button;
    }
}

// Creates one item per node, storing the node pointer and the row's accessible text, and recurses
// so each group's conditions and subgroups become its child items.
QTreeWidgetItem *FilterBuilderDialog::addRow(EditNode &node, QTreeWidgetItem *parent,
                                             const EditNode *focus)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(&node)));
    item->setData(0, Qt::AccessibleTextRole, rowText(node));
    m_tree->setItemWidget(item, 0, node.group ? groupRow(node, focus) : conditionRow(node, focus));
    for (const auto &child : node.children)
        addRow(*child, item, focus);
    return item;
}

// For example a condition on a column captioned "Price" with one empty typed value and one missing
// value reads as the caption, the operator name, then "<empty>" and "blank".
QString FilterBuilderDialog::rowText(const EditNode &node) const
{
    // A row reads as the line it shows: a group by its operator, a condition by its column,
    // operator and values.
    if (node.group)
        return groupOperatorName(node.groupOp) + QLatin1Char(' ') +
               groupPlaceholder(&node == m_root.get());
    const FilterColumn *column = m_columns.byId(node.column);
    QStringList parts{column ? column->caption : QString(), operatorName(node.op)};
    for (const FilterBuilderValue &value : node.values)
        parts << (value.text.isEmpty() ? stockText(value.missing ? QStringLiteral("blank")
                                                                 : QStringLiteral("<empty>"))
                                       : value.text);
    return parts.join(QLatin1Char(' '));
}

QToolButton *FilterBuilderDialog::menuButton(EditNode &node, QWidget *row)
{
    // The root's button is captioned "Filter" and gets no Remove Row action.
    const bool isRoot = &node == m_root.get();
    auto *button = new QToolButton(row);
    button->setObjectName(QStringLiteral("rowButton"));
    button->setText(isRoot ? stockText(QStringLiteral("Filter")) : QStringLiteral("..."));
    // The "..." says nothing to a reader: the button is named by what its menu does.
    if (!isRoot)
        button->setAccessibleName(stockText(QStringLiteral("Row actions")));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(button);
    // For a condition row the menu acts on its parent group, so "Add Condition" there adds a
    // sibling at the end of that group.
    EditNode *target = node.group ? &node : node.parent;
    connect(menu->addAction(stockText(QStringLiteral("Add &Condition"))), &QAction::triggered, this,
            [this, target] { addCondition(*target); });
    connect(menu->addAction(stockText(QStringLiteral("Add &Group"))), &QAction::triggered, this,
            [this, target] { addGroup(*target); });
    QAction *separator = menu->addSeparator();
    if (isRoot) {
        QAction *clearAll = menu->addAction(stockText(QStringLiteral("Clear &All")));
        connect(clearAll, &QAction::triggered, this, [this] {
            // Destroys every child of the root, then rebuilds with the focus on the root's button.
            m_root->children.clear();
            rebuild(m_root.get());
        });
        // The rows are rebuilt after every change, so this holds while the menu exists.
        const bool any = !node.children.empty();
        separator->setVisible(any);
        clearAll->setVisible(any);
    } else {
        connect(menu->addAction(stockText(QStringLiteral("&Remove Row"))), &QAction::triggered,
                this, [this, &node] { removeNode(node); });
    }
    widgets::announceFirstItemOnOpen(menu);
    button->setMenu(menu);
    return button;
}

QWidget *FilterBuilderDialog::groupRow(EditNode &node, const EditNode *focus)
{
    auto *row = new FilterBuilderRow(m_tree);
    row->setRowText(rowText(node));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolButton *button = menuButton(node, row);
    auto *op = new QComboBox(row);
    op->setObjectName(QStringLiteral("groupOperator"));
    for (const auto g : {FilterGroupOperator::And, FilterGroupOperator::Or,
                         FilterGroupOperator::NotAnd, FilterGroupOperator::NotOr})
        op->addItem(groupOperatorName(g), int(g));
    // The index is set before the signal is connected, so putting in the present operator does not
    // run the handler.
    op->setCurrentIndex(op->findData(int(node.groupOp)));
    // Only the node and the row's text change here, with no rebuild, so the keyboard stays on this
    // list.
    connect(op, &QComboBox::currentIndexChanged, this, [this, &node, op, row] {
        node.groupOp = FilterGroupOperator(op->currentData().toInt());
        row->setRowText(rowText(node));
    });
    auto *label = new QLabel(groupPlaceholder(&node == m_root.get()), row);
    // Named by purpose; the value ("AND", "OR") reads as the value.
    widgets::nameControl(op, stockText(QStringLiteral("Group operator")));
    op->setAccessibleDescription(label->text());
    layout->addWidget(button);
    layout->addWidget(op);
    layout->addWidget(label);
    layout->addStretch();
    // A group row takes the keyboard on its menu button after a rebuild.
    if (focus == &node)
        m_focusTarget = button;
    return row;
}

QWidget *FilterBuilderDialog::conditionRow(EditNode &node, const EditNode *focus)
{
    auto *row = new FilterBuilderRow(m_tree);
    row->setRowText(rowText(node));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(menuButton(node, row));

    auto *column = new QComboBox(row);
    column->setObjectName(QStringLiteral("column"));
    for (const FilterColumn &c : m_columns.all())
        column->addItem(c.caption, c.id);
    // With no known column findData gives -1 and the list shows no choice.
    column->setCurrentIndex(column->findData(node.column));
    const FilterColumn *filterColumn = m_columns.byId(node.column);
    widgets::nameControl(column, stockText(QStringLiteral("Column")));
    layout->addWidget(column);

    auto *op = new QComboBox(row);
    op->setObjectName(QStringLiteral("operator"));
    // The operators offered depend on the column's type, Text when the column is unknown.
    const FilterColumnType type = filterColumn ? filterColumn->type : FilterColumnType::Text;
    for (const FilterOperator o : builderOperators(type))
        op->addItem(operatorName(o), int(o));
    op->setCurrentIndex(op->findData(int(node.op)));
    widgets::nameControl(op, stockText(QStringLiteral("Operator")));
    layout->addWidget(op);

    // A new column may not support the present operator; it then falls back to Equal with its
    // value count. The rebuild refills the operator list for the new type and puts the keyboard on
    // this row's operator list.
    connect(column, &QComboBox::currentIndexChanged, this, [this, &node, column] {
        node.column = column->currentData().toInt();
        const FilterColumn *chosen = m_columns.byId(node.column);
        if (chosen && !operatorAppliesTo(node.op, chosen->type)) {
            node.op = FilterOperator::Equal;
            fitValues(node.values, node.op);
        }
        rebuild(&node);
    });
    // The rebuild is needed because the number of value fields may change; switching to a
    // two-value operator, for instance, adds a second field after an "and" label.
    connect(op, &QComboBox::currentIndexChanged, this, [this, &node, op] {
        node.op = FilterOperator(op->currentData().toInt());
        fitValues(node.values, node.op);
        rebuild(&node);
    });

    const bool list = filterArity(node.op) == FilterArity::List;
    for (int i = 0; i < node.values.size(); ++i) {
        if (i > 0 && filterArity(node.op) == FilterArity::Two)
            layout->addWidget(new QLabel(stockText(QStringLiteral("and")), row));
        auto *edit = new QLineEdit(node.values[i].text, row);
        edit->setObjectName(QStringLiteral("value"));
        // An empty field shows "blank" for a missing value and "<empty>" for empty text, as the
        // row's text does.
        edit->setPlaceholderText(stockText(node.values[i].missing ? QStringLiteral("blank")
                                                                  : QStringLiteral("<empty>")));
        edit->setAccessibleName(valueName(i, int(node.values.size())));
        // Said after the name; it also keeps the placeholder, which Qt would offer in its
        // place, from reading "<empty>" over a filled field.
        edit->setAccessibleDescription((filterColumn ? filterColumn->caption : QString()) +
                                       QLatin1Char(' ') + operatorName(node.op));
        // Every change counts, typed or set through the accessibility interface: the value is
        // what the field shows.
        connect(edit, &QLineEdit::textChanged, this, [this, &node, i, row](const QString &text) {
            // The index i stays valid because removing or adding a value always rebuilds the row.
            node.values[i] = {text, false};
            // The row's own text follows what is typed, for a reader going over the rows.
            row->setRowText(rowText(node));
            // Every item is scanned for the one holding this node, so its accessible text matches
            // the typed value; there is no rebuild, so the cursor stays in the field.
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
                if ((*it)->data(0, kNodeRole).value<void *>() == &node)
                    (*it)->setData(0, Qt::AccessibleTextRole, rowText(node));
            }
        });
        layout->addWidget(edit, 1);
        // The remove button appears only when a list has more than one value, so a list always
        // keeps at least one field.
        if (list && node.values.size() > 1) {
            auto *remove = new QToolButton(row);
            remove->setText(QStringLiteral("-"));
            remove->setAccessibleName(stockText(QStringLiteral("Remove value")) +
                                      QLatin1Char(' ') + QString::number(i + 1));
            connect(remove, &QToolButton::clicked, this, [this, &node, i] {
                // Later values shift down one place; the rebuild gives their fields and buttons
                // the new indices.
                node.values.removeAt(i);
                rebuild(&node);
            });
            layout->addWidget(remove);
        }
    }
    if (list) {
        auto *more = new QToolButton(row);
        more->setObjectName(QStringLiteral("addValue"));
        more->setText(QStringLiteral("+"));
        more->setAccessibleName(stockText(QStringLiteral("Add value")));
        connect(more, &QToolButton::clicked, this, [this, &node] {
            node.values.append(FilterBuilderValue());
            rebuild(&node);
        });
        layout->addWidget(more);
    }
    // With no value fields the stretch keeps the controls at the left; otherwise the fields take
    // the spare width.
    if (node.values.isEmpty())
        layout->addStretch(1);
    // A condition row takes the keyboard on its operator list after a rebuild.
    if (focus == &node)
        m_focusTarget = op;
    return row;
}

void FilterBuilderDialog::addCondition(EditNode &group)
{
    auto node = std::make_unique<EditNode>();
    node->group = false;
    node->parent = &group;
    // A new condition starts on the first column, or -1 when there are none.
    node->column = m_columns.all().empty() ? -1 : m_columns.all().front().id;
    node->op = FilterOperator::Equal;
    fitValues(node->values, node->op);
    EditNode *added = node.get();
    group.children.push_back(std::move(node));
    rebuild(added);
}

void FilterBuilderDialog::addGroup(EditNode &group)
{
    auto node = std::make_unique<EditNode>();
    node->parent = &group;
    EditNode *added = node.get();
    group.children.push_back(std::move(node));
    // A new group starts with one condition; addCondition's rebuild puts the keyboard on that
    // condition.
    addCondition(*added);
}

void FilterBuilderDialog::removeNode(EditNode &node)
{
    EditNode *parent = node.parent;
    // The root has no parent and cannot be removed; a node not found among its parent's children
    // is also left alone.
    if (!parent)
        return;
    auto &siblings = parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&node](const auto &child) { return child.get() == &node; });
    if (it == siblings.end())
        return;
    siblings.erase(it);
    // The keyboard moves to the parent group's menu button.
    rebuild(parent);
}

void FilterBuilderDialog::openFile()
{
    // Without file dialogs Open does nothing.
    if (!m_files)
        return;
    const QString path =
        m_files->openFileName(this, {stockText(QStringLiteral("Open an existing filter")),
                                     stockText(QStringLiteral("Filters (*.flt)|*.flt")),
                                     stockText(QStringLiteral("flt")), QString()});
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        // The edits are replaced only when the file reads without an Error; on failure they and
        // the file name stay as they were.
        load(filterfile::load(path, m_columns));
    } catch (const Error &error) {
        showError(error.message());
        return;
    }
    setFileName(path);
}

void FilterBuilderDialog::saveFileAs()
{
    if (!m_files)
        return;
    // Validates before asking for a path, so an invalid value stops the save before any file
    // dialog.
    const std::optional<FilterNode> root = editedFilter();
    if (!root)
        return;
    const QString suffix = stockText(QStringLiteral("flt"));
    QString path = m_files->saveFileName(
        this, {stockText(QStringLiteral("Save the active filter to file")),
               stockText(QStringLiteral("Filters (*.flt)|*.flt")), suffix, m_fileName});
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".flt": "mine" becomes "mine.flt".
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    // The replace question is asked only when message boxes are set; a "No" ends the save.
    if (QFileInfo::exists(path) && m_boxes &&
        !m_boxes->askYesNo(
            m_title, stockText(QStringLiteral("%1 already exists.\nDo you want to replace it?"))
                         .arg(QFileInfo(path).fileName())))
        return;
    try {
        filterfile::save(path, *root, m_columns);
    } catch (const Error &error) {
        showError(error.message());
        return;
    }
    // The caption names the saved file only when the save succeeded.
    setFileName(path);
}

// Returns false when a value does not parse, keeping the dialog open; with no handler set it still
// returns true.
bool FilterBuilderDialog::applyEdits()
{
    const std::optional<FilterNode> root = editedFilter();
    if (!root)
        return false;
    if (m_apply)
        m_apply(*root);
    return true;
}

void FilterBuilderDialog::accept()
{
    // OK closes only after the edited filter parsed and was handed to the handler.
    if (applyEdits())
        QDialog::accept();
}

} // namespace pensilio::grid
