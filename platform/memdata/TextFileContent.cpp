// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memdata/TextFileContent.h"

#include "platform/core/Cp1252.h"

#include <cstring>

namespace pensilio::memdata {

namespace {

using Report = TextFileReport;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

char toCp1252(char32_t c)
{
    return c <= 0xFFFF && !isSurrogate(c) ? cp1252::encode(QChar(static_cast<char16_t>(c))) : 0;
}

enum class Utf16
{
    No,
    LittleEndian,
    BigEndian
};

Utf16 utf16Order(const QByteArray &content, qsizetype &start)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(content[i]); };
    start = 2;
    if (content.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE)
        return Utf16::LittleEndian;
    if (content.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF)
        return Utf16::BigEndian;
    start = 0;
    if (content.size() >= 4 && b(0) != 0 && b(1) == 0 && b(2) != 0 && b(3) == 0)
        return Utf16::LittleEndian;
    if (content.size() >= 4 && b(0) == 0 && b(1) != 0 && b(2) == 0 && b(3) != 0)
        return Utf16::BigEndian;
    return Utf16::No;
}

void convertUtf16(QByteArray &content, Utf16 order, qsizetype start, Report &report)
{
    const auto unit = [&](qsizetype i) -> char32_t {
        const auto lo =
            static_cast<unsigned char>(content[i + (order == Utf16::LittleEndian ? 0 : 1)]);
        const auto hi =
            static_cast<unsigned char>(content[i + (order == Utf16::LittleEndian ? 1 : 0)]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    QByteArray out;
    out.reserve((content.size() - start) / 2);
    for (qsizetype i = start; i + 1 < content.size(); i += 2) {
        const char32_t u = unit(i);
        if (u == 0) {
            out.append('\0');
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < content.size()) {
            const char32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF)
                i += 2; // one character beyond the code page's reach, in two units
        }
        const char byte = toCp1252(u);
        if (byte == 0)
            ++report.foreignCharacters;
        out.append(byte ? byte : '?');
    }
    if ((content.size() - start) % 2 != 0)
        ++report.foreignCharacters; // half a character at the end
    report.encoding = Report::Encoding::Utf16;
    content = std::move(out);
}

// The length of the valid UTF-8 sequence at p, or 0; the character goes to c.
int utf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &c)
{
    const unsigned char b = *p;
    int n;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || isSurrogate(c))
        return 0;
    return n;
}

const unsigned char *firstHighByte(const unsigned char *p, const unsigned char *end)
{
    // Eight bytes at a time: a data file is mostly plain ASCII.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// Converts the content when its byte order mark says it is UTF-8 and the code page holds every
// character. Without the mark nothing is converted: any text of the code page can happen to form
// UTF-8 ("\xC2\xB0" is what a user typed as "Â°"), so a guess would rewrite what the user wrote.
void convertUtf8(QByteArray &content, Report &report)
{
    if (!content.startsWith("\xEF\xBB\xBF"))
        return;
    const auto *begin = reinterpret_cast<const unsigned char *>(content.constData());
    const auto *end = begin + content.size();
    const unsigned char *p = firstHighByte(begin + 3, end);
    for (char32_t c; p < end; p = firstHighByte(p, end)) {
        const int n = utf8Sequence(p, end, c);
        if (n == 0) {
            ++report.foreignCharacters;
            ++p;
            continue;
        }
        if (toCp1252(c) == 0)
            ++report.foreignCharacters;
        p += n;
    }
    report.encoding = Report::Encoding::Utf8;
    content.remove(0, 3);
    if (report.foreignCharacters > 0)
        return; // read byte for byte: nothing is turned into "?"
    QByteArray out(content.size(), Qt::Uninitialized);
    char *dst = out.data();
    const auto *q = reinterpret_cast<const unsigned char *>(content.constData());
    const auto *qend = q + content.size();
    for (char32_t c; q < qend;) {
        if (*q < 0x80) {
            *dst++ = static_cast<char>(*q++);
            continue;
        }
        q += utf8Sequence(q, qend, c);
        *dst++ = toCp1252(c);
    }
    out.truncate(dst - out.constData());
    content = std::move(out);
}

int lineOf(const QByteArray &content, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (content[i] == '\n' ||
            (content[i] == '\r' && (i + 1 >= offset || content[i + 1] != '\n')))
            ++line;
    }
    return line;
}

} // namespace

void prepareTextFileContent(QByteArray &content, TextFileReport &report)
{
    qsizetype start = 0;
    const Utf16 order = utf16Order(content, start);
    if (order != Utf16::No)
        convertUtf16(content, order, start, report);
    if (const void *zero =
            std::memchr(content.constData(), 0, static_cast<size_t>(content.size()))) {
        const qsizetype at = static_cast<const char *>(zero) - content.constData();
        report.zeroByteLine = lineOf(content, at);
        content.truncate(at);
    }
    if (order == Utf16::No)
        convertUtf8(content, report);
}

} // namespace pensilio::memdata
