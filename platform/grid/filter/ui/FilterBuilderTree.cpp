// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/ui/FilterBuilderTree.h"

#include "platform/core/AccessibleAnnouncements.h"
#include <QAccessibleWidget>
#include <QTreeWidgetItemIterator>

namespace pensilio::grid {

namespace {

// The tree's accessible node. Its children are the row widgets that rowWidgets() finds, in item
// order, not the items of the tree view, so a screen reader reaches each row and the controls
// inside it.
class AccessibleBuilderTree final : public QAccessibleWidget
{
public:
    explicit AccessibleBuilderTree(FilterBuilderTree *tree)
        : QAccessibleWidget(tree, QAccessible::Grouping)
    {}
    int childCount() const override { return int(tree()->rowWidgets().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // value() gives a null widget for an index outside the list, and then no interface is
        // returned.
        return QAccessible::queryAccessibleInterface(tree()->rowWidgets().value(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is not a widget cannot be one of the rows, so -1 is returned as "not a
        // child".
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(tree()->rowWidgets().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    FilterBuilderTree *tree() const { return static_cast<FilterBuilderTree *>(widget()); }
};

// A row sits on the tree's viewport; to a reader it belongs to the tree itself.
class AccessibleBuilderRow final : public QAccessibleWidget
{
public:
    explicit AccessibleBuilderRow(FilterBuilderRow *row) : QAccessibleWidget(row, QAccessible::Grouping)
    {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<FilterBuilderRow *>(widget())->rowText();
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface *parent() const override
    {
        // A row's direct parent is the viewport, so the walk goes up to the first
        // FilterBuilderTree. The row's parent then matches the tree whose child list holds it.
        // With no such tree, Qt's own parent is used.
        for (QWidget *up = widget()->parentWidget(); up; up = up->parentWidget()) {
            if (qobject_cast<FilterBuilderTree *>(up))
                return QAccessible::queryAccessibleInterface(up);
        }
        return QAccessibleWidget::parent();
    }
};

// Qt passes the class name with its namespace as the key. Returning null for any other class
// leaves that object to Qt's own interfaces.
QAccessibleInterface *factory(const QString &key, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (key == QLatin1String("pensilio::grid::FilterBuilderTree"))
        return new AccessibleBuilderTree(static_cast<FilterBuilderTree *>(object));
    if (key == QLatin1String("pensilio::grid::FilterBuilderRow"))
        return new AccessibleBuilderRow(static_cast<FilterBuilderRow *>(object));
    return nullptr;
}

void installFactory()
{
    // The static is initialised only once, so the tree and row constructors can both call this and
    // the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

FilterBuilderTree::FilterBuilderTree(QWidget *parent) : QTreeWidget(parent)
{
    installFactory();
}

QList<QWidget *> FilterBuilderTree::rowWidgets() const
{
    QList<QWidget *> rows;
    // The iterator visits every item depth-first, children included. It needs a non-const tree,
    // hence the cast. Items with no widget in column 0 are not rows and are skipped.
    for (QTreeWidgetItemIterator it(const_cast<FilterBuilderTree *>(this)); *it; ++it) {
        if (QWidget *w = itemWidget(*it, 0))
            rows << w;
    }
    return rows;
}

FilterBuilderRow::FilterBuilderRow(QWidget *parent) : QWidget(parent)
{
    installFactory();
}

void FilterBuilderRow::setRowText(const QString &text)
{
    // Setting the same text again neither stores it nor raises a name-change event.
    if (text == m_text)
        return;
    m_text = text;
    // The NameChanged event is built and announced only while accessibility::isHeard() holds.
    if (accessibility::isHeard()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        accessibility::announce(event);
    }
}

} // namespace pensilio::grid
