// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Italian words a screen reader hears from the grid and its filter dialogs where no visible
// text exists (a sort direction, the purpose of a list or a field). They sit apart from the
// user-interface table, which holds what the screen shows.

#include <span>

namespace pensilio::AccessibleTexts {

struct TextPair
{
    const char *stock;
    const char *installed;
};

std::span<const TextPair> texts();

// Installs every pair through the grid's stock texts; start-up calls it once, after the
// user-interface table.
void initialize();

} // namespace pensilio::AccessibleTexts
