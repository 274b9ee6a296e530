/*
 * GridFilterUi links a GridFilterController to the widgets that show and edit its filter.
 * attachTo() gives a BandedGridView the shared FilterPanel, opens a drop-down on each header
 * request and re-marks the filtered columns on every filterChanged. A drop-down choice goes to the
 * controller. The "(Custom...)" entry goes to openCustomFilter instead, which falls back to the
 * filter builder when the filter does not fit the custom dialog. Modal dialogs run through run(),
 * so a runner set by setModalRunner replaces exec(). The builder's geometry and file name are kept
 * from one opening to the next.
 */
#include "platform/grid/filter/ui/GridFilterUi.h"

#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/ui/CustomFilterDialog.h"
#include "platform/grid/filter/ui/FilterBuilderDialog.h"
#include "platform/grid/filter/ui/FilterDropDown.h"
#include "platform/grid/filter/ui/FilterFileDialogs.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"

#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QWidget>

namespace pensilio::grid {

GridFilterUi::GridFilterUi(GridFilterController *controller, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_controller(controller), m_dialogParent(dialogParent),
      m_title(QGuiApplication::applicationDisplayName())
{}

GridFilterUi::~GridFilterUi()
{
    // The drop-down deletes itself on close, so closing it here means no popup outlives this
    // object.
    if (m_dropDown)
        m_dropDown->close();
}

void GridFilterUi::setMessageBoxes(MessageBoxes *boxes, const QString &title)
{
    m_boxes = boxes;
    m_title = title;
}

int GridFilterUi::run(QDialog &dialog)
{
    // With no runner set, the dialog runs modally through exec().
    return m_runner ? m_runner(dialog) : dialog.exec();
}

void GridFilterUi::attachTo(BandedGridView *view)
{
    m_view = view;
    view->setFilterPanel(panel(view));
    connect(view, &BandedGridView::filterDropDownRequested, this,
            [this](int column, QRect headerRectGlobal) { showDropDown(column, headerRectGlobal); });
    connect(m_controller, &GridFilterController::filterChanged, this,
            &GridFilterUi::markFilteredColumns);
    markFilteredColumns();
}

void GridFilterUi::markFilteredColumns()
{
    // Without a view or a model there are no columns to mark.
    if (!m_view || !m_controller->model())
        return;
    const int count = m_controller->model()->columns().columnCount();
    for (int column = 0; column < count; ++column)
        m_view->setColumnFiltered(column, m_controller->isColumnFiltered(column));
}

FilterPanel *GridFilterUi::panel(QWidget *parent)
{
    // Only the first call creates the panel; later calls ignore 'parent'. Because the pointer is a
    // QPointer, a new panel is made if the old one was deleted.
    if (!m_panel) {
        m_panel = new FilterPanel(m_controller, parent);
        connect(m_panel, &FilterPanel::customizeRequested, this, &GridFilterUi::openFilterBuilder);
    }
    return m_panel;
}

FilterDropDown *GridFilterUi::showDropDown(int column, const QRect &headerRectGlobal)
{
    // Nothing opens for a column that cannot be filtered, and the caller gets null.
    if (!m_controller->canFilter(column))
        return nullptr;
    // Only one drop-down is open at a time; the old one closes and deletes itself.
    if (m_dropDown)
        m_dropDown->close();
    m_dropDown = new FilterDropDown(m_dialogParent);
    FilterDropDownEntries entries = m_controller->dropDownEntries(column);
    const std::optional<FilterNode> item = m_controller->criteria().columnItem(column);
    // The column's present condition, if any, selects the line the list starts on.
    const int current = entries.indexFor(item ? &*item : nullptr);
    m_dropDown->setEntries(std::move(entries), current);
    m_dropDown->setAccessibleName(m_controller->columns().byId(column)->caption);
    // The list takes the same name, the column's caption, so a reader hears the column when focus
    // enters the list.
    m_dropDown->list()->setAccessibleName(m_dropDown->accessibleName());
    connect(m_dropDown, &FilterDropDown::entryChosen, this, [this, column](int index) {
        // The entry is copied before it is dispatched.
        const FilterDropDownEntry entry = m_dropDown->entries().at(index);
        if (entry.kind == FilterDropDownEntry::Kind::Custom)
            openCustomFilter(column);
        else
            m_controller->chooseDropDownEntry(column, entry);
    });
    m_dropDown->popup(headerRectGlobal);
    return m_dropDown;
}

void GridFilterUi::openCustomFilter(int column)
{
    const FilterColumn *filterColumn = m_controller->columns().byId(column);
    if (!filterColumn)
        return;
    // A filter that the custom dialog cannot show opens the builder in its place.
    if (!m_controller->fitsCustomDialog()) {
        openFilterBuilder();
        return;
    }
    CustomFilterDialog dialog(*filterColumn, m_controller->criteria().columnItem(column),
                              m_dialogParent);
    dialog.setMessageBoxes(m_boxes, m_title);
    // The dialog's result is applied only when the dialog is accepted.
    if (run(dialog) == QDialog::Accepted)
        m_controller->applyColumnItem(column, dialog.result());
}

void GridFilterUi::openFilterBuilder()
{
    FilterBuilderDialog dialog(m_controller->columns(), m_controller->criteria().root(),
                               m_dialogParent);
    dialog.setMessageBoxes(m_boxes, m_title);
    // With no file dialogs injected, Qt's own are made on first use and kept for later openings.
    if (!m_files) {
        if (!m_defaultFiles)
            m_defaultFiles = std::make_unique<QtFilterFileDialogs>();
        m_files = m_defaultFiles.get();
    }
    dialog.setFileDialogs(m_files);
    if (!m_builderFile.isEmpty())
        dialog.setFileName(m_builderFile);
    // The builder applies filters through this handler. run()'s return value is not used for
    // applying.
    dialog.setApplyHandler([this](const FilterNode &root) { m_controller->apply(root); });
    // A builder that was opened before gets back its last geometry. Otherwise it is centred on the
    // parent's screen, or on the primary screen when there is no parent.
    if (m_builderGeometry) {
        dialog.setGeometry(*m_builderGeometry);
    } else {
        // Before its first use the builder opens in the middle of the screen.
        const QScreen *screen =
            m_dialogParent ? m_dialogParent->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), dialog.size());
            frame.moveCenter(screen->availableGeometry().center());
            dialog.move(frame.topLeft());
        }
    }
    run(dialog);
    // The geometry and file name are stored however the dialog was closed, so the next opening
    // starts from them.
    m_builderGeometry = dialog.geometry();
    m_builderFile = dialog.fileName();
}

} // namespace pensilio::grid
