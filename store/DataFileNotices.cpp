// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DataFileNotices.h"

namespace pensilio {

namespace {

QString quoted(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << (name.isEmpty() ? QStringLiteral("senza nome") : QStringLiteral("\"%1\"").arg(name));
    return out.join(QStringLiteral(", "));
}

} // namespace

QStringList dataFileNotices(const memdata::TextFileReport &report)
{
    using Encoding = memdata::TextFileReport::Encoding;
    QStringList notices;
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
        if (report.foreignCharacters == 1)
            text += QStringLiteral(" Un carattere che Windows-1252 non può rappresentare è "
                                   "stato sostituito da \"?\".");
        else if (report.foreignCharacters > 1)
            text += QStringLiteral(" %1 caratteri che Windows-1252 non può rappresentare sono "
                                   "stati sostituiti da \"?\".")
                        .arg(report.foreignCharacters);
        notices << text;
    }
    if (report.zeroByteLine > 0)
        notices << QStringLiteral("Il file contiene un byte nullo alla riga %1: quello che segue "
                                  "non è stato letto.")
                       .arg(report.zeroByteLine);
    if (report.headerMissing)
        notices << QStringLiteral("Il file non ha la riga di intestazione: le righe sono state "
                                  "lette con le colonne %1.")
                       .arg(quoted(report.standardColumns));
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
