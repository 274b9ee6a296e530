// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview window's status panels read by their object names, as a screen reader reads them.

#include "Children.h"
#include "platform/report/PreviewWindow.h"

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

} // namespace pensilio::report
