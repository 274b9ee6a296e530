// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid/filter/ui/FilterPanel.h"

#include "platform/core/PlainText.h"
#include "platform/grid/StockTexts.h"
#include "platform/grid/filter/GridFilterController.h"
#include "platform/widgets/MenuAccessibility.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace pensilio::grid {

namespace {
// A reader meets the panel as a named panel around its controls, not as a nameless filler.
class AccessibleFilterPanel final : public QAccessibleWidget
{
public:
    // The Pane role presents the panel as a region that contains the controls.
    explicit AccessibleFilterPanel(QWidget *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins. The stock name is used only when none is set.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return stockText(QStringLiteral("Filter panel"));
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *panelFactory(const QString &key, QObject *object)
{
    if (object && object->isWidgetType() && key == QLatin1String("pensilio::grid::FilterPanel"))
        return new AccessibleFilterPanel(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

FilterPanel::FilterPanel(GridFilterController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_remove(new QToolButton(this)),
      m_active(new QCheckBox(this)), m_description(new QLabel(this)),
      m_historyButton(new QToolButton(this)), m_historyMenu(new QMenu(this)),
      m_customize(new QPushButton(this))
{
    // The static makes the factory install once per process, however many panels are made.
    static const bool accessible = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("filterPanel"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_active->setObjectName(QStringLiteral("active"));
    m_description->setObjectName(QStringLiteral("description"));
    m_historyButton->setObjectName(QStringLiteral("history"));
    m_historyMenu->setObjectName(QStringLiteral("historyMenu"));
    m_customize->setObjectName(QStringLiteral("customize"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_remove->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_remove->setAutoRaise(true);
    m_description->setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy keeps a long description from widening the panel. The stretch
    // of 1 given in the layout hands the label the space left over.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_historyButton->setArrowType(Qt::DownArrow);
    m_historyButton->setAutoRaise(true);
    m_historyButton->setMenu(m_historyMenu);
    // InstantPopup opens the history menu as soon as the button is pressed, with no separate arrow
    // part.
    m_historyButton->setPopupMode(QToolButton::InstantPopup);
    m_historyMenu->setToolTipsVisible(true);
    widgets::announceFirstItemOnOpen(m_historyMenu);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_remove);
    layout->addWidget(m_active);
    layout->addWidget(m_description, 1);
    layout->addWidget(m_historyButton);
    layout->addWidget(m_customize);

    // The remove button and the check box act on the controller directly. Customize is only passed
    // on as a signal.
    connect(m_remove, &QToolButton::clicked, controller, &GridFilterController::clear);
    connect(m_active, &QCheckBox::toggled, controller, &GridFilterController::setActive);
    connect(m_customize, &QPushButton::clicked, this, &FilterPanel::customizeRequested);
    // Every filter change rebuilds the texts, the history menu and the panel's visibility.
    connect(controller, &GridFilterController::filterChanged, this, &FilterPanel::refresh);
    refresh();
}

void FilterPanel::changeEvent(QEvent *event)
{
    // A language change reruns refresh() so the stock texts are fetched again in the new language.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void FilterPanel::refresh()
{
    const FilterCriteria &criteria = m_controller->criteria();
    const QString description = m_controller->description();
    m_description->setText(description);
    m_description->setToolTip(plainToolTip(description));
    {
        // Without the blocker, showing the controller's state would emit toggled and call
        // setActive back on the controller.
        const QSignalBlocker blocker(m_active);
        m_active->setChecked(criteria.isActive());
    }
    m_customize->setText(stockText(QStringLiteral("Customize...")));
    // The pack has no texts for these; screen readers still need a name for each.
    m_remove->setAccessibleName(stockText(QStringLiteral("Remove filter")));
    m_remove->setToolTip(m_remove->accessibleName());
    // The check box carries no visible text of its own, so the filter's description serves as its
    // accessible name.
    m_active->setAccessibleName(description);
    m_active->setAccessibleDescription(stockText(QStringLiteral("Filter on")));
    m_historyButton->setAccessibleName(stockText(QStringLiteral("Recent filters")));

    // An entry may be the one being triggered right now, so old entries go only later.
    for (QAction *old : m_historyMenu->actions()) {
        m_historyMenu->removeAction(old);
        old->deleteLater();
    }
    // The history's entries other than the filter in force, so the menu never offers the current
    // filter again.
    const std::vector<FilterNode> others =
        m_controller->history().entriesOtherThan(criteria.root());
    // A long filter reads past the screen's edge, where a menu cuts it off: both its ends stay
    // in sight, and the whole of it is the entry's tip.
    const QScreen *screen = this->screen();
    // The room is three quarters of the screen's width. With no screen it is 800 * 3 / 4 = 600 px.
    const int room = (screen ? screen->availableGeometry().width() : 800) * 3 / 4;
    for (const FilterNode &root : others) {
        QString text = m_controller->describe(root);
        // A filter whose description is empty is listed with the stock "<Filter is Empty>" text.
        if (text.isEmpty())
            text = stockText(QStringLiteral("<Filter is Empty>"));
        // ElideMiddle keeps the start and the end of the text and drops the middle.
        QString shown = m_historyMenu->fontMetrics().elidedText(text, Qt::ElideMiddle, room);
        // A menu reads "&" as the mark of an accelerator; a value's own "&" must show.
        QAction *action =
            m_historyMenu->addAction(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The tooltip is set only when text was cut, and it holds the full text.
        if (shown != text)
            action->setToolTip(text);
        // root is captured by copy, so the action keeps its filter even after the history changes.
        // With the controller as context, the connection ends when the controller is destroyed.
        connect(action, &QAction::triggered, m_controller,
                [controller = m_controller, root] { controller->apply(root); });
    }
    m_historyButton->setVisible(!others.empty());
    // The whole panel hides while the filter is empty; the history button hides while the menu has
    // no entries.
    setVisible(!criteria.isEmpty());
}

} // namespace pensilio::grid
