// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview window's status panels and toolbar actions, found by their object names as a
// screen reader finds them by their names.

#include "Children.h"
#include "platform/report/PreviewWindow.h"

#include <QAction>
#include <QLabel>

namespace pensilio::report {

inline QString pageText(const PreviewWindow *window)
{
    return testing::child<QLabel>(window, "PageNumber")->text();
}

inline QString progressText(const PreviewWindow *window)
{
    return testing::child<QLabel>(window, "Progress")->text();
}

// A toolbar action by the hint it shows ("Print", "Printer setup", "Zoom to fit", ...).
inline QAction *previewAction(const PreviewWindow *window, const QString &hint)
{
    return testing::child<QAction>(window, hint);
}

} // namespace pensilio::report
