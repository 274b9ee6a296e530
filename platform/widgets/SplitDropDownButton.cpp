// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SplitDropDownButton.h"

#include "platform/widgets/MenuAccessibility.h"
#include "platform/widgets/PopupPlacement.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace pensilio::widgets {

// This delegates to the text constructor with an empty caption.
SplitDropDownButton::SplitDropDownButton(QWidget *parent) : SplitDropDownButton({}, parent) {}

SplitDropDownButton::SplitDropDownButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // After this the accessibility factory reports the button as a button menu with a popup.
    installWidgetsAccessibility();
}

void SplitDropDownButton::setDropDownMenu(QMenu *menu)
{
    // The old menu stops being watched, so its presses are no longer checked against this button.
    if (m_menu)
        m_menu->removeEventFilter(this);
    m_menu = menu;
    if (m_menu) {
        m_menu->installEventFilter(this);
        announceFirstItemOnOpen(m_menu);
    }
}

bool SplitDropDownButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu && event->type() == QEvent::MouseButtonPress) {
        // A press on this button closes the open menu and ends there: passed on to the
        // button, it would open the menu again at once.
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPoint local = mapFromGlobal(press->globalPosition().toPoint());
        // The attribute is cleared for a press anywhere else, so a press on another control still
        // reaches that control after the menu closes.
        m_menu->setAttribute(Qt::WA_NoMouseReplay, rect().contains(local));
    }
    return QPushButton::eventFilter(watched, event);
}

QRect SplitDropDownButton::arrowRect() const
{
    // The arrow part is a full-height strip at the right edge: on a 100 px wide button it covers x
    // = 85 to 99.
    return QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}

QPoint SplitDropDownButton::menuPosition() const
{
    // Without a menu the size is empty, and only the button's own rectangle decides the position.
    const QSize size = m_menu ? m_menu->sizeHint() : QSize();
    const QRect anchor(mapToGlobal(QPoint(0, 0)), this->size());
    const QScreen *where = screen();
    // When no screen is known, the button's rectangle stands in as the area the menu is kept
    // within.
    const QRect available = where ? where->availableGeometry() : anchor;
    // With Centred, a button at x = 100 that is 80 wide gives a 120 px menu x = 100 + (80 - 120) /
    // 2 = 80, before clamping to the screen.
    return popupPosition(anchor, size, available, PopupAlignment::Centred);
}

void SplitDropDownButton::openMenu()
{
    openMenuFrom(Qt::OtherFocusReason);
}

void SplitDropDownButton::openMenuFrom(Qt::FocusReason reason)
{
    // A visible menu is never popped up a second time.
    if (!m_menu || m_menu->isVisible())
        return;
    const QPoint pos = menuPosition();
    // The signal comes first, so receivers can act before the menu shows.
    Q_EMIT menuRequested(pos);
    m_menu->popup(pos);
    // From the keyboard the first item is active at once, as in any menu opened by keys.
    if (reason == Qt::ShortcutFocusReason && !m_menu->actions().isEmpty())
        m_menu->setActiveAction(m_menu->actions().constFirst());
}

void SplitDropDownButton::mousePressEvent(QMouseEvent *event)
{
    // Only the arrow part opens the menu. A left press on the body goes to QPushButton as an
    // ordinary click.
    if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
        event->accept();
        if (m_menu && m_menu->isVisible())
            m_menu->close();
        else
            openMenuFrom(Qt::MouseFocusReason);
        return;
    }
    QPushButton::mousePressEvent(event);
}

void SplitDropDownButton::keyPressEvent(QKeyEvent *event)
{
    // Only Alt, Shift and Ctrl are compared. Alt or Shift alone with Up or Down opens the menu;
    // Ctrl, or both Alt and Shift together, does not.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        (mods == Qt::AltModifier || mods == Qt::ShiftModifier)) {
        event->accept();
        openMenuFrom(Qt::ShortcutFocusReason);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void SplitDropDownButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    // The caption is centred on the body, not on the whole button.
    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The label is clipped one pixel short of the arrow part.
    label.rect.setRight(std::min(label.rect.right(), arrowRect().left() - 1));
    p.drawControl(QStyle::CE_PushButtonLabel, label);

    const QRect arrow = arrowRect();
    // The divider keeps at least 3 px from the top and bottom, or a sixth of the height: 3 px at
    // 23 px high, 5 px at 30 px.
    const int inset = std::max(3, height() / 6);
    // The divider is a dark line and a light line side by side, giving an engraved edge.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(arrow.left(), inset, arrow.left(), height() - 1 - inset);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(arrow.left() + 1, inset, arrow.left() + 1, height() - 1 - inset);

    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    // The arrow sits in a 7 px high box centred on the arrow part, starting 3 px in: 10 px wide
    // when the part is 15 wide.
    arrowOption.rect = QRect(arrow.left() + 3, arrow.center().y() - 3, arrow.width() - 5, 7);
    p.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
}

} // namespace pensilio::widgets
