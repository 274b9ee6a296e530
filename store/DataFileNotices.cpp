// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DataFileNotices.h"

namespace pensilio {

namespace {

// Each name is wrapped in double quotes, but an empty one becomes the unquoted "senza nome"; the
// pieces are joined with a comma and a space, so {"Data", ""} gives "\"Data\", senza nome".
QString quoted(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << (name.isEmpty() ? QStringLiteral("senza nome") : QStringLiteral("\"%1\"").arg(name));
    return out.join(QStringLiteral(", "));
}

QString formName(DateForm form)
{
    // The separator character is put between the three parts, so YearMonthDay with '/' gives
    // "anno/mese/giorno".
    const QChar sep = QLatin1Char(form.separator);
    switch (form.order) {
    case DateOrder::MonthDayYear:
        return QStringLiteral("mese%1giorno%1anno").arg(sep);
    case DateOrder::YearMonthDay:
        return QStringLiteral("anno%1mese%1giorno").arg(sep);
    case DateOrder::DayMonthYear:
        // DayMonthYear leaves the switch and takes the return below, as does any value outside the
        // three named orders.
        break;
    }
    return QStringLiteral("giorno%1mese%1anno").arg(sep);
}

// "il 5 novembre 2024", "l'11 maggio 2024".
QString dayName(WallDateTime value)
{
    static const char *const months[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                         "maggio",    "giugno",   "luglio",   "agosto",
                                         "settembre", "ottobre",  "novembre", "dicembre"};
    const WallDateTime::Parts p = value.parts();
    // Days 8 and 11 take the elided article, since "otto" and "undici" start with a vowel sound;
    // every other day takes "il ".
    const QString article =
        p.day == 8 || p.day == 11 ? QStringLiteral("l'") : QStringLiteral("il ");
    return QStringLiteral("%1%2 %3 %4")
        .arg(article)
        .arg(p.day)
        .arg(QLatin1String(months[p.month - 1]))
        .arg(p.year);
}

// Called only when the dates were read with other settings or were ambiguous. If they were not
// ambiguous, one sentence gives the form used, an example and how they will be saved.
QString dateFormNotice(const memdata::TextFileReport &report)
{
    const QString chosen = formName(report.dateForm);
    const QString regional =
        report.dateFormIsRegional ? QStringLiteral(", l'ordine di questo sistema") : QString();
    const QString saved =
        QStringLiteral("alla chiusura saranno salvate nel formato di questo sistema");
    if (!report.ambiguousDates)
        return QStringLiteral("Il file è stato scritto con altre impostazioni internazionali: le "
                              "date sono state lette come %1 (\"%2\" è %3) e %4.")
            .arg(chosen, report.exampleDate, dayName(report.exampleValue), saved);
    // The example sets the day the text was read as beside the day the other order would have
    // given.
    const QString example = QStringLiteral("(\"%1\" è %2, non %3)")
                                .arg(report.exampleDate, dayName(report.exampleValue),
                                     dayName(report.exampleAlternative));
    // "%1" appears twice and arg fills both places with the chosen form; the regional remark is
    // added only when the chosen order is this system's own.
    const QString either = QStringLiteral("si leggono sia come %1 sia come %2: sono state lette "
                                          "come %1%3 %4")
                               .arg(chosen, formName(report.alternativeForm), regional, example);
    // Ambiguous dates from a file with other settings get one sentence covering both facts;
    // ambiguous dates alone get a shorter one with no word about saving.
    if (report.otherSettings)
        return QStringLiteral("Il file è stato scritto con altre impostazioni internazionali e le "
                              "sue date %1; %2.")
            .arg(either, saved);
    return QStringLiteral("Le date del file %1.").arg(either);
}

// Requires a non-empty leftOut, since front() is read. The first notice pushed is the cause and
// line of the first line left out, which then heads the message.
void leftOutNotices(const memdata::TextFileReport &report, QStringList &notices)
{
    const auto &first = report.leftOut.front();
    notices << QStringLiteral("%1, riga %2").arg(first.cause, QString::number(first.line));
    // A single line left out gets its own sentence; otherwise every listed line is named with its
    // cause.
    if (report.leftOutLines == 1) {
        notices << QStringLiteral("La riga %1 non è stata letta: il suo memo non è nell'elenco.")
                       .arg(first.line);
        return;
    }
    QStringList lines;
    for (const auto &left : report.leftOut)
        lines << QStringLiteral("riga %1 (%2)").arg(QString::number(left.line), left.cause);
    // Lines counted but not listed are summed up: 12 lines left out with 10 listed adds "e altre
    // 2". Nothing is added when the count is zero or negative.
    const int unlisted = report.leftOutLines - static_cast<int>(report.leftOut.size());
    if (unlisted > 0)
        lines << QStringLiteral("e altre %1").arg(unlisted);
    notices << QStringLiteral("Non sono state lette %1 righe, i cui memo non sono nell'elenco: "
                              "%2.")
                   .arg(QString::number(report.leftOutLines), lines.join(QStringLiteral("; ")));
}

} // namespace

// Empty when the report has nothing to tell; otherwise the notices come in this fixed order, one
// sentence for each fact.
QStringList dataFileNotices(const memdata::TextFileReport &report)
{
    using Encoding = memdata::TextFileReport::Encoding;
    QStringList notices;
    // The first notice heads the box: a line left out matters most.
    if (!report.leftOut.empty())
        leftOutNotices(report, notices);
    if (report.otherSettings || report.ambiguousDates)
        notices << dateFormNotice(report);
    // The two UTF-8 cases exclude each other: with no characters outside Windows-1252 the file was
    // decoded as UTF-8, otherwise it was read byte by byte.
    if (report.encoding == Encoding::Utf8 && report.foreignCharacters == 0)
        notices << QStringLiteral("Il file è scritto in UTF-8: è stato letto come tale e alla "
                                  "chiusura sarà salvato in Windows-1252.");
    if (report.encoding == Encoding::Utf8 && report.foreignCharacters > 0)
        notices << QStringLiteral("Il file sembra scritto in UTF-8, ma contiene caratteri che "
                                  "Windows-1252 non può rappresentare: è stato letto byte per "
                                  "byte, perciò alcune lettere possono apparire alterate.");
    if (report.encoding == Encoding::Utf16) {
        QString text = QStringLiteral("Il file è scritto in UTF-16: è stato letto come tale e alla "
                                      "chiusura sarà salvato in Windows-1252.");
        // One replaced character gets the singular sentence, more get the plural with their count,
        // and none adds nothing.
        if (report.foreignCharacters == 1)
            text += QStringLiteral(" Un carattere che Windows-1252 non può rappresentare è "
                                   "stato sostituito da \"?\".");
        else if (report.foreignCharacters > 1)
            text += QStringLiteral(" %1 caratteri che Windows-1252 non può rappresentare sono "
                                   "stati sostituiti da \"?\".")
                        .arg(report.foreignCharacters);
        notices << text;
    }
    // Zero means no null byte was found; any positive value is the line where reading stopped.
    if (report.zeroByteLine > 0)
        notices << QStringLiteral("Il file contiene un byte nullo alla riga %1: quello che segue "
                                  "non è stato letto.")
                       .arg(report.zeroByteLine);
    if (report.headerMissing)
        notices << QStringLiteral("Il file non ha la riga di intestazione: le righe sono state "
                                  "lette con le colonne %1.")
                       .arg(quoted(report.standardColumns));
    // One missing column takes the singular sentence, more take the plural; the dropped columns
    // below follow the same rule.
    if (!report.missingFields.isEmpty())
        notices << (report.missingFields.size() == 1
                        ? QStringLiteral("L'intestazione non ha la colonna %1: i memo ne hanno "
                                         "ricevuto il valore predefinito.")
                        : QStringLiteral("L'intestazione non ha le colonne %1: i memo ne hanno "
                                         "ricevuto i valori predefiniti."))
                       .arg(quoted(report.missingFields));
    if (!report.droppedColumns.isEmpty())
        notices << (report.droppedColumns.size() == 1
                        ? QStringLiteral("I valori della colonna %1, che il programma non "
                                         "conosce, non sono stati letti.")
                        : QStringLiteral("I valori delle colonne %1, che il programma non "
                                         "conosce, non sono stati letti."))
                       .arg(quoted(report.droppedColumns));
    if (!report.repeatedFields.isEmpty())
        notices << QStringLiteral("L'intestazione nomina più volte %1: di ogni memo è stato "
                                  "tenuto l'ultimo valore.")
                       .arg(quoted(report.repeatedFields));
    // Only the first cut value's line and column are named; a count above one adds how many values
    // were cut.
    if (report.cutValues == 1)
        notices << QStringLiteral("Un valore era più lungo del suo campo ed è stato troncato "
                                  "(riga %1, colonna \"%2\").")
                       .arg(report.firstCutLine)
                       .arg(report.firstCutField);
    else if (report.cutValues > 1)
        notices << QStringLiteral("%1 valori erano più lunghi del loro campo e sono stati "
                                  "troncati (il primo alla riga %2, colonna \"%3\").")
                       .arg(report.cutValues)
                       .arg(report.firstCutLine)
                       .arg(report.firstCutField);
    if (report.lastLineUnended)
        notices << QStringLiteral("L'ultima riga del file non termina con un a capo: il file "
                                  "potrebbe essere incompleto.");
    return notices;
}

} // namespace pensilio
