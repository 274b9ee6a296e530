// SPDX-License-Identifier: GPL-3.0-or-later
// The data module's side of nothing being lost: the journal of the run's changes, the leftovers
// of a killed save, and a data file that another program changed while the run went on.

#include "store/recovery/DataFileRecovery.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/RegularFile.h"
#include "platform/memdata/Table.h"
#include "store/recovery/KeptFiles.h"

#include <QFile>

namespace pensilio {

namespace {

QString changes(int n)
{
    // For example, 1 gives "1 modifica" and 3 gives "3 modifiche".
    return n == 1 ? QStringLiteral("1 modifica") : QStringLiteral("%1 modifiche").arg(n);
}

// "ne è stata recuperata 1, le altre no"
QString recoveredOfThem(int n)
{
    // With 0, the whole text is "non ne è stata recuperata nessuna, le altre no".
    const QString part = n == 0   ? QStringLiteral("non ne è stata recuperata nessuna")
                         : n == 1 ? QStringLiteral("ne è stata recuperata 1")
                                  : QStringLiteral("ne sono state recuperate %1").arg(n);
    return part + QStringLiteral(", le altre no");
}

// What a replay did, as parts of one sentence.
QString replayText(const journal::ReplayOutcome &o)
{
    QStringList parts;
    if (o.applied > 0)
        parts << (o.applied == 1 ? QStringLiteral("è stata recuperata 1 modifica ai memo")
                                 : QStringLiteral("sono state recuperate %1 modifiche ai memo")
                                       .arg(o.applied));
    // Changes already in the file are told only beside changes applied or met. On their own they
    // mean nothing was lost.
    if (o.alreadyThere > 0 && (o.applied > 0 || o.metChangedRow > 0))
        parts << (o.alreadyThere == 1
                      ? QStringLiteral("1 modifica era già nel file")
                      : QStringLiteral("%1 modifiche erano già nel file").arg(o.alreadyThere));
    if (o.metChangedRow > 0)
        parts << (o.metChangedRow == 1
                      ? QStringLiteral("1 modifica riguardava un memo cambiato da un altro "
                                       "programma: sono state conservate entrambe le versioni")
                      : QStringLiteral("%1 modifiche riguardavano memo cambiati da un altro "
                                       "programma: sono state conservate entrambe le versioni")
                            .arg(o.metChangedRow));
    // For example, applied 2 and alreadyThere 1 give "sono state recuperate 2 modifiche ai memo; 1
    // modifica era già nel file". All counts at zero give an empty text.
    return parts.join(QStringLiteral("; "));
}

} // namespace

// The journal takes its file name from the data file's name, so each data file has a journal of
// its own beside it.
DataFileRecovery::DataFileRecovery(QString dataFileName, memdata::Table &table, int sortField,
                                   const Services &services)
    : m_dataFileName(std::move(dataFileName)), m_table(table), m_services(services),
      m_journal(std::make_unique<MemoJournal>(m_dataFileName, sortField))
{}

DataFileRecovery::~DataFileRecovery() = default;

// Without a box service, nothing is shown and the error is dropped.
void DataFileRecovery::showError(const QString &text, const QString &note) const
{
    if (m_services.boxes)
        m_services.boxes->showError(m_services.title, errorBoxText(text, note));
}

void DataFileRecovery::showMessage(const QString &text) const
{
    if (m_services.boxes)
        m_services.boxes->showMessage(m_services.title, text);
}

// The identity 'read' is kept here: prepareEnd and changedByAnotherProgram later compare the file
// on disk with it. The leftovers go before the journal is read.
MemoJournal::StartOutcome DataFileRecovery::start(const DataFileIdentity &read)
{
    m_read = read;
    // Only one copy of the program works in this folder, so no save is under way but ours.
    removeAtomicWriteLeftovers(m_dataFileName);
    removeAtomicWriteLeftovers(m_journal->fileName());

    MessageBoxes *boxes = m_services.boxes;
    const QString title = m_services.title;
    // Told from inside the table's post, before the change is made and shown: what the grid
    // shows next is known not to be safe yet.
    m_journal->setWriteFailureHandler([boxes, title](const QString &text) {
        if (boxes)
            boxes->showError(title, text);
    });
    Clock *clock = m_services.clock;
    // Without boxes, the answer is no. A damaged journal's readable changes are then dropped
    // rather than applied unasked.
    const auto ask = [boxes, title](int readable) {
        return boxes &&
               boxes->askYesNo(title, QStringLiteral("Il giornale delle modifiche dell'ultima "
                                                     "esecuzione è danneggiato: se ne possono "
                                                     "leggere %1. Applicarle ai memo?")
                                          .arg(changes(readable)));
    };
    // The stamp callback reads the clock only when a journal is kept aside.
    const MemoJournal::StartOutcome r =
        m_journal->start(m_table, [clock] { return keptFileStamp(clock->now()); }, ask);

    using Found = MemoJournal::StartOutcome::Found;
    const QString journalName = m_journal->fileName();
    QString problem;
    switch (r.found) {
    case Found::Nothing:
        return r;
    case Found::Read:
        // A journal read whole that has nothing to tell ends start in silence.
        if (!r.tellsSomething())
            return r;
        // A failed end names where the memos went only when it managed to write them elsewhere,
        // that is, when savedTo is not empty.
        if (r.lastEnd == MemoJournal::StartOutcome::LastEnd::SaveFailed)
            showMessage(
                (r.savedTo.isEmpty()
                     ? QStringLiteral("L'ultima esecuzione del programma non era riuscita a "
                                      "salvare i memo in \"%1\": ")
                           .arg(m_dataFileName)
                     : QStringLiteral("L'ultima esecuzione del programma non era riuscita a "
                                      "salvare i memo in \"%1\" e li aveva salvati in \"%2\": ")
                           .arg(m_dataFileName, r.savedTo)) +
                replayText(r.replay) + QLatin1Char('.'));
        else
            showMessage(QStringLiteral("L'ultima esecuzione del programma non è terminata "
                                       "normalmente: ") +
                        replayText(r.replay) + QLatin1Char('.'));
        return r;
    case Found::Unreadable:
        problem = QStringLiteral("Il giornale delle modifiche \"%1\" non è leggibile: nessuna "
                                 "modifica dell'ultima esecuzione è stata recuperata")
                      .arg(journalName);
        break;
    case Found::Damaged:
        problem = QStringLiteral("Il giornale delle modifiche dell'ultima esecuzione è "
                                 "danneggiato: %1")
                      .arg(recoveredOfThem(r.replay.applied));
        // The replay's parts are added in brackets only when some change met a changed memo or was
        // already there. The count applied is told in the sentence already.
        if (r.replay.metChangedRow > 0 || r.replay.alreadyThere > 0)
            problem += QStringLiteral(" (") + replayText(r.replay) + QLatin1Char(')');
        break;
    }
    // An empty keptAside means the rename failed and the damaged journal still stands at its own
    // name.
    const QString note =
        r.keptAside.isEmpty()
            ? QStringLiteral("Non è stato possibile spostarlo: finché resta \"%1\", le modifiche "
                             "di questa esecuzione non sono protette da un'interruzione "
                             "improvvisa.")
                  .arg(journalName)
            : QStringLiteral("Il giornale delle modifiche è stato conservato come \"%1\".")
                  .arg(r.keptAside);
    showError(problem, note);
    return r;
}

DataFileRecovery::EndCheck DataFileRecovery::prepareEnd()
{
    // Unchanged also covers the case where no data file exists now.
    if (!changedByAnotherProgram())
        return EndCheck::Unchanged;
    // The copy is named from the data file's name, ".modificato-" and the clock's stamp. When that
    // name is taken, "-2", "-3" and so on are added.
    const QString target = freshFileName(m_dataFileName + QStringLiteral(".modificato-") +
                                         keptFileStamp(m_services.clock->now()));
    // When the copy fails, m_keptChanged stays empty and the caller learns that the file must not
    // be replaced.
    if (copyRegularFile(m_dataFileName, target) != 0)
        return EndCheck::ChangedNotKept;
    m_keptChanged = target;
    return EndCheck::ChangedKept;
}

bool DataFileRecovery::changedByAnotherProgram() const
{
    const DataFileIdentity now = DataFileIdentity::ofPath(m_dataFileName);
    // A missing file counts as unchanged. An unknown status in m_read always counts as changed
    // once a file exists.
    return now.exists && !now.sameStatus(m_read);
}

// The journal restarts before m_read is taken again from the name. The file this run just wrote is
// then the reference, and prepareEnd will not take it for another program's change.
void DataFileRecovery::savedDuringRun()
{
    m_journal->restartAfterSave();
    m_read = DataFileIdentity::ofPath(m_dataFileName);
}

void DataFileRecovery::endWritten(bool merged, int met)
{
    // The journal is finished first, so its own file goes whether or not a message follows.
    m_journal->finish();
    if (m_keptChanged.isEmpty())
        return;
    // When the changed file was copied but the run's changes were not merged onto it, only the
    // kept copy is told.
    if (!merged) {
        showMessage(QStringLiteral("Il file \"%1\" era stato cambiato da un altro programma "
                                   "durante l'esecuzione: prima di sostituirlo ne è stata "
                                   "conservata una copia come \"%2\".")
                        .arg(m_dataFileName, m_keptChanged));
        return;
    }
    QString text = QStringLiteral("Il file \"%1\" era stato cambiato da un altro programma "
                                  "durante l'esecuzione: le modifiche di questa esecuzione vi "
                                  "sono state applicate e quelle dell'altro programma sono "
                                  "rimaste; una copia del file cambiato è stata conservata come "
                                  "\"%2\".")
                       .arg(m_dataFileName, m_keptChanged);
    // For example, met 2 adds "2 modifiche di questa esecuzione riguardavano memo cambiati anche
    // dall'altro programma".
    if (met > 0)
        text += QStringLiteral("\n%1 di questa esecuzione %2 memo cambiati anche dall'altro "
                               "programma: sono state conservate entrambe le versioni.")
                    .arg(changes(met), met == 1 ? QStringLiteral("riguardava")
                                                : QStringLiteral("riguardavano"));
    showMessage(text);
}

void DataFileRecovery::endFailed(const QString &savedTo)
{
    // The journal keeps the note, with savedTo, for the next start to tell. start shows it as the
    // SaveFailed case.
    m_journal->noteFailedEnd(savedTo);
}

} // namespace pensilio
