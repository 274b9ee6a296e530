// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests reach a widget's parts by their object names, as a user's tools (and the accessibility
// tree) reach them, so no production class keeps a getter only for its tests.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace pensilio::testing {

// The descendant of 'parent' named 'name' and of type T. A missing one is a broken test, not a
// failed check: it ends the test program with a message naming what was looked for.
template <class T> T *child(const QObject *parent, const QString &name)
{
    T *found = parent ? parent->findChild<T *>(name) : nullptr;
    if (!found) {
        qFatal("no child '%s' of type %s under %s", qPrintable(name),
               T::staticMetaObject.className(),
               parent ? parent->metaObject()->className() : "nothing");
    }
    return found;
}

template <class T> T *child(const QObject *parent, const char *name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

} // namespace pensilio::testing
