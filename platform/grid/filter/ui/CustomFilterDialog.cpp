// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/ui/CustomFilterDialog.h"

#include "platform/core/Error.h"
#include "platform/core/MessageBoxes.h"
#include "platform/grid/StockTexts.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pensilio::grid {

namespace {
// Joins "Use", the wildcard and the rest with spaces. The two word parts go through stockText; the
// wildcard character itself does not.
QString hint(QChar wildcard, const char *rest)
{
    return stockText(QStringLiteral("Use")) + QLatin1Char(' ') + wildcard + QLatin1Char(' ') +
           stockText(QString::fromLatin1(rest));
}
} // namespace

// Builds two condition rows joined by AND/OR radio buttons and fills them from start. start may be
// a single condition or a group of exactly two; any other group leaves the defaults. Every widget
// is parented to the dialog, so Qt deletes them with it.
CustomFilterDialog::CustomFilterDialog(const FilterColumn &column,
                                       const std::optional<FilterNode> &start, QWidget *parent)
    : QDialog(parent), m_column(column), m_op1(new QComboBox(this)), m_value1(new QLineEdit(this)),
      m_and(new QRadioButton(this)), m_or(new QRadioButton(this)), m_op2(new QComboBox(this)),
      m_value2(new QLineEdit(this)), m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(stockText(QStringLiteral("Custom Filter")));
    auto *title = new QLabel(stockText(QStringLiteral("Show rows where:")), this);
    auto *caption = new QLabel(column.caption, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    // Only the second list gets the empty entry, so the first row always names an operator.
    fillOperators(m_op1, false);
    fillOperators(m_op2, true);
    m_op1->setObjectName(QStringLiteral("operator1"));
    m_value1->setObjectName(QStringLiteral("value1"));
    m_and->setObjectName(QStringLiteral("and"));
    m_or->setObjectName(QStringLiteral("or"));
    m_op2->setObjectName(QStringLiteral("operator2"));
    m_value2->setObjectName(QStringLiteral("value2"));
    m_buttons->setObjectName(QStringLiteral("buttons"));
    m_and->setText(stockText(QStringLiteral("AND")));
    m_or->setText(stockText(QStringLiteral("OR")));
    // AND is the join until a start group or the user says otherwise.
    m_and->setChecked(true);
    // Each list and field is named by what it is for, so the two conditions sound apart; the
    // column they filter is their description, and the value shows as the value.
    widgets::nameControl(m_op1, stockText(QStringLiteral("Operator 1")));
    m_value1->setAccessibleName(stockText(QStringLiteral("Value 1")));
    widgets::nameControl(m_op2, stockText(QStringLiteral("Operator 2")));
    m_value2->setAccessibleName(stockText(QStringLiteral("Value 2")));
    // All four controls share the column caption as their description, so a screen reader can tell
    // which column they filter.
    for (QWidget *w : {static_cast<QWidget *>(m_op1), static_cast<QWidget *>(m_value1),
                       static_cast<QWidget *>(m_op2), static_cast<QWidget *>(m_value2)})
        w->setAccessibleDescription(column.caption);

    QPushButton *ok =
        m_buttons->addButton(stockText(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    m_buttons->addButton(stockText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CustomFilterDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CustomFilterDialog::reject);

    auto *conditions = new QGridLayout;
    conditions->addWidget(m_op1, 0, 0);
    conditions->addWidget(m_value1, 0, 1);
    auto *joins = new QHBoxLayout;
    joins->addWidget(m_and);
    joins->addWidget(m_or);
    joins->addStretch();
    conditions->addLayout(joins, 1, 0, 1, 2);
    conditions->addWidget(m_op2, 2, 0);
    conditions->addWidget(m_value2, 2, 1);
    conditions->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(caption);
    layout->addLayout(conditions);
    layout->addWidget(
        new QLabel(hint(QLatin1Char('_'), "to represent any single character"), this));
    layout->addWidget(
        new QLabel(hint(QLatin1Char('%'), "to represent any series of characters"), this));
    layout->addWidget(m_buttons);
    setMinimumWidth(420);

    // By default the first row is Like and the second is the empty entry, so a fresh dialog holds
    // one condition.
    m_op1->setCurrentIndex(m_op1->findData(int(FilterOperator::Like)));
    m_op2->setCurrentIndex(0);
    if (start) {
        if (!start->isGroup()) {
            setCondition(0, start->condition());
        } else if (start->children().size() == 2) {
            // The two children fill the two rows. Only an OR group checks OR; any other operator,
            // the NOT ones included, checks AND.
            setCondition(0, start->children()[0].condition());
            setCondition(1, start->children()[1].condition());
            (start->groupOperator() == FilterGroupOperator::Or ? m_or : m_and)->setChecked(true);
        }
    }
    // These are connected after the start values are set and then run once directly, so the
    // enabled states match the start.
    connect(m_op1, &QComboBox::currentIndexChanged, this, &CustomFilterDialog::updateEnabled);
    connect(m_op2, &QComboBox::currentIndexChanged, this, &CustomFilterDialog::updateEnabled);
    updateEnabled();
}

void CustomFilterDialog::setMessageBoxes(MessageBoxes *boxes, const QString &title)
{
    m_boxes = boxes;
    m_title = title;
}

void CustomFilterDialog::fillOperators(QComboBox *box, bool withNone)
{
    // -1 marks the empty entry, and chosenOperator reads any negative data as no operator.
    if (withNone)
        box->addItem(QString(), -1);
    for (const FilterOperator op : customDialogOperators())
        box->addItem(operatorName(op), int(op));
}

void CustomFilterDialog::setCondition(int which, const FilterCondition &condition)
{
    QComboBox *box = operatorBox(which);
    // An operator the lists do not hold, such as Between, leaves the current choice as it was.
    const int index = box->findData(int(condition.op));
    if (index >= 0)
        box->setCurrentIndex(index);
    // Only the first value is shown; any further values of the condition are not carried into the
    // field.
    if (condition.values.empty())
        return;
    if (condition.values.front().isNull()) {
        // m_missing records that the start value was the missing one, because an empty field would
        // otherwise read back as the empty text.
        m_missing[which] = true;
        valueEdit(which)->setPlaceholderText(stockText(QStringLiteral("blank")));
        // Any text given, typed or set by a screen reader, takes the place of the blank.
        connect(valueEdit(which), &QLineEdit::textChanged, this, [this, which] {
            m_missing[which] = false;
            valueEdit(which)->setPlaceholderText(QString());
        });
    } else {
        valueEdit(which)->setText(condition.values.front().displayText());
    }
}

std::optional<FilterOperator> CustomFilterDialog::chosenOperator(int which) const
{
    // The empty entry's -1 becomes no operator; any other data is the operator's enum value.
    const int data = operatorBox(which)->currentData().toInt();
    if (data < 0)
        return std::nullopt;
    return FilterOperator(data);
}

void CustomFilterDialog::updateEnabled()
{
    // A value field is open only while its operator takes a value.
    for (int which = 0; which < 2; ++which) {
        const auto op = chosenOperator(which);
        // A field is enabled for any operator that takes a value, which in these lists means the
        // one-value operators.
        valueEdit(which)->setEnabled(op && filterArity(*op) != FilterArity::None);
    }
    const bool second = chosenOperator(1).has_value();
    // The join matters only when a second condition is chosen, so the radio buttons follow that.
    m_and->setEnabled(second);
    m_or->setEnabled(second);
}

void CustomFilterDialog::accept()
{
    std::vector<FilterNode> conditions;
    for (int which = 0; which < 2; ++which) {
        const auto op = chosenOperator(which);
        if (!op)
            continue;
        std::vector<FilterValue> values;
        // A field that started as the missing value and is still empty gives a Null value, so a
        // "blank" condition survives OK unchanged.
        if (filterArity(*op) != FilterArity::None && m_missing[which] &&
            valueEdit(which)->text().isEmpty()) {
            values.emplace_back();
        } else if (filterArity(*op) != FilterArity::None) {
            try {
                // fromUserText throws Error on a bad entry. The dialog then stays open, shows the
                // message when message boxes were set, and selects the field for correction.
                values.push_back(
                    FilterValue::fromUserText(m_column.type, valueEdit(which)->text(), m_reader));
            } catch (const Error &error) {
                if (m_boxes)
                    m_boxes->showError(m_title, error.message());
                valueEdit(which)->setFocus();
                valueEdit(which)->selectAll();
                return;
            }
        }
        conditions.push_back(FilterNode::condition(m_column.id, *op, std::move(values)));
    }
    // The first list always names an operator, so there is at least one condition. With two, they
    // are joined by OR only when OR is checked, and by AND otherwise.
    if (conditions.size() == 1) {
        m_result = std::move(conditions.front());
    } else {
        m_result = FilterNode::group(m_or->isChecked() ? FilterGroupOperator::Or
                                                       : FilterGroupOperator::And,
                                     std::move(conditions));
    }
    // m_result is set before accepting, so a caller reacting to acceptance finds the result ready.
    QDialog::accept();
}

} // namespace pensilio::grid
