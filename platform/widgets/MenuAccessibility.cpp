// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/MenuAccessibility.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

namespace pensilio::widgets {

void announceFirstItemOnOpen(QMenu *menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // A menu opened with the mouse stays as the pointer leaves it.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // Once it shows: an item made current before that is not announced as the menu's.
        QMetaObject::invokeMethod(
            menu,
            [menu] {
                if (!menu->isVisible() || menu->activeAction())
                    return;
                for (QAction *a : menu->actions()) {
                    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                        menu->setActiveAction(a);
                        return;
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace pensilio::widgets
