// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which typed or pasted characters the code-page-bound editors admit: only what Windows-1252
// holds as a printable character, so that what the user sees is exactly what is stored.

#include "platform/core/Cp1252Admission.h"

namespace pensilio::widgets {

using cp1252::admittedText;
using cp1252::isAdmitted;
using cp1252::LineBreaks;
using cp1252::upperInCodePage;

} // namespace pensilio::widgets
