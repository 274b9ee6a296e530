// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/PlainText.h"

#include <QTextDocument>

namespace pensilio {

QString plainToolTip(const QString &text)
{
    // WhiteSpacePre keeps blanks and line breaks as written once the text is escaped.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace pensilio
