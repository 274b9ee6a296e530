// SPDX-License-Identifier: GPL-3.0-or-later
// The data module's side of nothing being lost: the journal of the run's changes, the leftovers
// of a killed save, and a data file that another program changed while the run went on.

#include "store/recovery/DataFileRecovery.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "platform/memdata/Table.h"
#include "store/recovery/KeptFiles.h"
#include "store/recovery/MemoJournal.h"

#include <QCoreApplication>
#include <QFile>

namespace pensilio {

namespace {

QString changes(int n)
{
    return n == 1 ? QStringLiteral("1 modifica") : QStringLiteral("%1 modifiche").arg(n);
}

// "..., ne sono state recuperate 3, le altre no"
QString recoveredOfThem(int n)
{
    const QString part = n == 0   ? QStringLiteral("non ne è stata recuperata nessuna")
                         : n == 1 ? QStringLiteral("ne è stata recuperata 1")
                                  : QStringLiteral("ne sono state recuperate %1").arg(n);
    return part + QStringLiteral(", le altre no");
}

} // namespace

DataFileRecovery::DataFileRecovery(QString dataFileName, memdata::Table &table,
                                   std::vector<int> readFields, const Services &services)
    : m_dataFileName(std::move(dataFileName)), m_table(table), m_services(services),
      m_journal(std::make_unique<MemoJournal>(m_dataFileName, std::move(readFields)))
{}

DataFileRecovery::~DataFileRecovery() = default;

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

void DataFileRecovery::start()
{
    // Only one copy of the program works in this folder, so no save is under way but ours.
    removeAtomicWriteLeftovers(m_dataFileName);
    removeAtomicWriteLeftovers(m_journal->fileName());

    MessageBoxes *boxes = m_services.boxes;
    const QString title = m_services.title;
    m_journal->setWriteFailureHandler([boxes, title](const QString &text) {
        if (!boxes)
            return;
        // Told from inside the table's post: the box waits until the change is done.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [boxes, title, text] { boxes->showError(title, text); }, Qt::QueuedConnection);
        else
            boxes->showError(title, text);
    });
    Clock *clock = m_services.clock;
    const MemoJournal::StartOutcome r =
        m_journal->start(m_table, [clock] { return keptFileStamp(clock->now()); });

    using Found = MemoJournal::StartOutcome::Found;
    const QString journalName = m_journal->fileName();
    QString problem;
    switch (r.found) {
    case Found::Nothing:
        return;
    case Found::Replayed:
        if (r.applied > 0)
            showMessage(QStringLiteral("L'ultima esecuzione del programma non è terminata "
                                       "normalmente: %1 %2 ai memo.")
                            .arg(r.applied == 1 ? QStringLiteral("è stata recuperata")
                                                : QStringLiteral("sono state recuperate"),
                                 changes(r.applied)));
        return;
    case Found::Unreadable:
        problem = QStringLiteral("Il giornale delle modifiche \"%1\" non è leggibile: nessuna "
                                 "modifica dell'ultima esecuzione è stata recuperata")
                      .arg(journalName);
        break;
    case Found::OtherFile:
        problem = QStringLiteral("Il file \"%1\" non è più quello su cui erano state fatte le "
                                 "modifiche dell'ultima esecuzione, che non era terminata "
                                 "normalmente: le modifiche non sono state applicate")
                      .arg(m_dataFileName);
        break;
    case Found::Misfit:
        problem =
            QStringLiteral("La modifica %1 dell'ultima esecuzione non corrisponde ai memo: %2")
                .arg(r.applied + 1)
                .arg(recoveredOfThem(r.applied));
        break;
    case Found::Damaged:
        problem = QStringLiteral("Il giornale delle modifiche dell'ultima esecuzione è "
                                 "danneggiato: %1")
                      .arg(recoveredOfThem(r.applied));
        break;
    }
    const QString note =
        r.keptAside.isEmpty()
            ? QStringLiteral("Non è stato possibile spostarlo: finché resta \"%1\", le modifiche "
                             "di questa esecuzione non sono protette da un'interruzione "
                             "improvvisa.")
                  .arg(journalName)
            : QStringLiteral("Il giornale delle modifiche è stato conservato come \"%1\".")
                  .arg(r.keptAside);
    showError(problem, note);
}

bool DataFileRecovery::prepareEnd()
{
    const DataFileIdentity now =
        DataFileIdentity::of(m_dataFileName, DataFileIdentity::Content::StatusOnly);
    if (!now.exists || now.sameStatus(m_journal->dataFile()))
        return true;
    const QString target = freshFileName(m_dataFileName + QStringLiteral(".modificato-") +
                                         keptFileStamp(m_services.clock->now()));
    if (!QFile::copy(m_dataFileName, target))
        return false;
    m_keptChanged = target;
    return true;
}

void DataFileRecovery::savedDuringRun(const memdata::Table &readBack)
{
    // A copy kept of a file another program changed is told at the end, when someone is there.
    m_journal->restartOn(readBack);
}

void DataFileRecovery::endWritten()
{
    m_journal->finish();
    if (!m_keptChanged.isEmpty())
        showMessage(QStringLiteral("Il file \"%1\" era stato cambiato da un altro programma "
                                   "durante l'esecuzione: prima di sostituirlo ne è stata "
                                   "conservata una copia come \"%2\".")
                        .arg(m_dataFileName, m_keptChanged));
}

} // namespace pensilio
