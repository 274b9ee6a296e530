// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Cp1252Admission.h"

#include "platform/core/Cp1252.h"

namespace pensilio::cp1252 {

bool isAdmitted(QChar ch, LineBreaks breaks)
{
    const char16_t u = ch.unicode();
    if (u == u'\t')
        return true;
    if (u == u'\r' || u == u'\n')
        return breaks == LineBreaks::Kept;
    // C0 controls, DEL and the whole 0x80..0x9F range are refused, including the C1 controls that
    // undefined bytes map to; anything else is admitted only when the code page has a byte for it.
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
        return false;
    return encode(ch) != 0;
}

QString admittedText(const QString &text, LineBreaks breaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text.at(i);
        // With breaks kept, CR LF becomes one LF by skipping the LF, and a lone CR becomes LF;
        // e.g. "a\r\nb\rc" gives "a\nb\nc".
        if (breaks == LineBreaks::Kept && ch == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ch = QLatin1Char('\n');
        }
        if (isAdmitted(ch, breaks))
            out.append(ch);
    }
    return out;
}

QChar upperInCodePage(QChar ch)
{
    const QChar upper = ch.toUpper();
    // toUpper may give a character outside the code page; the original is kept then.
    return upper != ch && encode(upper) != 0 ? upper : ch;
}

} // namespace pensilio::cp1252
