// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/calendar/MemoImport.h"

#include "output/calendar/MemoCalendar.h"
#include "platform/calendar/CalendarReader.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Cp1252Admission.h"
#include "platform/core/Error.h"
#include "platform/core/RegularFile.h"
#include "store/UDM1.h"

#include <QFileInfo>
#include <QSet>

namespace pensilio {

namespace {

// The sizes of the memo fields in characters (subject, note and NumScad); text from a calendar is
// cut or refused to fit them.
constexpr int kSubjectSize = 50;
constexpr int kNoteSize = 1000;
constexpr int kNumScadSize = 20;

// Builds the key by which two memos count as equal in value: the eight bytes of 'seconds' as held
// in memory, then the subject, a zero byte and the note. The zero byte keeps subject "AB" with
// note "C" apart from subject "A" with note "BC". NumScad is not part of the key.
QByteArray valuesKey(qint64 seconds, const QByteArray &subject, const QByteArray &note)
{
    QByteArray key(reinterpret_cast<const char *>(&seconds), sizeof seconds);
    key += subject;
    key += '\0';
    key += note;
    return key;
}

qint64 wholeSeconds(WallDateTime value)
{
    // Rounds the raw value toward zero to a multiple of 1000, so 1234567 gives 1234000 and values
    // that differ only below that step give the same key.
    const qint64 raw = value.raw();
    return raw - raw % 1000;
}

int refusedIn(const QString &text, cp1252::LineBreaks breaks)
{
    // Counts the characters the code page would drop. CR and LF are never counted, so line breaks
    // in a note are not reported as refused.
    int refused = 0;
    for (const QChar ch : text)
        if (!cp1252::isAdmitted(ch, breaks) && ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            ++refused;
    return refused;
}

QString problemText(calendar::CalendarProblem problem, const QString &detail,
                    const QString &fileName)
{
    // Each problem gives its own message naming the file. TooLarge states the limit in whole
    // megabytes: 100 * 1024 * 1024 bytes gives 100. None gives an empty string.
    switch (problem) {
    case calendar::CalendarProblem::TooLarge:
        return QStringLiteral("Il file \"%1\" è troppo grande per essere un calendario (più di "
                              "%2 MB).")
            .arg(fileName)
            .arg(calendar::kMaxCalendarBytes / (1024 * 1024));
    case calendar::CalendarProblem::NotCalendar:
        return QStringLiteral("Il file \"%1\" non è un calendario iCalendar (.ics).").arg(fileName);
    case calendar::CalendarProblem::NotUtf8:
        return QStringLiteral("Il file \"%1\" è danneggiato: il testo non è in UTF-8 come "
                              "richiede il formato iCalendar.")
            .arg(fileName);
    case calendar::CalendarProblem::Damaged:
        return QStringLiteral("Il file \"%1\" è danneggiato (%2).").arg(fileName, detail);
    case calendar::CalendarProblem::None:
        break;
    }
    return {};
}

} // namespace

QByteArray admittedSubject(const QString &text, int &refused, int &cut)
{
    QString flat = text;
    // A title over several lines reads best as one line in the one-line subject.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Runs after the CR LF replacement above, so a CR LF pair gives one space, and only a lone CR
    // or LF becomes a space here.
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    refused += refusedIn(flat, cp1252::LineBreaks::Refused);
    QString admitted = cp1252::admittedText(flat);
    // Upper case is applied character by character within the code page, after the refused
    // characters are gone.
    for (QChar &ch : admitted)
        ch = cp1252::upperInCodePage(ch);
    // A subject over 50 characters is cut to 50 and counts as one cut however much is lost; for
    // example, 62 characters give 50 and add 1 to cut.
    if (admitted.size() > kSubjectSize) {
        admitted.truncate(kSubjectSize);
        ++cut;
    }
    return cp1252::fromUnicode(admitted);
}

QByteArray admittedNote(const QString &text, int &refused, int &cut)
{
    refused += refusedIn(text, cp1252::LineBreaks::Kept);
    const QString admitted = cp1252::admittedText(text, cp1252::LineBreaks::Kept);
    // As the memo editor holds it: CR LF between lines, counted as two characters, never
    // split.
    QString note;
    note.reserve(admitted.size() + 16);
    for (const QChar ch : admitted) {
        // A line break needs room for both CR and LF. With 999 characters already in the note, a
        // following break needs 1001 > 1000, so the note ends there with one cut and the rest of
        // the text is dropped.
        const int room = ch == QLatin1Char('\n') ? 2 : 1;
        if (note.size() + room > kNoteSize) {
            ++cut;
            break;
        }
        if (ch == QLatin1Char('\n'))
            note += QStringLiteral("\r\n");
        else
            note += ch;
    }
    return cp1252::fromUnicode(note);
}

MemoImportPlan planMemoImport(const QString &fileName, const TDM1 &dm1, const QTimeZone &local)
{
    // Only a regular file is read. The size is checked from the file system before reading, so an
    // oversized file is refused without being loaded.
    const FileCheck check = checkFile(fileName);
    if (check.kind != FileKind::Regular)
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, check.cause()));
    if (QFileInfo(fileName).size() > calendar::kMaxCalendarBytes)
        throw Error(problemText(calendar::CalendarProblem::TooLarge, {}, fileName));
    const FileContent content = readRegularFile(fileName);
    if (!content.ok())
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, content.failure));
    // readCalendar checks the size again on the bytes; the table and the fields both come from
    // dm1.
    return planMemoImportOf(content.bytes, fileName, dm1.ScadData, memoFieldsOf(dm1), local);
}

MemoImportPlan planMemoImportOf(const QByteArray &document, const QString &fileName,
                                const memdata::Table &table, const MemoFields &f,
                                const QTimeZone &local)
{
    const calendar::CalendarReadResult read =
        calendar::readCalendar(document, local, {QByteArray(kNumScadProperty)});
    if (read.problem != calendar::CalendarProblem::None)
        throw Error(problemText(read.problem, read.detail, fileName));

    // Both sets start with every stored memo and grow with each entry accepted, so an entry
    // repeated later in the same file also counts as already there.
    QSet<QString> uids;
    QSet<QByteArray> values;
    uids.reserve(table.recordCount());
    values.reserve(table.recordCount());
    for (const memdata::RowId row : table.order()) {
        uids.insert(memoCalendarUid(table, row, f));
        // Stored bytes are keyed as they stand, while file entries are keyed after admittedSubject
        // and admittedNote. So a file entry matches a memo when its converted text equals the
        // stored text.
        values.insert(valuesKey(wholeSeconds(table.dateTime(row, f.dataOra)),
                                table.text(row, f.oggetto).toByteArray(),
                                table.text(row, f.note).toByteArray()));
    }

    MemoImportPlan plan;
    plan.entries = int(read.entries.size());
    for (const calendar::CalendarEvent &entry : read.entries) {
        // An entry without a usable start is counted and dropped before any other check, so it
        // never reaches the duplicate sets.
        if (entry.start.isNull()) {
            ++plan.withoutDate;
            continue;
        }
        MemoImportPlan::Memo memo;
        memo.when = entry.start;
        int refused = 0;
        int cut = 0;
        memo.subject = admittedSubject(entry.summary, refused, cut);
        memo.note = admittedNote(entry.description, refused, cut);
        const QString numScad = entry.extraValue(kNumScadProperty);
        // NumScad is kept only when it is non-empty, at most 20 characters long and wholly
        // admitted by the code page. Otherwise it stays empty and addMemo leaves the field unset.
        if (!numScad.isEmpty() && numScad.size() <= kNumScadSize &&
            cp1252::admittedText(numScad) == numScad)
            memo.numScad = cp1252::fromUnicode(numScad);
        const QByteArray key = valuesKey(wholeSeconds(memo.when), memo.subject, memo.note);
        // A memo is known by its calendar UID or by its values. An empty UID never matches, so an
        // entry without one is judged by values alone.
        const bool known =
            (!entry.uid.isEmpty() && uids.contains(entry.uid)) || values.contains(key);
        if (known) {
            ++plan.alreadyThere;
            continue;
        }
        if (!entry.uid.isEmpty())
            uids.insert(entry.uid);
        values.insert(key);
        // Refused characters and cuts are counted only for memos that will be added; those of
        // skipped duplicates are left out.
        plan.refusedCharacters += refused;
        plan.cut += cut;
        if (entry.recurring)
            ++plan.recurring;
        plan.toAdd.push_back(std::move(memo));
    }
    return plan;
}

QString memoImportSummary(const MemoImportPlan &plan)
{
    QStringList lines;
    // The first three lines always appear; the others appear only when their count is above zero.
    lines << QStringLiteral("Voci nel calendario: %1").arg(plan.entries);
    lines << QStringLiteral("Memo da aggiungere: %1").arg(plan.toAdd.size());
    lines << QStringLiteral("Già presenti: %1").arg(plan.alreadyThere);
    if (plan.recurring > 0)
        lines << QStringLiteral("Ricorrenti (solo la prima data): %1").arg(plan.recurring);
    if (plan.withoutDate > 0)
        lines << QStringLiteral("Senza data (non aggiunte): %1").arg(plan.withoutDate);
    if (plan.refusedCharacters > 0)
        lines << QStringLiteral("Caratteri non ammessi, tolti: %1").arg(plan.refusedCharacters);
    if (plan.cut > 0)
        lines << QStringLiteral("Oggetti o note accorciati: %1").arg(plan.cut);
    return lines.join(QLatin1Char('\n'));
}

void addMemo(memdata::Table &table, const MemoFields &f, const MemoImportPlan::Memo &memo)
{
    // append starts an insert and post ends it. On any exception the insert is cancelled, so the
    // table leaves that insert, and the exception goes on to the caller.
    table.append();
    try {
        table.setFieldDateTime(f.dataOra, memo.when);
        table.setFieldText(f.oggetto, memo.subject);
        table.setFieldText(f.note, memo.note);
        if (!memo.numScad.isEmpty())
            table.setFieldText(f.numScad, memo.numScad);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

int applyMemoImport(const MemoImportPlan &plan, TDM1 &dm1)
{
    return applyMemoImport(plan, dm1.ScadData, memoFieldsOf(dm1));
}

int applyMemoImport(const MemoImportPlan &plan, memdata::Table &table, const MemoFields &f)
{
    if (!table.isOpen())
        throw Error(QStringLiteral("ScadData: Cannot perform this operation on a closed dataset"));
    // A memo open in the edit dialog is the user's; adding now would end it unasked.
    if (table.state() != memdata::TableState::Browse)
        throw Error(QStringLiteral("Un memo è in modifica: i memo non sono stati aggiunti. "
                                   "Riprovare dopo aver chiuso la finestra del memo."));
    // The current row is remembered and restored both after the loop and when an Error stops it.
    const std::optional<memdata::Bookmark> back = table.bookmark();
    int added = 0;
    for (const MemoImportPlan::Memo &memo : plan.toAdd) {
        try {
            addMemo(table, f, memo);
        } catch (const Error &error) {
            table.gotoBookmark(back);
            throw Error(error.message(),
                        QStringLiteral("Memo aggiunti prima dell'errore: %1 di %2.")
                            .arg(added)
                            .arg(plan.toAdd.size()));
        }
        ++added;
    }
    table.gotoBookmark(back);
    return added;
}

} // namespace pensilio
