// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes a text file's bytes ready to split into lines: a file in UTF-16 or UTF-8 is brought to
// the Windows-1252 code page, and a zero byte ends the content. The report says what was done.

#include "platform/memdata/TextFileReport.h"

#include <QByteArray>

namespace pensilio::memdata {

// UTF-16 is told by its byte order mark or by the zero bytes of its first two characters, which
// text in the code page never holds; UTF-8 by its mark alone. Any other file is read byte for
// byte, as the code page it is written in, and reads back unchanged.
void prepareTextFileContent(QByteArray &content, TextFileReport &report);

} // namespace pensilio::memdata
