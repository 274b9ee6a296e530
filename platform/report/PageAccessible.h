// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview's page as a screen reader meets it: a read-only document named by its page
// number, whose text is the page's lines in reading order.

namespace pensilio::report {

// Registers the accessibility factory once; the page view calls it when built.
void installPageAccessibility();

} // namespace pensilio::report
