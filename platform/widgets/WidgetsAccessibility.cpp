// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/WidgetsAccessibility.h"

#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/CalendarAccessibility.h"
#include "platform/widgets/HyperlinkLabel.h"
#include "platform/widgets/SplitDropDownButton.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace pensilio::widgets {

namespace {

// The label is reported with the Link role and one press action that opens its address.
class AccessibleLink final : public QAccessibleWidget
{
public:
    explicit AccessibleLink(HyperlinkLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<HyperlinkLabel *>(widget());
        switch (t) {
        case QAccessible::Name:
            // An accessible name set on the label wins; otherwise the name is the trimmed text.
            // The value is the full address a click would open.
            return label->accessibleName().isEmpty() ? label->text().trimmed()
                                                     : label->accessibleName();
        case QAccessible::Value:
            return label->address();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The press goes through pressWhenFree, so the label opens later from the event loop, and
        // only when it is enabled and not behind a modal window.
        if (name == pressAction())
            pressWhenFree(widget(), [label = static_cast<HyperlinkLabel *>(widget())] {
                label->open();
            });
    }
};

// The button is reported as a button menu that always has a popup. Its one action shows the menu.
class AccessibleSplitButton final : public QAccessibleWidget
{
public:
    explicit AccessibleSplitButton(SplitDropDownButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *button = static_cast<SplitDropDownButton *>(widget());
        if (t == QAccessible::Name && button->accessibleName().isEmpty())
            return QString(button->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction())
            pressWhenFree(widget(), [button = static_cast<SplitDropDownButton *>(widget())] {
                // openMenu does nothing when no menu is set.
                button->openMenu();
            });
    }
};

class AccessiblePanel final : public QAccessibleWidget
{
public:
    explicit AccessiblePanel(BevelPanel *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *panel = static_cast<BevelPanel *>(widget());
        // With no accessible name, the panel is named by its caption.
        if (t == QAccessible::Name && panel->accessibleName().isEmpty())
            return panel->caption();
        return QAccessibleWidget::text(t);
    }
};

// Push and tool buttons as Qt describes them, but pressed, toggled and opened the way a modal
// program needs: later, and never behind a modal window.
class AccessibleButton final : public QAccessibleWidget
{
public:
    explicit AccessibleButton(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    {
        // The controlling signal is registered only for checkable buttons, which are the only ones
        // that emit toggled.
        if (button->isCheckable())
            addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAccessible::Role role() const override
    {
        // A tool button with a menu is a button menu when its popup mode is InstantPopup, and a
        // drop-down button otherwise. A push button with a menu is always a button menu.
        if (const QToolButton *tool = toolButton(); tool && tool->menu())
            return tool->popupMode() == QToolButton::InstantPopup ? QAccessible::ButtonMenu
                                                                  : QAccessible::ButtonDropDown;
        if (const auto *push = qobject_cast<const QPushButton *>(button()); push && push->menu())
            return QAccessible::ButtonMenu;
        return QAccessible::PushButton;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!button()->accessibleName().isEmpty())
            return button()->accessibleName();
        QString name = button()->text();
        // Each '&' that is not followed by another '&' is removed: "Save && &Quit" reads "Save &
        // Quit".
        name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (name.isEmpty())
            name = button()->toolTip();
        // The tool bar's own overflow button has neither text nor hint.
        if (name.isEmpty() && button()->objectName() == QLatin1String("qt_toolbar_ext_button"))
            name = QStringLiteral("More");
        return name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton *b = button();
        if (b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        s.pressed = b->isDown();
        if (const auto *push = qobject_cast<const QPushButton *>(b)) {
            s.defaultButton = push->isDefault();
            s.hasPopup = push->menu() != nullptr;
        }
        if (const QToolButton *tool = toolButton())
            s.hasPopup = tool->menu() != nullptr;
        return s;
    }

    // A disabled button offers no action. An InstantPopup tool button, or a push button with a
    // menu, offers only the menu. Another tool button with a menu offers the menu plus press or
    // toggle. Any other button offers press or toggle alone.
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        QStringList names;
        const QToolButton *tool = toolButton();
        if (role() == QAccessible::ButtonMenu || role() == QAccessible::ButtonDropDown)
            names << showMenuAction();
        if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
            return names;
        // Only a push button with a menu can reach this test as true.
        if (!tool && role() == QAccessible::ButtonMenu)
            return names;
        names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        QAbstractButton *b = button();
        if (name == showMenuAction()) {
            // The menu is shown by whichever button type this is; the type is checked when the
            // queued call runs.
            pressWhenFree(b, [b] {
                if (auto *tool = qobject_cast<QToolButton *>(b))
                    tool->showMenu();
                else if (auto *push = qobject_cast<QPushButton *>(b))
                    push->showMenu();
            });
        } else if (name == pressAction()) {
            pressWhenFree(b, [b] { b->click(); });
        } else if (name == toggleAction()) {
            pressWhenFree(b, [b] { b->toggle(); });
        }
    }

    // Keys are given only for press and toggle. A tool button's default action shortcuts come
    // first, then the button's own shortcut, then the mnemonic that QKeySequence::mnemonic derives
    // from the text.
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name != pressAction() && name != toggleAction())
            return {};
        QStringList keys;
        if (const QToolButton *tool = toolButton(); tool && tool->defaultAction()) {
            for (const QKeySequence &key : tool->defaultAction()->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
        } else if (!button()->shortcut().isEmpty()) {
            keys << button()->shortcut().toString(QKeySequence::NativeText);
        } else if (const QKeySequence mnemonic = QKeySequence::mnemonic(button()->text());
                   !mnemonic.isEmpty()) {
            keys << mnemonic.toString(QKeySequence::NativeText);
        }
        return keys;
    }

private:
    // This cast holds because the factory creates this interface only for QPushButton and
    // QToolButton, both of which derive from QAbstractButton.
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    const QToolButton *toolButton() const { return qobject_cast<const QToolButton *>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its bases. A
// SplitDropDownButton therefore matches its own key before the QPushButton key. Objects that are
// not widgets are declined, and any other key is left to calendarAccessible.
QAccessibleInterface *factory(const QString &key, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (key == QLatin1String("pensilio::widgets::HyperlinkLabel"))
        return new AccessibleLink(static_cast<HyperlinkLabel *>(object));
    if (key == QLatin1String("pensilio::widgets::SplitDropDownButton"))
        return new AccessibleSplitButton(static_cast<SplitDropDownButton *>(object));
    if (key == QLatin1String("pensilio::widgets::BevelPanel"))
        return new AccessiblePanel(static_cast<BevelPanel *>(object));
    if (key == QLatin1String("QPushButton") || key == QLatin1String("QToolButton"))
        return new AccessibleButton(static_cast<QAbstractButton *>(object));
    return calendarAccessible(key, object);
}

} // namespace

// The name is set as the accessible name and also as the text of a label whose buddy is the
// control. A hidden label is created on the first call and found again as the buddy on later
// calls. A control without a parent gets only the accessible name.
void nameControl(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    QWidget *parent = control->parentWidget();
    if (!parent)
        return;
    QLabel *label = nullptr;
    // If several labels have the control as their buddy, the last one found is used.
    for (QLabel *sibling : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (sibling->buddy() == control)
            label = sibling;
    }
    if (!label) {
        label = new QLabel(parent);
        label->setBuddy(control);
        label->hide();
    }
    label->setText(name);
}

// This is true only while a modal widget is active and neither the control nor any of its parents
// is that widget. With no modal widget, or a null control, it is false.
bool isBehindModalWindow(const QWidget *control)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !control)
        return false;
    for (const QWidget *up = control; up; up = up->parentWidget()) {
        if (up == modal)
            return false;
    }
    return true;
}

// The checks run twice, now and when the queued call runs, because the control may have been
// deleted or disabled, or a modal window opened, in between. The QPointer becomes null once the
// control is destroyed.
void pressWhenFree(QWidget *control, std::function<void()> press)
{
    if (!control || !control->isEnabled() || isBehindModalWindow(control))
        return;
    QMetaObject::invokeMethod(
        control,
        [guard = QPointer<QWidget>(control), press = std::move(press)] {
            if (guard && guard->isEnabled() && !isBehindModalWindow(guard))
                press();
        },
        Qt::QueuedConnection);
}

void installWidgetsAccessibility()
{
    // The static initialiser runs only once, so the factory is installed a single time however
    // many widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace pensilio::widgets
