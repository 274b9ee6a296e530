// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/Program.h"
#include "app/SingleInstance.h"
#include "output/calendar/MemoCalendar.h"
#include "output/calendar/MemoImport.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Cp1252Admission.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "store/UDM1.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace pensilio {

namespace {

// The command names the program accepts, each compared whole. The last two are the only options
// --elenco takes, each followed by a date.
const QString kHelp = QStringLiteral("--help");
const QString kExport = QStringLiteral("--esporta-ics");
const QString kImport = QStringLiteral("--importa-ics");
const QString kNew = QStringLiteral("--nuovo");
const QString kList = QStringLiteral("--elenco");
const QString kFrom = QStringLiteral("--da");
const QString kTo = QStringLiteral("--a");

// Exit statuses, also carried as the "status" field of a handed-over answer; usage() tells the
// user the same three values.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kMisused = 2;

// The window's own options, which Qt takes with one dash or two.
bool isQtOption(const char *arg)
{
    static const char *const names[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "reverse",       "session",  "style",
        "stylesheet",  "widgetcount",        "display",       "geometry", "qmljsdebugger"};
    // Skips two dashes when there are two, else one. For "--platform=xcb", name points at
    // "platform=xcb" and length stops at the '=', giving 8.
    const char *name = arg + (std::strncmp(arg, "--", 2) == 0 ? 2 : 1);
    const char *end = std::strchr(name, '=');
    const size_t length = end ? size_t(end - name) : std::strlen(name);
    // The lengths must match, so a name that is only a prefix never matches. "style" does not
    // match "stylesheet", and "styles" matches nothing.
    for (const char *known : names)
        if (std::strlen(known) == length && std::strncmp(known, name, length) == 0)
            return true;
    return false;
}

// The text holds one %1, filled by the caller with regionalExample(), so the help shows a date in
// the user's own format.
QString usage()
{
    return QStringLiteral(
        "Uso: pensilio [COMANDO]\n"
        "Senza comando apre la finestra dei memo.\n"
        "\n"
        "Comandi:\n"
        "  --esporta-ics FILE            scrive tutti i memo nel calendario FILE (.ics)\n"
        "  --importa-ics FILE            aggiunge i memo del calendario FILE (.ics)\n"
        "  --nuovo DATA ORA OGGETTO [NOTA]\n"
        "                                aggiunge un memo; ORA vuota (\"\") per la mezzanotte\n"
        "  --elenco [--da DATA] [--a DATA]\n"
        "                                scrive i memo, uno per riga: data e ora, oggetto,\n"
        "                                nota e NumScad separati da TAB\n"
        "  --help                        mostra questo aiuto\n"
        "\n"
        "DATA e ORA nel formato regionale, come nel file dei memo (esempio: %1).\n"
        "Se il programma è aperto su questa cartella, il comando passa alla finestra aperta.\n"
        "Stato di uscita: 0 eseguito, 1 non riuscito, 2 comando non valido.\n");
}

// Every misuse gets status 2, nothing for standard output, and the pointer to --help appended to
// the message.
CommandAnswer misused(const QString &text)
{
    return {kMisused, {}, text + QStringLiteral("\nPer l'aiuto: pensilio --help\n")};
}

// Standard error gets the same text as the program's error box, message and optional note, ending
// with a line break.
CommandAnswer failed(const QString &message, const QString &note = {})
{
    return {kFailed, {}, errorBoxText(message, note) + QLatin1Char('\n')};
}

// Texts in a line of the list: a TAB or a line break of a value would break the line.
QString listValue(const QByteArray &bytes)
{
    // Backslashes are doubled first, otherwise the backslashes added for TAB and line breaks would
    // be doubled again. CRLF is replaced before a lone CR or LF, so a Windows line break becomes
    // one "\n", not "\r\n".
    QString text = cp1252::toUnicode(bytes);
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// ok is false for empty, unreadable or unstorable text. withTime is true when the text held a
// space, that is a time after the date.
struct ReadDate
{
    bool ok = false;
    WallDateTime value;
    bool withTime = false;
};

ReadDate readDateText(const QString &text, const CommandContext &context)
{
    ReadDate r;
    const QString trimmed = text.trimmed();
    // Text that Windows-1252 admission would alter is refused outright, rather than read with
    // characters dropped or changed.
    if (trimmed.isEmpty() || cp1252::admittedText(trimmed) != trimmed)
        return r;
    const DateTimeReader reader(*context.settings, context.clock->now().parts().year);
    // A read that succeeds but still yields a null date and time counts as a failure.
    r.ok = reader.read(cp1252::fromUnicode(trimmed), r.value) && !r.value.isNull();
    r.withTime = trimmed.contains(QLatin1Char(' '));
    return r;
}

// A fixed moment formatted with the user's regional settings, so the example in help and error
// messages has the form readDateText accepts.
QString regionalExample(const CommandContext &context)
{
    return DateTimeFormatter(*context.settings)
        .toString(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33));
}

// Writes every row of the memo table, stamped with the current UTC time. An Error from building or
// writing becomes status 1 with its message and note.
CommandAnswer exportCalendar(const QString &file, TDM1 &dm1)
{
    const memdata::Table &table = dm1.ScadData;
    try {
        writeMemoCalendar(file, memoCalendar(table, memoFieldsOf(dm1), allMemoRows(table),
                                             QDateTime::currentDateTimeUtc()));
    } catch (const Error &error) {
        return failed(error.message(), error.note());
    }
    return {kDone, {}, {}};
}

CommandAnswer importCalendar(const QString &file, const CommandContext &context)
{
    // Declared outside the try so that the summary can describe the plan after it is applied. A
    // throw while planning means nothing is applied.
    MemoImportPlan plan;
    try {
        plan = planMemoImport(file, *context.dm1, context.local);
        applyMemoImport(plan, *context.dm1);
    } catch (const Error &error) {
        return failed(error.message(), error.note());
    }
    return {kDone, memoImportSummary(plan) + QLatin1Char('\n'), {}};
}

CommandAnswer newMemo(const QStringList &args, const CommandContext &context)
{
    // Date and time are joined by one space. A blank time leaves the date alone, so "--nuovo DATA
    // \"\" OGGETTO" reads just DATA, with withTime false.
    const QString when =
        args[1].trimmed() +
        (args[2].trimmed().isEmpty() ? QString() : QLatin1Char(' ') + args[2].trimmed());
    const ReadDate date = readDateText(when, context);
    if (!date.ok)
        return misused(QStringLiteral("Data e ora non valide: \"%1\" (esempio: %2).")
                           .arg(when, regionalExample(context)));
    // A script gets a refusal where the editors would silently leave a character out: nothing
    // it asked for is changed by accident.
    MemoImportPlan::Memo memo;
    memo.when = date.value;
    int refused = 0;
    int cut = 0;
    // refused and cut accumulate over the subject and the note, so the single checks below cover
    // both texts. Refused characters are reported ahead of excess length.
    memo.subject = admittedSubject(args[3], refused, cut);
    // A line break in the subject is refused even though admission has already run. The table is
    // untouched until every check has passed.
    if (args[3].contains(QLatin1Char('\n')) || args[3].contains(QLatin1Char('\r')))
        return misused(QStringLiteral("L'oggetto non può andare a capo."));
    if (args.size() > 4)
        memo.note = admittedNote(args[4], refused, cut);
    if (refused > 0)
        return misused(QStringLiteral("Il testo contiene %1 caratteri che il programma non può "
                                      "conservare (codifica Windows-1252).")
                           .arg(refused));
    if (cut > 0)
        return misused(QStringLiteral("L'oggetto supera i 50 caratteri o la nota i 1000."));
    TDM1 &dm1 = *context.dm1;
    // Outside Browse a row is being edited; adding a memo now would disturb that edit, so the
    // command fails instead.
    if (dm1.ScadData.state() != memdata::TableState::Browse)
        return failed(QStringLiteral("Un memo è in modifica: il memo non è stato aggiunto. "
                                     "Riprovare dopo aver chiuso la finestra del memo."));
    // The current row is saved so it is restored both when the add succeeds and when it throws.
    const std::optional<memdata::Bookmark> back = dm1.ScadData.bookmark();
    try {
        addMemo(dm1.ScadData, memoFieldsOf(dm1), memo);
    } catch (const Error &error) {
        dm1.ScadData.gotoBookmark(back);
        return failed(error.message(), error.note());
    }
    dm1.ScadData.gotoBookmark(back);
    return {kDone, {}, {}};
}

CommandAnswer listMemos(const QStringList &args, const CommandContext &context)
{
    WallDateTime from, until;
    // Walks the option and date pairs that shapeError has already checked: i is --da or --a, i+1
    // its date. Each option appears at most once.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const ReadDate date = readDateText(args[i + 1], context);
        if (!date.ok)
            return misused(QStringLiteral("Data non valida: \"%1\" (esempio: %2).")
                               .arg(args[i + 1], regionalExample(context)));
        // Anything other than --da here is --a. With "--a DATA" the bound is midnight plus a day,
        // so every memo on DATA passes the "when >= until" test. With "--a \"DATA 18:00\"" it is
        // 18:00 plus 1 ms, so a memo at exactly 18:00 is listed.
        if (args[i] == kFrom)
            from = date.value;
        else // the whole of the last day counts unless a time says otherwise
            until = date.withTime ? date.value.addMSecs(1)
                                  : date.value.addMSecs(WallDateTime::kMsPerDay);
    }
    const TDM1 &dm1 = *context.dm1;
    const memdata::Table &table = dm1.ScadData;
    // Dates are written with the table's own formatter, so the list shows them as the data file
    // holds them.
    const DateTimeFormatter &format = table.dateTimeFormatter();
    QString out;
    for (const memdata::RowId row : table.order()) {
        const WallDateTime when = table.dateTime(row, dm1.ScadDataDataOra);
        // The range is half-open, from included and until excluded. A null bound sets no limit on
        // its side.
        if ((!from.isNull() && when < from) || (!until.isNull() && when >= until))
            continue;
        // One memo per line: date and time, subject, note and NumScad, separated by TAB. Each text
        // field is escaped by listValue.
        out += format.toString(when) + QLatin1Char('\t') +
               listValue(table.text(row, dm1.ScadDataOggetto).toByteArray()) + QLatin1Char('\t') +
               listValue(table.text(row, dm1.ScadDatanote).toByteArray()) + QLatin1Char('\t') +
               listValue(table.text(row, dm1.ScadDataNumScad).toByteArray()) + QLatin1Char('\n');
    }
    return {kDone, out, {}};
}

// Checks the arguments' shape; empty when they make one command.
QString shapeError(const QStringList &args)
{
    // Only the count and order of the arguments are checked here. Dates and texts are read later
    // by each command.
    if (args.isEmpty())
        return QStringLiteral("Nessun comando.");
    const QString &command = args[0];
    if (command == kHelp || command == QLatin1String("-h"))
        return args.size() == 1 ? QString() : QStringLiteral("--help non vuole argomenti.");
    if (command == kExport || command == kImport)
        return args.size() == 2 && !args[1].isEmpty()
                   ? QString()
                   : QStringLiteral("%1 vuole il nome di un file.").arg(command);
    if (command == kNew)
        return args.size() == 4 || args.size() == 5
                   ? QString()
                   : QStringLiteral("--nuovo vuole DATA ORA OGGETTO e, se serve, NOTA.");
    if (command == kList) {
        bool seenFrom = false, seenTo = false;
        // Steps by two. "--elenco --da X --da Y" fails on the second --da because seen is already
        // set, and "--elenco --da" fails because the date is missing.
        for (qsizetype i = 1; i < args.size(); i += 2) {
            // Any text other than --da binds to seenTo, but the test below refuses such text
            // before seen is used.
            bool &seen = args[i] == kFrom ? seenFrom : seenTo;
            if ((args[i] != kFrom && args[i] != kTo) || i + 1 >= args.size() || seen)
                return QStringLiteral("--elenco prende solo --da DATA e --a DATA.");
            seen = true;
        }
        return {};
    }
    return QStringLiteral("Comando sconosciuto: %1").arg(command);
}

// Messages of the data module go to standard error instead of a box.
class StreamMessageBoxes final : public MessageBoxes
{
public:
    // Notes and errors are collected for standard error. Any question gets "no", since there is no
    // one to answer it.
    void showMessage(const QString &, const QString &text) override { notes << text; }
    bool askYesNo(const QString &, const QString &) override { return false; }
    void showError(const QString &, const QString &text) override { errors << text; }

    QStringList notes;
    QStringList errors;
};

// Encoded in the system's encoding and flushed at once, so each text is written out before the
// next print or the exit.
void print(FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    QStringEncoder encoder(QStringEncoder::System);
    const QByteArray bytes = encoder.encode(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The request is the JSON object {"args": [...]}, read back by answerHandedOverCommand in the
// running copy.
QByteArray requestBytes(const QStringList &args)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("args"), QJsonArray::fromStringList(args)}})
        .toJson(QJsonDocument::Compact);
}

QByteArray answerBytes(const CommandAnswer &answer)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), answer.status},
                                     {QStringLiteral("out"), answer.out},
                                     {QStringLiteral("err"), answer.err}})
        .toJson(QJsonDocument::Compact);
}

// Bytes that are not a JSON object with a "status" give nullopt, which runCommandLine treats as no
// answer and tries again. A status that is not a number reads as 1.
std::optional<CommandAnswer> answerOf(const QByteArray &bytes)
{
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    if (!o.contains(QStringLiteral("status")))
        return std::nullopt;
    return CommandAnswer{o.value(QStringLiteral("status")).toInt(kFailed),
                         o.value(QStringLiteral("out")).toString(),
                         o.value(QStringLiteral("err")).toString()};
}

// The command on the data file itself, as a run of the program would: read it, replay a
// journal left by a run that did not end, journal each change, save whole at the end.
CommandAnswer runOnDataFile(const QStringList &args)
{
    // The same services as desktopServices builds, but with no shell, and with boxes that collect
    // text instead of showing it.
    SystemClock clock;
    StreamMessageBoxes boxes;
    Services services;
    services.clock = &clock;
    services.boxes = &boxes;
    services.settings = RegionalSettings::system();
    services.executablePath = QCoreApplication::applicationFilePath();
    services.title = applicationTitleFromPath(services.executablePath);

    CommandAnswer answer;
    {
        // Building the data module reads the data file and reports what it could not read through
        // boxes.errors.
        TDM1 dm1(services);
        if (!boxes.errors.isEmpty()) {
            // A data file not read whole is left for the window, which keeps what it cannot
            // read; a script must not build on half of it.
            answer = {kFailed, {}, boxes.errors.join(QLatin1Char('\n')) + QLatin1Char('\n')};
            dm1.ScadData.close();
        } else {
            answer = runMemoCommand(args, {&dm1, &services.settings, &clock});
            // Only --importa-ics and --nuovo, and only when done, reach the save at destruction.
            // Every other outcome closes the table first.
            if (!commandChangesMemos(args) || answer.status != kDone)
                dm1.ScadData.close(); // nothing to save: the data file stays as it is
        }
        // Errors already in the answer are cleared, so the check below sees only errors raised
        // while saving at destruction.
        boxes.errors.clear();
    } // the data module saves here, whole, and then ends the journal
    // A save that fails turns even a done answer into status 1, with the save's errors after any
    // text already there.
    if (!boxes.errors.isEmpty()) {
        answer.status = kFailed;
        answer.err += boxes.errors.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // Notes from the data module go before the answer's own error text.
    if (!boxes.notes.isEmpty())
        answer.err = boxes.notes.join(QLatin1Char('\n')) + QLatin1Char('\n') + answer.err;
    return answer;
}

} // namespace

bool isCommandLine(int argc, char **argv)
{
    // With no argument the window opens.
    if (argc < 2)
        return false;
    const char *first = argv[1];
    if (std::strcmp(first, "-h") == 0)
        return true;
    // Anything else that starts with two dashes and is not one of the window's own options:
    // a mistyped command must not open a window (there may be no display at all).
    return std::strncmp(first, "--", 2) == 0 && !isQtOption(first);
}

bool commandChangesMemos(const QStringList &args)
{
    return !args.isEmpty() && (args[0] == kImport || args[0] == kNew);
}

CommandAnswer runMemoCommand(const QStringList &args, const CommandContext &context)
{
    // The shape is checked here as well, since a handed-over request arrives from another process
    // as raw JSON.
    const QString problem = shapeError(args);
    if (!problem.isEmpty())
        return misused(problem);
    const QString &command = args[0];
    // Help does not touch dm1, which is why runCommandLine can pass a null data module for it.
    if (command == kHelp || command == QLatin1String("-h"))
        return {kDone, usage().arg(regionalExample(context)), {}};
    if (command == kExport)
        return exportCalendar(args[1], *context.dm1);
    if (command == kImport)
        return importCalendar(args[1], context);
    if (command == kNew)
        return newMemo(args, context);
    // shapeError admits no other command, so what remains is --elenco.
    return listMemos(args, context);
}

QByteArray answerHandedOverCommand(const QByteArray &request, const CommandContext &context,
                                   const std::function<QString()> &busy)
{
    // A malformed request gives no args, which shapeError reports as "Nessun comando." with status
    // 2. Non-string values become empty strings.
    const QJsonArray array =
        QJsonDocument::fromJson(request).object().value(QStringLiteral("args")).toArray();
    QStringList args;
    for (const QJsonValue &value : array)
        args << value.toString();
    // Only changing commands wait for busy, so listing and export are answered even while a memo
    // is being edited.
    if (commandChangesMemos(args) && busy) {
        const QString reason = busy();
        if (!reason.isEmpty())
            return answerBytes(failed(reason));
    }
    return answerBytes(runMemoCommand(args, context));
}

QByteArray answerProgramCommand(TProgram &program, const Services &services,
                                const QByteArray &request)
{
    const auto busy = [&program]() -> QString {
        if (program.DM1.ScadData.state() != memdata::TableState::Browse)
            return QStringLiteral("Un memo è aperto nella finestra di modifica: riprovare dopo "
                                  "averla chiusa.");
        if (program.FFQRSTSCAD.preview())
            return QStringLiteral("È aperta l'anteprima di stampa: riprovare dopo averla "
                                  "chiusa.");
        return {};
    };
    return answerHandedOverCommand(request, {&program.DM1, &services.settings, services.clock},
                                   busy);
}

int runCommandLine(int argc, char **argv)
{
    // A QCoreApplication only, so no display is needed.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // With no arguments left there is nothing to run: status 2 and nothing printed.
    if (args.isEmpty())
        return kMisused;
    // The running copy has a folder of its own: a file is named to it in full.
    if ((args[0] == kExport || args[0] == kImport) && args.size() == 2 && !args[1].isEmpty())
        args[1] = QFileInfo(args[1]).absoluteFilePath();

    CommandAnswer answer;
    // The shape is checked before any locking, so a misused command never waits on the folder.
    const QString problem = shapeError(args);
    if (!problem.isEmpty()) {
        answer = misused(problem);
    } else if (args[0] == kHelp || args[0] == QLatin1String("-h")) {
        SystemClock clock;
        const RegionalSettings settings = RegionalSettings::system();
        // Help needs no data module, so dm1 is null and no lock is taken.
        answer = runMemoCommand(args, {nullptr, &settings, &clock});
    } else {
        SingleInstance instance(programFolderOf(QCoreApplication::applicationFilePath()));
        // Another command may hold the folder for a moment; a window holds it until it ends
        // and answers at once.
        const QDeadlineTimer deadline(30000);
        for (;;) {
            if (instance.acquire()) {
                answer = runOnDataFile(args);
                break;
            }
            // An answer that cannot be read counts as none, and the loop carries on.
            if (const auto bytes = instance.handOverCommand(requestBytes(args), 300000)) {
                if (const auto handed = answerOf(*bytes)) {
                    answer = *handed;
                    break;
                }
            }
            // The deadline is checked only after a full pass, so at least one lock and one
            // hand-over are always tried.
            if (deadline.hasExpired()) {
                answer = failed(QStringLiteral("Il programma è già aperto su questa cartella e "
                                               "non ha risposto al comando."));
                break;
            }
            QThread::msleep(200);
        }
    }
    print(stdout, answer.out);
    // The "pensilio: " prefix goes only on the error text of a failed or misused answer; notes of
    // a done answer print as they are.
    print(stderr, answer.err.isEmpty() || answer.status == kDone
                      ? answer.err
                      : QStringLiteral("pensilio: ") + answer.err);
    return answer.status;
}

} // namespace pensilio
