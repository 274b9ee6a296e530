// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/CalendarAccessibility.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

namespace pensilio::widgets {

namespace {

// The search starts at the view's parent and walks every ancestor, so a grid nested deeper inside
// a calendar's own widgets is still found; for a null view it returns nullptr.
QCalendarWidget *calendarOf(const QWidget *view)
{
    for (QWidget *up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto *calendar = qobject_cast<QCalendarWidget *>(up))
            return calendar;
    }
    return nullptr;
}

// One cell of the grid, known only by its view, row and column; it has no QObject of its own, so
// object() returns nullptr and it is reached only through CalendarTable::cellAt.
class CalendarCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CalendarCell(QTableView *view, int row, int column) : m_view(view), m_row(row), m_column(column)
    {}

    bool isValid() const override
    {
        // The QPointer turns null once the view is destroyed, and the row and column are checked
        // against the model as it is now, so a cached cell whose place has gone reports itself
        // invalid.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount() &&
               m_column < m_view->model()->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        // The view's interface, the CalendarTable, is the cell's parent; table() returns the same.
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        // Only the Name is given; description, value and the rest read as empty.
        if (!isValid() || t != QAccessible::Name)
            return {};
        const QDate date = dateOf();
        if (!date.isValid())
            return index().data(Qt::DisplayRole).toString();
        return calendarOf(m_view)->locale().toString(date, QLocale::LongFormat);
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect is in the viewport's coordinates, so its corner is mapped from the viewport,
        // not from the view, to reach screen coordinates.
        const QRect r = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        return isHeaderRow() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A header cell reports a state with no flags set: it cannot be selected or focused.
        if (isHeaderRow())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // Focused only while the view itself has keyboard focus, so a cell stays unfocused while
        // focus is on the popup's button.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        if (!(index().flags() & Qt::ItemIsEnabled))
            s.disabled = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return m_row; }
    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(index());
    }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, m_column); }
    bool isHeaderRow() const
    {
        const QCalendarWidget *calendar = calendarOf(m_view);
        // Row 0 is a header only while the calendar shows its row of weekday names; with
        // NoHorizontalHeader it is the first row of days.
        return calendar && m_row == 0 &&
               calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    }
    // The month shown holds the days from 1 to its length; the numbers before them in the first
    // rows belong to the month before, those after them in the last rows to the month after.
    QDate dateOf() const
    {
        const QCalendarWidget *calendar = calendarOf(m_view);
        if (!calendar || isHeaderRow())
            return {};
        bool ok = false;
        const int day = index().data(Qt::DisplayRole).toInt(&ok);
        if (!ok)
            return {};
        // Every date is counted from the first of the month shown, so only the displayed day
        // number is needed.
        const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
        const int firstDayRow =
            calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
        const int week = m_row - firstDayRow;
        // In the first two rows of weeks, a day above 20 must come before the 1st: day 28 becomes
        // the first of the previous month plus 27 days, that is the 28th of that month.
        if (week <= 1 && day > 20)
            return first.addMonths(-1).addDays(day - 1);
        // From the fourth row of weeks on, a day below 15 must come after the month's end: day 3
        // becomes the first of the next month plus 2 days.
        if (week >= 3 && day < 15)
            return first.addMonths(1).addDays(day - 1);
        return first.addDays(day - 1);
    }

    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The accessible interface of the calendar's month grid: a table whose cells it makes on request
// and keeps registered by row and column.
class CalendarTable final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CalendarTable(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~CalendarTable() override
    {
        // The cells were registered with QAccessible in cellAt, so they are unregistered and
        // deleted with the table that made them.
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        // Without a name of its own, the grid is named after the calendar around it.
        if (t == QAccessible::Name && view()->accessibleName().isEmpty())
            return calendarOf(view())->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // Children are numbered as Qt's table views number them in their focus events: the places
    // of the (hidden) header row and column come first and stay empty.
    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface *child(int index) const override
    {
        // With 7 columns the width is 8; child 9 gives row 9 / 8 - 1 = 0 and column 9 % 8 - 1 = 0,
        // while children 0 to 8 land on the empty header row or column and get nullptr.
        const int width = columnCount() + 1;
        const int row = index / width - 1;
        const int column = index % width - 1;
        return cellAt(row, column);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // tableCellInterface() is not a const method, so the const is cast away to ask for it.
        auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface()
                           : nullptr;
        // A cell belonging to some other table, or an interface that is not a cell, has no index
        // here.
        if (!cell || child->parent() != this)
            return -1;
        // The inverse of child(): the cell at row 0, column 0 of a 7-column grid is (0 + 1) * 8 +
        // 0 + 1 = 9.
        return (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        // Only while the view holds keyboard focus does its current index count as the focused
        // child.
        return view()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column())
                                                       : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // The row fills the high 32 bits and the column the low 32, so each place in the grid has
        // its own key.
        const quint64 key = (quint64(row) << 32) | quint32(column);
        if (const auto it = m_cells.constFind(key); it != m_cells.constEnd()) {
            // An id whose interface has since been deleted returns nullptr here, and a new cell
            // replaces it in the map.
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
                return known;
        }
        auto *cell = new CalendarCell(view(), row, column);
        // The registered id is stored rather than the pointer, so the lookup above can tell
        // whether the cell still exists.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Each selected model index is turned into its cached cell interface.
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> out;
        if (view()->selectionModel()) {
            for (const QModelIndex &i : view()->selectionModel()->selectedIndexes())
                out << cellAt(i.row(), i.column());
        }
        return out;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    // Only whole cells can be selected through this table: rows and columns report no selection
    // and refuse to change it.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return view()->model() ? view()->model()->columnCount() : 0; }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Changes of the model are not reported to assistive tools; cells are checked against the
    // model as it is when asked.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // The widget is the QTableView handed to the constructor.
    QTableView *view() const { return static_cast<QTableView *>(widget()); }
    // Mutable because cellAt, a const method, fills it.
    mutable QHash<quint64, QAccessible::Id> m_cells;
};

} // namespace

QAccessibleInterface *calendarAccessible(const QString &key, QObject *object)
{
    // Only objects of the QCalendarView class get this interface; any other key, a null object or
    // a non-widget returns nullptr so other factories can be tried.
    if (key != QLatin1String("QCalendarView") || !object || !object->isWidgetType())
        return nullptr;
    auto *view = qobject_cast<QTableView *>(object);
    // A QCalendarView found outside any QCalendarWidget gets nothing from this factory.
    return view && calendarOf(view) ? new CalendarTable(view) : nullptr;
}

} // namespace pensilio::widgets
