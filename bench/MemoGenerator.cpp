// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MemoGenerator.h"

#include "platform/core/DateTimeText.h"

#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

namespace pensilio::bench {

namespace {

// Some words carry accents; latin() turns each into single Latin-1 bytes, so the data file holds
// no UTF-8.
const char *const kWords[] = {
    "riunione", "medico",   "banca",      "scadenza",      "bolletta",   "telefonare", "comprare",
    "pagare",   "auto",     "revisione",  "assicurazione", "compleanno", "dentista",   "ufficio",
    "progetto", "consegna", "fattura",    "condominio",    "scuola",     "palestra",   "viaggio",
    "treno",    "volo",     "albergo",    "cena",          "pranzo",     "documenti",  "contratto",
    "rinnovo",  "tasse",    "posta",      "avvocato",      "notaio",     "farmacia",   "caffè",
    "città",    "perché",   "università", "lunedì"};
// rng.bounded(kWordCount) picks an index from 0 to kWordCount - 1, so every word can be drawn.
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// "caffè" in UTF-8 has six bytes; as Latin-1 it has five, the last being 0xE8.
QByteArray latin(const char *utf8)
{
    return QString::fromUtf8(utf8).toLatin1();
}

// The first 1900 subjects are random, the next 100 are variants of the first 100, and the last one
// is empty: 2001 in all.
std::vector<QByteArray> makeSubjects(QRandomGenerator &rng)
{
    std::vector<QByteArray> subjects;
    subjects.reserve(2000);
    while (subjects.size() < 1900) {
        // Each subject is one to three upper-case words, since bounded(3) adds 0 to 2, followed by
        // a number from 0 to 999.
        QByteArray s = latin(kWords[rng.bounded(kWordCount)]).toUpper();
        const int extra = rng.bounded(3);
        for (int i = 0; i < extra; ++i)
            s += ' ' + latin(kWords[rng.bounded(kWordCount)]).toUpper();
        s += ' ' + QByteArray::number(rng.bounded(1000));
        // The subject is cut to 50 bytes, which may split a word or the number.
        subjects.push_back(s.left(50));
    }
    // Subjects that differ only in letter case or by an accent.
    for (int i = 0; i < 100; ++i) {
        // Odd indices give a lower-case copy; even indices replace every 'E' with the byte 0xC8,
        // and a subject with no 'E' stays an exact duplicate.
        QByteArray s = subjects[static_cast<size_t>(i)];
        if (i % 2)
            s = s.toLower();
        else
            s.replace('E', '\xc8');
        subjects.push_back(s);
    }
    subjects.push_back(QByteArray());
    return subjects;
}

QByteArray makeNote(QRandomGenerator &rng)
{
    // Log-normal lengths: median 80, capped at 1000; one note in twenty is empty.
    if (rng.bounded(20) == 0)
        return {};
    // Box-Muller: u1 is kept at 1e-12 or more so log never gets zero, and normal is a standard
    // normal value; its median of 0 gives a length of 80, and normal = 1 gives 80 * e^0.9, about
    // 196.
    const double u1 = std::max(rng.generateDouble(), 1e-12), u2 = rng.generateDouble();
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    const int length = std::clamp(static_cast<int>(80.0 * std::exp(0.9 * normal)), 1, 1000);
    QByteArray note;
    note.reserve(length + 16);
    // Words are added with spaces until the length is reached; the truncate then cuts the last
    // word to fit.
    while (note.size() < length) {
        if (!note.isEmpty())
            note += ' ';
        note += latin(kWords[rng.bounded(kWordCount)]);
    }
    note.truncate(length);
    return note;
}

} // namespace

QByteArray generateDataFile(qint64 count, const RegionalSettings &settings, quint32 seed)
{
    QRandomGenerator rng(seed);
    const std::vector<QByteArray> subjects = makeSubjects(rng);
    const DateTimeFormatter formatter(settings);
    const WallDateTime start = WallDateTime::fromParts(1996, 1, 1);
    // 30 * 365 days in seconds; with a day of kMsPerDay milliseconds, span / 86400 is 10,950 days
    // for the midnight case.
    const qint64 span = 30LL * 365 * WallDateTime::kMsPerDay / 1000; // seconds

    QByteArray out;
    out.reserve(count * 200 + 64);
    // The header names the four fields in file order; every line ends in CR LF.
    out += "DataOra\tOggetto\tnote\tNumScad\r\n";
    WallDateTime previous = start;
    for (qint64 i = 0; i < count; ++i) {
        WallDateTime when;
        // kind runs from 0 to 99: 0 to 2 repeat the previous date (3%), 3 to 7 pick a random
        // midnight (5%), and the rest pick a random second.
        const int kind = rng.bounded(100);
        if (kind < 3)
            when = previous; // a tie
        else if (kind < 8)
            when = start.addMSecs(rng.bounded(span / 86400) * WallDateTime::kMsPerDay); // midnight
        else
            when =
                start.addMSecs(static_cast<qint64>(rng.bounded(static_cast<quint64>(span))) * 1000);
        previous = when;
        formatter.appendTo(out, when);
        out += '\t';
        out += subjects[rng.bounded(static_cast<quint32>(subjects.size()))];
        out += '\t';
        out += makeNote(rng);
        out += '\t';
        // The key is twelve digits, two per part as YYMMDDhhmmss: 2003-07-09 14:05:30 gives
        // "030709140530"; key[12] is never written and never appended.
        const WallDateTime::Parts p = when.parts();
        char key[13];
        const int values[6] = {p.year % 100, p.month, p.day, p.hour, p.minute, p.second};
        for (int k = 0; k < 6; ++k) {
            key[2 * k] = static_cast<char>('0' + values[k] / 10);
            key[2 * k + 1] = static_cast<char>('0' + values[k] % 10);
        }
        out.append(key, 12);
        out += "\r\n";
    }
    return out;
}

// The result is false when the file cannot be opened or fewer bytes than generated were written.
bool writeDataFile(const QString &fileName, qint64 count, const RegionalSettings &settings,
                   quint32 seed)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = generateDataFile(count, settings, seed);
    return file.write(content) == content.size();
}

} // namespace pensilio::bench
