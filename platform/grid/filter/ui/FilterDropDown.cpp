// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/ui/FilterDropDown.h"

#include "platform/grid/StockTexts.h"

#include <QAbstractListModel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace pensilio::grid {

// The entries as a list model: texts are made only for the lines that are drawn.
class FilterDropDownModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset tells the view that every row may have changed, so it drops its selection and its
    // cached sizes.
    void setEntries(FilterDropDownEntries entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }
    const FilterDropDownEntries &entries() const { return m_entries; }
    // Rows out of range, such as -1 from an invalid index, count as not separators, so callers
    // need no bounds check of their own.
    bool isSeparator(int row) const
    {
        return row >= 0 && row < m_entries.count() &&
               m_entries.at(row).kind == FilterDropDownEntry::Kind::Separator;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_entries.count();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return m_entries.text(index.row());
        // A separator returns an empty accessible text; every other line returns its display text.
        if (role == Qt::AccessibleTextRole) {
            if (isSeparator(index.row()))
                return QString();
            // A value that is an empty text shows as an empty line; a reader needs a word.
            const QString text = m_entries.text(index.row());
            // A text of spaces only counts as empty here too. For example, "   " is read out as
            // the stock "(empty)".
            if (text.trimmed().isEmpty())
                return stockText(QStringLiteral("(empty)"));
            return text;
        }
        return {};
    }
    // With no flags, a separator cannot be selected or made current by hovering (see the event
    // filter), and choose() rejects it as well.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (isSeparator(index.row()))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    FilterDropDownEntries m_entries;
};

namespace {
class SeparatorDelegate final : public QStyledItemDelegate
{
public:
    SeparatorDelegate(const FilterDropDownModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!m_model->isSeparator(index.row())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A separator is drawn as a horizontal line through the middle of its row, inset 2 px at
        // each end, in the palette's Mid colour.
        const int y = option.rect.center().y();
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.left() + 2, y, option.rect.right() - 2, y);
        painter->restore();
    }

private:
    const FilterDropDownModel *m_model;
};
} // namespace

// Qt::Popup closes the frame when the user clicks outside it. WA_DeleteOnClose then deletes it on
// every close, so GridFilterUi holds it in a QPointer and makes a new one for each opening.
FilterDropDown::FilterDropDown(QWidget *parent)
    : QFrame(parent, Qt::Popup), m_model(new FilterDropDownModel(this)), m_list(new QListView(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SeparatorDelegate(m_model, m_list));
    // Every line is as high as the others, so the view needs no pass over 2,000 texts.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    // The viewport receives the mouse events and the list receives the key events, so both are
    // filtered.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    // Focus given to the frame passes on to the list, where the keys are handled.
    setFocusProxy(m_list);
}

FilterDropDown::~FilterDropDown() = default;

// A current index outside the entries, such as -1 when the column has no condition, leaves the
// list with no current line and no scrolling.
void FilterDropDown::setEntries(FilterDropDownEntries entries, int current)
{
    m_model->setEntries(std::move(entries));
    if (current >= 0 && current < m_model->rowCount()) {
        m_list->setCurrentIndex(m_model->index(current));
        m_list->scrollTo(m_model->index(current), QAbstractItemView::PositionAtCenter);
    }
}

const FilterDropDownEntries &FilterDropDown::entries() const
{
    return m_model->entries();
}

void FilterDropDown::popup(const QRect &headerRectGlobal)
{
    const int count = m_model->rowCount();
    // With uniform sizes, row 0's height stands for every line. The floor of 1 keeps the height
    // from being zero when there are no entries.
    const int lineHeight = std::max(1, m_list->sizeHintForRow(0));
    // For example, 0 entries still give room for 1 line, 8 give 8, and 2,000 give 15.
    const int lines = std::clamp(count, 1, kVisibleLines);
    int width = headerRectGlobal.width();
    // The widest line, measured on the first lines and the longest text: measuring thousands
    // of values would delay the popup for a few pixels.
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    int longest = -1;
    for (int i = 0; i < count; ++i) {
        const FilterDropDownEntry &entry = m_model->entries().at(i);
        // The first 200 texts are measured. After them only text values take part, and the one
        // with the most bytes is kept as the single extra text to measure.
        if (i < 200)
            widest = std::max(widest, metrics.horizontalAdvance(m_model->entries().text(i)));
        else if (entry.value.isText() &&
                 (longest < 0 || entry.value.textBytes().size() >
                                     m_model->entries().at(longest).value.textBytes().size()))
            longest = i;
    }
    if (longest >= 0)
        widest = std::max(widest, metrics.horizontalAdvance(m_model->entries().text(longest)));
    // A scroll bar shows only past 15 lines, so only then is its width added.
    const int scrollBar =
        count > kVisibleLines ? m_list->verticalScrollBar()->sizeHint().width() : 0;
    // For example, a header 80 px wide, a widest text of 120 and a 17 px scroll bar give max(80,
    // 120 + 16 + 17) = 153.
    width = std::max(width, widest + 16 + scrollBar);
    // The height adds the frame's and the layout's top and bottom margins (1 px each for the
    // layout) and the frame width on both sides to the lines.
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    QSize size(width, lines * lineHeight + margins.top() + margins.bottom() + 2 * frameWidth());

    // The popup starts 1 px below the header cell's bottom left corner.
    QPoint at = headerRectGlobal.bottomLeft() + QPoint(0, 1);
    if (const QScreen *screen = QGuiApplication::screenAt(headerRectGlobal.center())) {
        const QRect room = screen->availableGeometry();
        size.setWidth(std::min(size.width(), room.width()));
        // The popup moves above the header only when it runs past the screen's bottom and also
        // fits above. Otherwise it stays below, even if it is cut off.
        if (at.y() + size.height() > room.bottom() &&
            headerRectGlobal.top() - size.height() >= room.top())
            at.setY(headerRectGlobal.top() - size.height());
        // x is kept on the screen. When the popup is as wide as the screen, the upper bound falls
        // back to room.left().
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    }
    resize(size);
    move(at);
    show();
    // As a popup's focus, so that the grid it was opened from keeps its keyboard place (the
    // header); a plain focus change would send the grid's keyboard back to the rows.
    m_list->setFocus(Qt::PopupFocusReason);
}

// Invalid rows and separators are ignored, so no signal is emitted for them.
void FilterDropDown::choose(int index)
{
    if (index < 0 || index >= m_model->rowCount() || m_model->isSeparator(index))
        return;
    // The popup is closed before the signal goes out, so a dialog opened by the handler does not
    // sit under it. With WA_DeleteOnClose the deletion is deferred, so the handler can still read
    // entries().
    close();
    Q_EMIT entryChosen(index);
}

bool FilterDropDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        // Picking happens on the left button's release over a valid line. Consuming the event
        // keeps the view from acting on the same click.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
                if (index.isValid()) {
                    choose(index.row());
                    return true;
                }
            }
        } else if (event->type() == QEvent::MouseMove) {
            // The line under the pointer is the one a click would pick, as in a combo box.
            const QModelIndex index =
                m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // Hovering over a separator or an empty area leaves the previous line current.
            if (index.isValid() && (index.flags() & Qt::ItemIsSelectable))
                m_list->setCurrentIndex(index);
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no current line the row is -1, which choose() ignores. The key is consumed
            // either way.
            choose(m_list->currentIndex().row());
            return true;
        case Qt::Key_Escape:
            // Escape closes the popup without emitting entryChosen.
            close();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace pensilio::grid
