// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/MemoDraft.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/RegularFile.h"

#include <QList>

namespace pensilio {

namespace {
// Heads every draft file; a file that does not start with exactly this line is not read as a
// draft.
constexpr char kMagic[] = "PENSILIO-BOZZA 1";
// Far beyond any memo's three fields: a larger file is not a draft of ours.
constexpr qsizetype kMaxDraftBytes = 64 * 1024;
} // namespace

QString memoDraftFileNameFor(const QString &dataFileName)
{
    return dataFileName + QStringLiteral(".bozza");
}

bool writeMemoDraft(const QString &fileName, const MemoDraft &draft)
{
    QByteArray out(kMagic);
    out += '\n';
    // The mode is written as one of two words; on reading, any other word rejects the whole file.
    out += draft.mode == MemoDraft::Mode::Modify ? "modifica\n" : "inserimento\n";
    // The three byte fields are written in Base64, which holds no newline, so splitting the file
    // at newlines cannot cut a field. The date goes as its raw number.
    out += draft.numScad.toBase64() + '\n';
    out += QByteArray::number(draft.dataOra.raw()) + '\n';
    out += draft.oggetto.toBase64() + '\n';
    out += draft.note.toBase64() + '\n';
    return writeFileAtomically(fileName, out).ok();
}

std::optional<MemoDraft> readMemoDraft(const QString &fileName)
{
    const FileContent file = readRegularFile(fileName);
    if (!file.ok() || file.bytes.size() > kMaxDraftBytes)
        return std::nullopt;
    const QList<QByteArray> lines = file.bytes.split('\n');
    // Five lines and the empty piece after the last line end.
    if (lines.size() != 7 || lines[0] != kMagic || !lines[6].isEmpty())
        return std::nullopt;
    MemoDraft draft;
    if (lines[1] == "modifica")
        draft.mode = MemoDraft::Mode::Modify;
    else if (lines[1] != "inserimento")
        return std::nullopt;
    bool number = false;
    const qint64 raw = lines[3].toLongLong(&number);
    if (!number)
        return std::nullopt;
    draft.dataOra = WallDateTime::fromRaw(raw);
    const auto decode = [](const QByteArray &line, QByteArray &into) {
        // Any character that is not Base64 makes the decoding fail, and the whole draft is then
        // refused rather than kept in part.
        auto r = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return false;
        into = std::move(*r);
        return true;
    };
    if (!decode(lines[2], draft.numScad) || !decode(lines[4], draft.oggetto) ||
        !decode(lines[5], draft.note))
        return std::nullopt;
    return draft;
}

} // namespace pensilio
