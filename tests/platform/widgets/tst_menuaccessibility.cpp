// SPDX-License-Identifier: GPL-3.0-or-later
// Menus as a screen reader meets them: opened from the keyboard, they start on their first
// item and say so; buttons pressed by assistive technology wait their turn and respect modality.

#include "platform/widgets/MenuAccessibility.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace pensilio;

class tst_MenuAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyboardMenuStartsOnItsFirstItem();
    void pushButtonPressWaitsAndRespectsModality();
};

// Regression: a menu opened by keys read nothing until the first Down.
void tst_MenuAccessibility::keyboardMenuStartsOnItsFirstItem()
{
    QMenu menu;
    QAction *hidden = menu.addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);
    menu.addSeparator();
    QAction *disabled = menu.addAction(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    QAction *first = menu.addAction(QStringLiteral("Stampa TOTALE"));
    menu.addAction(QStringLiteral("Stampa HTML"));
    widgets::announceFirstItemOnOpen(&menu);
    // The current item is what Qt announces as the menu's focus.
    menu.popup(QPoint(10, 10));
    QTRY_COMPARE(menu.activeAction(), first);
}

// Regression: a press through assistive technology ran the button's dialog inside the caller's
// call, and reached a button behind a modal dialog.
void tst_MenuAccessibility::pushButtonPressWaitsAndRespectsModality()
{
    widgets::installWidgetsAccessibility();
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("&Cancella"), &window);
    int presses = 0;
    connect(button, &QPushButton::clicked, [&presses] { ++presses; });
    window.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Cancella"));
    QCOMPARE(iface->role(), QAccessible::PushButton);
    const QString press = QAccessibleActionInterface::pressAction();
    {
        QDialog modal;
        modal.setModal(true);
        modal.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        iface->actionInterface()->doAction(press);
        QCoreApplication::processEvents();
        QCOMPARE(presses, 0);
    }
    iface->actionInterface()->doAction(press);
    QCOMPARE(presses, 0);
    QTRY_COMPARE(presses, 1);
}

QTEST_MAIN(tst_MenuAccessibility)
#include "tst_menuaccessibility.moc"
