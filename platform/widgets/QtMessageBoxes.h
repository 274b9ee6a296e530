// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message boxes as the program shows them, on Qt Widgets; the interface they implement is
// widget-free, so the logic that asks questions links no widgets.

#include "platform/core/MessageBoxes.h"

namespace pensilio {

class QtMessageBoxes final : public MessageBoxes
{
public:
    void showMessage(const QString &title, const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    void showError(const QString &title, const QString &text) override;
};

} // namespace pensilio
