// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/layout/ReportFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Crc32.h"
#include "platform/core/Error.h"
#include "platform/core/LittleEndian.h"
#include "platform/report/layout/PageCommands.h"
#include "platform/report/layout/PageStore.h"

#include <QFile>

namespace pensilio::report::reportfile {

namespace {

// The first eight bytes of every file; decode refuses bytes that do not start with them.
constexpr char kMagic[8] = {'P', 'N', 'S', 'Q', 'R', 'P', '\r', '\n'};
// The checksum covers only the payload that follows these 16 bytes, not the header.
constexpr qsizetype kHeaderSize = 8 + 2 + 2 + 4; // magic, version, reserved, checksum

// Sizes are stored as whole hundredths, so the limits are too: 2000 mm gives 200000, 400 points
// gives 40000.
constexpr quint32 kMaxPaperHundredths = static_cast<quint32>(kMaxPaperMm * 100);
constexpr quint32 kMaxPointHundredths = static_cast<quint32>(kMaxPointSize * 100);

// Bits of the one style byte written per font; decode refuses a byte above 7, the three bits
// together.
enum FontFlag : quint8
{
    Bold = 1,
    Italic = 2,
    Underline = 4
};

// Appends little-endian values to 'out'; bytes() writes a u32 length and then the data, and text()
// writes UTF-8 that way.
class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    void u8(quint8 v) { m_out.append(static_cast<char>(v)); }
    void u16(quint16 v) { le::putU16(m_out, v); }
    void u32(quint32 v) { le::putU32(m_out, v); }
    void bytes(QByteArrayView v)
    {
        u32(static_cast<quint32>(v.size()));
        m_out.append(v);
    }
    void text(const QString &v) { bytes(v.toUtf8()); }

private:
    QByteArray &m_out;
};

// Each read checks the bytes left first and returns false without moving on when they run short,
// so a cut-off file fails rather than reading past its end.
class Reader
{
public:
    explicit Reader(QByteArrayView in) : m_in(in) {}
    bool u8(quint8 &v)
    {
        if (left() < 1)
            return false;
        v = static_cast<quint8>(m_in[m_pos++]);
        return true;
    }
    bool u32(quint32 &v)
    {
        if (left() < 4)
            return false;
        v = le::getU32(m_in.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool bytes(quint32 limit, QByteArrayView &v)
    {
        quint32 size;
        // The length must be within the caller's limit and within the bytes left before anything
        // is sliced; the comparison is done in 64 bits.
        if (!u32(size) || size > limit || size > static_cast<quint64>(left()))
            return false;
        // The view points into the input bytes; decode copies each page before keeping it.
        v = m_in.sliced(m_pos, size);
        m_pos += size;
        return true;
    }
    bool text(quint32 limit, QString &v)
    {
        QByteArrayView b;
        if (!bytes(limit, b))
            return false;
        v = QString::fromUtf8(b);
        return true;
    }
    qsizetype left() const { return m_in.size() - m_pos; }

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

// Rounds to the nearest hundredth and clamps to 0..4e9, which keeps the cast within quint32: 210
// mm gives 21000.5, so 21000; a negative size gives 0.
quint32 hundredths(double mm)
{
    return static_cast<quint32>(qBound(0.0, mm * 100 + 0.5, 4e9));
}

// Counts every command that visitPage reports, whatever its kind.
class CommandCount final : public PageVisitor
{
public:
    void fillRect(const QRectF &, int) override { ++count; }
    void text(const QRectF &, int, int, TextFlag, int, QByteArrayView) override { ++count; }
    void hairline(double, double, double, double, int) override { ++count; }
    qsizetype count = 0;
};

// A page the file may hold: within its size, decoding whole, and with no more commands than a
// page may carry, so that drawing it stays quick.
bool pageWithinLimits(QByteArrayView page, const PageStyles &styles)
{
    if (page.size() > kMaxPageBytes)
        return false;
    CommandCount counter;
    return visitPage(page, styles, counter) && counter.count <= kMaxCommandsPerPage;
}

// One message for every fault found after the header.
QString damaged(const QString &name)
{
    return QStringLiteral("The report file \"%1\" is damaged and cannot be loaded.").arg(name);
}

} // namespace

// Applies the bounds decode checks, on the same rounded values encode writes, so a store that
// passes here is written as a file that decode reads back.
QString pastLimits(const PageStore &store)
{
    const PageStyles &styles = store.styles();
    const QSizeF paper = store.paperSize();
    if (store.title().toUtf8().size() > kMaxName)
        return QStringLiteral("Its title is too long.");
    // A zero side fails as well, as decode refuses one: 0.004 mm rounds to 0 hundredths.
    if (hundredths(paper.width()) == 0 || hundredths(paper.height()) == 0 ||
        hundredths(paper.width()) > kMaxPaperHundredths ||
        hundredths(paper.height()) > kMaxPaperHundredths)
        return QStringLiteral("Its paper is larger than a report file can hold.");
    if (styles.fonts().size() > kMaxFonts || styles.colors().size() > kMaxColors)
        return QStringLiteral("It uses more fonts or colours than a report file can hold.");
    for (const FontSpec &font : styles.fonts())
        if (font.family.toUtf8().size() > kMaxName || hundredths(font.pointSize) == 0 ||
            hundredths(font.pointSize) > kMaxPointHundredths)
            return QStringLiteral("It uses a font that a report file cannot hold.");
    // The same page check decode runs; the message counts pages from 1.
    for (int i = 0; i < store.pageCount(); ++i)
        if (!pageWithinLimits(store.page(i), styles))
            return QStringLiteral("Page %1 holds more than a report file can hold.").arg(i + 1);
    return {};
}

// Writes no limits check of its own; save calls pastLimits first. The payload is built before the
// header so its CRC is known when the header is written.
QByteArray encode(const PageStore &store)
{
    QByteArray payload;
    Writer w(payload);
    w.text(store.title());
    w.u32(hundredths(store.paperSize().width()));
    w.u32(hundredths(store.paperSize().height()));
    const PageStyles &styles = store.styles();
    // Order in the payload: title, paper width and height, font count and fonts, colour count and
    // colours, page count and length-prefixed pages; decode reads them in this order.
    w.u32(static_cast<quint32>(styles.fonts().size()));
    for (const FontSpec &font : styles.fonts()) {
        w.text(font.family);
        w.u32(hundredths(font.pointSize));
        w.u8(static_cast<quint8>((font.bold ? Bold : 0) | (font.italic ? Italic : 0) |
                                 (font.underline ? Underline : 0)));
    }
    w.u32(static_cast<quint32>(styles.colors().size()));
    for (const QRgb color : styles.colors())
        w.u32(color);
    w.u32(static_cast<quint32>(store.pageCount()));
    for (int i = 0; i < store.pageCount(); ++i)
        w.bytes(store.page(i));

    QByteArray file;
    file.reserve(kHeaderSize + payload.size());
    file.append(kMagic, sizeof kMagic);
    Writer h(file);
    h.u16(kVersion);
    // Two reserved bytes, written as 0; decode does not read them.
    h.u16(0);
    h.u32(crc32(payload));
    file.append(payload);
    return file;
}

// Checks run from header to payload: size and magic, version, checksum, then every field in turn;
// any failure returns a result with an error and no pages.
ReportFileResult decode(QByteArrayView bytes, const QString &name)
{
    ReportFileResult result;
    if (bytes.size() < kHeaderSize ||
        QByteArrayView(bytes.data(), 8) != QByteArrayView(kMagic, 8)) {
        result.error = QStringLiteral("The file \"%1\" is not a report file.").arg(name);
        return result;
    }
    // The version sits right after the eight magic bytes; the checksum follows the two reserved
    // bytes, at offset 12.
    const auto version = le::get<quint16>(bytes.data() + 8);
    if (version != kVersion) {
        result.error = QStringLiteral("The report file \"%1\" was written by a newer version "
                                      "of the program and cannot be loaded.")
                           .arg(name);
        return result;
    }
    const QByteArrayView payload = bytes.sliced(kHeaderSize);
    // A mismatch stops before any field is parsed, so a damaged payload is never read.
    if (le::getU32(bytes.data() + 12) != crc32(payload)) {
        result.error = damaged(name);
        return result;
    }

    ReportPages pages;
    Reader r(payload);
    quint32 width, height, fontCount, colorCount, pageCount;
    if (!r.text(kMaxName, pages.title) || !r.u32(width) || !r.u32(height) || width == 0 ||
        height == 0 || width > kMaxPaperHundredths || height > kMaxPaperHundredths ||
        !r.u32(fontCount) || fontCount > kMaxFonts) {
        result.error = damaged(name);
        return result;
    }
    // Back from hundredths: 21000 gives 210.0 mm.
    pages.paper = QSizeF(width / 100.0, height / 100.0);
    for (quint32 i = 0; i < fontCount; ++i) {
        FontSpec font;
        quint32 points;
        quint8 flags;
        if (!r.text(kMaxName, font.family) || !r.u32(points) || points == 0 ||
            points > kMaxPointHundredths || !r.u8(flags) || flags > 7) {
            result.error = damaged(name);
            return result;
        }
        font.pointSize = points / 100.0;
        font.bold = flags & Bold;
        font.italic = flags & Italic;
        font.underline = flags & Underline;
        if (pages.styles.fontIndex(font) != static_cast<int>(i)) {
            result.error = damaged(name); // a font twice would shift every index after it
            return result;
        }
    }
    if (!r.u32(colorCount) || colorCount > kMaxColors) {
        result.error = damaged(name);
        return result;
    }
    for (quint32 i = 0; i < colorCount; ++i) {
        quint32 color;
        // A repeated colour would get its earlier index back and so fails here, as a repeated font
        // does.
        if (!r.u32(color) || pages.styles.colorIndex(color) != static_cast<int>(i)) {
            result.error = damaged(name);
            return result;
        }
    }
    // Each page takes at least its four length bytes, which bounds the count by the file.
    if (!r.u32(pageCount) || pageCount > static_cast<quint64>(r.left() / 4)) {
        result.error = damaged(name);
        return result;
    }
    // Safe to reserve: the check above keeps the count to a quarter of the bytes left.
    pages.pages.reserve(pageCount);
    for (quint32 i = 0; i < pageCount; ++i) {
        QByteArrayView page;
        // Each page is checked against the styles just read, before it is kept.
        if (!r.bytes(static_cast<quint32>(kMaxPageBytes), page) ||
            !pageWithinLimits(page, pages.styles)) {
            result.error = damaged(name);
            return result;
        }
        // A copy, so the result owns its pages apart from the input bytes.
        pages.pages.push_back(page.toByteArray());
    }
    // The file must end with its last page; trailing bytes count as damage.
    if (r.left() != 0) {
        result.error = damaged(name);
        return result;
    }
    result.pages = std::move(pages);
    return result;
}

void save(const QString &fileName, const PageStore &store)
{
    // The limits are checked before anything is written, so a store past them never reaches the
    // file.
    const QString beyond = pastLimits(store);
    if (!beyond.isEmpty())
        throw Error(QStringLiteral("Cannot save the report to \"%1\". %2").arg(fileName, beyond));
    const AtomicWriteResult written = writeFileAtomically(fileName, encode(store));
    if (!written.ok())
        throw Error(
            QStringLiteral("Cannot save the report to \"%1\". %2").arg(fileName, written.cause));
}

ReportPages load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // readAll then an error check: a read that fails partway is reported as a read error, not as a
    // damaged file.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    // Decode's messages already name the file, so they are thrown as they stand.
    ReportFileResult result = decode(bytes, fileName);
    if (!result.pages)
        throw Error(result.error);
    return std::move(*result.pages);
}

} // namespace pensilio::report::reportfile
